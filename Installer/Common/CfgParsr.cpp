// ConfigParser, Windows part: loading scripts, the space check, copying and deleting the files.
#include "CfgParsr.h"

#include "FileIo.h"
#include "FileXFer.h"
#include "MemTrack.h"
#include "Misc.h"
#include "PB.h"
#include "RegGame.h"
#include "TextIds.h"
#include "Translate.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\CfgParsr";
constexpr std::size_t COPY_PATH_CAPACITY = 260;
// deleteAll allows the root and this many characters of a record's destination.
constexpr std::size_t DELETE_NAME_LIMIT = 128;
// Archives too big to copy next to themselves are renamed into place instead.
constexpr const char* MOVED_ARCHIVES[] = {"music.tre", "speech.tre", "data.tre"};

bool joinInto(char* buffer, std::size_t capacity, const char* root, const char* name) {
    const int length = std::snprintf(buffer, capacity, "%s%s", root, name);
    return length >= 0 && std::size_t(length) < capacity;
}

std::int64_t measureSource(const char* srcName) {
    const char* root = RegGame::sourcePath();
    const std::size_t size = std::strlen(root) + std::strlen(srcName) + 1;
    char* path = NEW char[size];
    joinInto(path, size, root, srcName);
    FileIo file;
    file.open(path, _O_RDONLY | _O_BINARY, true);
    const std::int64_t length = file.length();
    file.close();
    trackedDelete(path);
    return length;
}

bool isMovedArchive(const char* relative) {
    for (const char* archive : MOVED_ARCHIVES) {
        if (std::strcmp(relative, archive) == 0) {
            return true;
        }
    }
    return false;
}

void showCopyFailed(const char* source) {
    messageTextArgs(translate(TEXT_COPY_FAILED_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                    "%s\r\n\r\n(%s)", translate(TEXT_COPY_FAILED), source);
}

bool copyRecord(const ConfigRecord& record, const char* sourceRoot, const char* targetRoot,
                bool deleteSources) {
    char source[COPY_PATH_CAPACITY];
    char destination[COPY_PATH_CAPACITY];
    if (!joinInto(source, sizeof source, sourceRoot, record.srcName) ||
        !joinInto(destination, sizeof destination, targetRoot, record.dstName)) {
        messageTextArgs("(CFGP (2)) ConfigParser::copyAll", MB_OK | MB_ICONEXCLAMATION,
                        "!path longer than %d characters: '%s' -> '%s'",
                        int(COPY_PATH_CAPACITY - 1), record.srcName, record.dstName);
        return false;
    }
    PB::setFileName(record.dstName);
    char* relative = destination + std::strlen(targetRoot);
    CharLowerBuffA(relative, DWORD(std::strlen(relative)));
    if (isMovedArchive(relative)) {
        // A failed move now ends the install, so it is reported like a failed copy.
        if (!MoveFileExA(source, destination, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
            showCopyFailed(source);
            return false;
        }
        return FileTransfer::makeWritable(destination);
    }
    if (!FileTransfer::copyFile(source, destination, true)) {
        return false;
    }
    // The running launcher is setup.exe on the source: it stays.
    if (deleteSources && std::strcmp(relative, "setup.exe") != 0) {
        FileTransfer::deleteFile(source, false, true);
    }
    return true;
}

// The bar's range is 32-bit: byte counts are halved until the total fits.
int progressShift(std::int64_t total) {
    int shift = 0;
    while ((total >> shift) > INT32_MAX) {
        ++shift;
    }
    return shift;
}

} // namespace

bool ConfigParser::load(const char* path, bool computeSizes, bool mustExist) {
    clear();
    FileIo file;
    if (!file.open(path, _O_RDONLY | _O_BINARY, mustExist)) {
        return false;
    }
    // Scripts are small; one too long for a single read is no script.
    if (file.length() > INT32_MAX - 2) {
        fatal("(CFGP (3)) ConfigParser::load file '%s' too long", path);
    }
    const std::int32_t length = std::int32_t(file.length());
    char* text = NEW char[std::size_t(length) + 2];
    const std::int32_t got = file.read(text, length);
    file.close();
    ScriptError error{};
    if (!scan(text, got, computeSizes ? measureSource : nullptr, error)) {
        if (error.badToken) {
            fatal("(CFGP (1)) ConfigParser::load file '%s' found bad token '%s'", path, error.text);
        }
        fatal("ConfigParser::load() Error finding the next source/dest file(%s) in script @ "
              "line %d",
              error.text, int(error.line));
    }
    trackedDelete(text);
    return true;
}

bool ConfigParser::hasEnoughSpace(const char* target) const {
    if (head == nullptr) {
        return true;
    }
    char root[] = "c:\\";
    root[0] = target[0];
    std::uint64_t freeBytes = 0;
    if (!getFreeDiskSpace(root, freeBytes)) {
        messageTextArgs(translate(TEXT_FREE_SPACE_UNKNOWN_CAPTION), MB_OK | MB_ICONEXCLAMATION,
                        "%s %s.\r\n%s", translate(TEXT_FREE_SPACE_UNKNOWN_1), root,
                        translate(TEXT_FREE_SPACE_UNKNOWN_2));
        freeBytes = 0;
    }
    return std::uint64_t(totalSize) <= freeBytes;
}

bool ConfigParser::copyAll(const char* sourceRoot, const char* targetRoot, std::int32_t* progress,
                           bool deleteSources) {
    if (!hasEnoughSpace(targetRoot)) {
        return false;
    }
    std::int32_t position = progress != nullptr ? *progress : 0;
    PB::setPosition(position);
    bool copied = true;
    for (const ConfigRecord* record = head; record != nullptr && copied; record = record->next) {
        copied = copyRecord(*record, sourceRoot, targetRoot, deleteSources);
        PB::setPosition(++position);
    }
    if (progress != nullptr) {
        *progress = position;
    }
    return copied;
}

bool ConfigParser::deleteAll(const char* root) {
    const int shift = progressShift(totalSize);
    PB::setRange(0, std::int32_t(totalSize >> shift));
    const std::size_t capacity = std::strlen(root) + DELETE_NAME_LIMIT + 1;
    char* path = NEW char[capacity];
    std::int64_t deleted = 0;
    for (const ConfigRecord* record = head; record != nullptr; record = record->next) {
        if (joinInto(path, capacity, root, record->dstName)) {
            PB::setFileName(record->dstName);
            FileTransfer::deleteFile(path, true, false);
        }
        deleted += record->size;
        PB::setPosition(std::int32_t(deleted >> shift));
    }
    trackedDelete(path);
    return true;
}
