// The text source of install.iff: each text id once and in order, every text safe to show.
#include "TextSource.h"

#include <cctype>

namespace {

bool fail(std::string& error, int lineNumber, const std::string& message) {
    error = "line " + std::to_string(lineNumber) + ": " + message;
    return false;
}

// Splits "<id>" or "<id> <text>"; false when the line does not start with an id so formed.
bool splitLine(const std::string& line, long& id, std::string& text) {
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) {
        ++digits;
    }
    if (digits == 0 || digits > 9 || (digits < line.size() && line[digits] != ' ')) {
        return false;
    }
    id = std::stol(line.substr(0, digits));
    text = digits < line.size() ? line.substr(digits + 1) : std::string();
    return true;
}

} // namespace

bool readTextSource(std::istream& source, int count, std::vector<std::string>& texts,
                    std::string& error) {
    texts.clear();
    std::string line;
    for (int lineNumber = 1; std::getline(source, line); ++lineNumber) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        long id = 0;
        std::string text;
        if (!splitLine(line, id, text)) {
            return fail(error, lineNumber, "expected a text id, a blank and the text");
        }
        const long expected = static_cast<long>(texts.size());
        if (id < expected) {
            return fail(error, lineNumber, "text id " + std::to_string(id) + " is repeated");
        }
        if (id >= count) {
            return fail(error, lineNumber,
                        "text id " + std::to_string(id) + " is beyond the last id " +
                            std::to_string(count - 1));
        }
        if (id > expected) {
            return fail(error, lineNumber, "text id " + std::to_string(expected) + " is missing");
        }
        if (text.find('%') != std::string::npos) {
            return fail(error, lineNumber,
                        "text id " + std::to_string(id) +
                            " holds a percent sign, which a message format would misread");
        }
        if (text.find('\0') != std::string::npos) {
            return fail(error, lineNumber, "text id " + std::to_string(id) + " holds a NUL byte");
        }
        texts.push_back(text);
    }
    if (static_cast<int>(texts.size()) < count) {
        error = "text id " + std::to_string(texts.size()) + " is missing at the end";
        return false;
    }
    return true;
}
