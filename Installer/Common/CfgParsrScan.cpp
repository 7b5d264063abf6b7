// ConfigParser, portable part: the script scanner, the destination rule and the record list.
#include "CfgParsr.h"

#include "MemTrack.h"
#include "PathText.h"

#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\CfgParsr";

bool isBlank(char c) {
    return c == '\t' || c == ' ';
}

bool endsToken(char c, bool quoted) {
    return c == '"' || c == '\r' || c == '\n' || (!quoted && c == ' ');
}

// Reads the token at pos (leading blanks skipped, an opening quote dropped), ends it in place
// and moves pos past its terminator. token is its start even when it cannot be ended before
// end, which gives false.
bool readToken(char* text, std::int32_t end, std::int32_t& pos, char*& token) {
    while (pos < end && isBlank(text[pos])) {
        ++pos;
    }
    const bool quoted = pos < end && text[pos] == '"';
    if (quoted) {
        ++pos;
    }
    token = text + pos;
    while (pos < end && !endsToken(text[pos], quoted)) {
        ++pos;
    }
    if (pos >= end) {
        return false;
    }
    text[pos++] = '\0';
    return true;
}

char* copyText(const char* text, std::size_t length) {
    char* copy = NEW char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

const char* baseName(const char* path) {
    const char* lastBackslash = std::strrchr(path, '\\');
    return lastBackslash != nullptr ? lastBackslash + 1 : path;
}

// An empty destination names the target root; any other is a folder path below it. Either
// way the file keeps the base name of its source.
char* destinationPath(const char* source, const char* destination) {
    const char* name = baseName(source);
    const std::size_t folderLength = std::strlen(destination);
    const bool addBackslash = folderLength > 0 && destination[folderLength - 1] != '\\';
    const std::size_t nameLength = std::strlen(name);
    const std::size_t length = folderLength + (addBackslash ? 1 : 0) + nameLength;
    char* path = NEW char[length + 1];
    std::memcpy(path, destination, folderLength);
    std::size_t at = folderLength;
    if (addBackslash) {
        path[at++] = '\\';
    }
    std::memcpy(path + at, name, nameLength + 1);
    return path;
}

// The source names a file below the source root and the destination a folder below the target
// root; the token that does not is handed back. The source's base name begins the record's
// name in that folder, so it must be a plain name on its own too.
const char* tokenLeavingRoot(const char* source, const char* destination) {
    const char* name = baseName(source);
    const std::size_t length = std::strlen(name);
    if (!staysInsideFolder(source) || length == 0 || name[length - 1] == '/' ||
        !staysInsideFolder(name)) {
        return source;
    }
    return staysInsideFolder(destination) ? nullptr : destination;
}

bool copyName(const char* name, char* buffer, std::size_t capacity) {
    if (buffer == nullptr) {
        return true;
    }
    const std::size_t length = std::strlen(name);
    if (length >= capacity) {
        return false;
    }
    std::memcpy(buffer, name, length + 1);
    return true;
}

} // namespace

ConfigParser::~ConfigParser() {
    clear();
}

void ConfigParser::clear() {
    while (head != nullptr) {
        ConfigRecord* next = head->next;
        trackedDelete(head->srcName);
        trackedDelete(head->dstName);
        trackedDelete(head);
        head = next;
    }
    tail = nullptr;
    count = 0;
    totalSize = 0;
    journal.clear();
}

void ConfigParser::append(const char* source, const char* destination, SourceSizer sizer) {
    ConfigRecord* record = NEW ConfigRecord{copyText(source, std::strlen(source)),
                                            destinationPath(source, destination), 0, nullptr};
    if (sizer != nullptr) {
        record->size = sizer(record->srcName, record->dstName);
    }
    totalSize += record->size;
    if (tail != nullptr) {
        tail->next = record;
    } else {
        head = record;
    }
    tail = record;
    ++count;
}

bool ConfigParser::scan(char* text, std::int32_t length, SourceSizer sizer,
                        RecordsLeavingRoot leaving, ScriptError& error) {
    // The space ends an unquoted token at the very end; the zero ends the texts of errors.
    text[length] = ' ';
    text[length + 1] = '\0';
    const std::int32_t end = length + 1;
    std::int32_t line = 0;
    std::int32_t pos = 0;
    while (pos < end) {
        const char c = text[pos];
        if (c == '\t' || c == '\r' || c == ' ') {
            ++pos;
        } else if (c == '\n') {
            ++line;
            ++pos;
        } else if (c == '/') {
            const void* lineEnd = pos + 1 < end && text[pos + 1] == '/'
                                      ? std::memchr(text + pos + 2, '\n', end - (pos + 2))
                                      : nullptr;
            if (lineEnd == nullptr) {
                error = ScriptError{ScriptFault::BadToken, text + pos, line};
                return false;
            }
            ++line;
            pos = static_cast<std::int32_t>(static_cast<const char*>(lineEnd) - text) + 1;
        } else {
            char* source = nullptr;
            char* destination = nullptr;
            if (!readToken(text, end, pos, source) || !readToken(text, end, pos, destination)) {
                error = ScriptError{ScriptFault::UnendedToken, source, line};
                return false;
            }
            const char* leavingToken = tokenLeavingRoot(source, destination);
            if (leavingToken == nullptr) {
                append(source, destination, sizer);
            } else if (leaving == RecordsLeavingRoot::Refused) {
                error = ScriptError{ScriptFault::LeavesRoot, leavingToken, line};
                return false;
            }
            ++line;
        }
    }
    return true;
}

bool ConfigParser::getRecord(std::int32_t n, char* source, std::size_t sourceCapacity,
                             char* destination, std::size_t destinationCapacity,
                             std::int64_t* size) const {
    const ConfigRecord* record = head;
    for (std::int32_t i = 0; record != nullptr && i < n; ++i) {
        record = record->next;
    }
    if (n < 0 || record == nullptr || !copyName(record->srcName, source, sourceCapacity) ||
        !copyName(record->dstName, destination, destinationCapacity)) {
        return false;
    }
    if (size != nullptr) {
        *size = record->size;
    }
    return true;
}
