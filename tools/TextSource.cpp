// The text source of install.iff: each text id once and in order, every text safe to show and
// held by Windows-1252.
#include "TextSource.h"

#include <cctype>
#include <cstdio>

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

// The characters of Windows-1252's bytes 0x80 to 0x9F; 0 where a byte holds none.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool toWindows1252(char32_t character, char& byte) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        byte = static_cast<char>(character);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (character != 0 && kWindows1252High[i] == character) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Decodes the UTF-8 sequence at text[position] and steps over it; false when it is malformed
// (cut short, overlong, a surrogate or beyond U+10FFFF).
bool decodeUtf8(const std::string& text, std::size_t& position, char32_t& character) {
    const auto lead = static_cast<unsigned char>(text[position]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || position + length > text.size() || lead > 0xF4) {
        return false;
    }
    character = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[position + i]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        character = character << 6 | (next & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < kSmallest[length] || character > 0x10FFFF ||
        (character >= 0xD800 && character <= 0xDFFF)) {
        return false;
    }
    position += length;
    return true;
}

std::string codePoint(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

// What a text holds that keeps it from Windows-1252.
enum class Conversion { Done, NotUtf8, Unheld };

// The UTF-8 text in Windows-1252; otherwise an error naming where it is not UTF-8, or every
// character that Windows-1252 cannot hold.
Conversion convertToWindows1252(const std::string& text, std::string& converted,
                                std::string& error) {
    converted.clear();
    std::string unheld;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        char32_t character = 0;
        if (!decodeUtf8(text, position, character)) {
            error =
                "holds a byte sequence that is not UTF-8 at column " + std::to_string(start + 1);
            return Conversion::NotUtf8;
        }
        char byte = 0;
        if (!toWindows1252(character, byte)) {
            unheld += (unheld.empty() ? "\"" : ", \"") + text.substr(start, position - start) +
                      "\" (" + codePoint(character) + ")";
        }
        converted += byte;
    }
    if (unheld.empty()) {
        return Conversion::Done;
    }
    error = "holds " + unheld + ", which Windows-1252 cannot hold";
    return Conversion::Unheld;
}

} // namespace

bool readTextSource(std::istream& source, int count, std::vector<std::string>& texts,
                    std::string& error) {
    texts.clear();
    std::string unheldTexts;
    std::string line;
    for (int lineNumber = 1; std::getline(source, line); ++lineNumber) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Some editors open a UTF-8 file with a byte order mark.
        if (lineNumber == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);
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
        std::string converted;
        std::string problem;
        switch (convertToWindows1252(text, converted, problem)) {
        case Conversion::NotUtf8:
            return fail(error, lineNumber, "text id " + std::to_string(id) + " " + problem);
        case Conversion::Unheld:
            // A translator fixes them all at once: every such text is named, one a line.
            unheldTexts += (unheldTexts.empty() ? "" : "\n") + std::string("line ") +
                           std::to_string(lineNumber) + ": text id " + std::to_string(id) + " " +
                           problem;
            break;
        case Conversion::Done:
            break;
        }
        texts.push_back(converted);
    }
    if (!unheldTexts.empty()) {
        error = unheldTexts;
        return false;
    }
    if (static_cast<int>(texts.size()) < count) {
        error = "text id " + std::to_string(texts.size()) + " is missing at the end";
        return false;
    }
    return true;
}
