// ConfigParser, Windows part: loading scripts, the space check, copying and deleting the files.
#include "CfgParsr.h"

#include "CopyJournal.h"
#include "FileIo.h"
#include "FileXFer.h"
#include "MemTrack.h"
#include "Misc.h"
#include "PathText.h"
#include "ProgressFeed.h"
#include "ReadAhead.h"
#include "RegGame.h"
#include "TextIds.h"
#include "Translate.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\CfgParsr";
// deleteAll allows the root and this many characters of a record's destination.
constexpr std::size_t kDeleteNameLimit = 128;

bool joinInto(char* buffer, std::size_t capacity, const char* root, const char* name) {
    const int length = std::snprintf(buffer, capacity, "%s%s", root, name);
    return length >= 0 && std::size_t(length) < capacity;
}

// Where an install cut short took files that are no longer at the source: the installation the
// registry named when the script was loaded with its sizes ("" when none).
char arrivedRoot[kCopyPathCapacity] = "";

void readArrivedRoot() {
    if (!RegGame::recordedInstallDir(arrivedRoot, sizeof arrivedRoot) ||
        !isAbsoluteFolderPath(arrivedRoot)) {
        arrivedRoot[0] = '\0';
    }
}

// Tracked root + name.
char* joinedPath(const char* root, const char* name) {
    const std::size_t size = std::strlen(root) + std::strlen(name) + 1;
    char* path = NEW char[size];
    joinInto(path, size, root, name);
    return path;
}

bool measureFile(const char* path, std::int64_t& length) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    length = std::int64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return true;
}

// One query measures a file that is there, at the source or where an install cut short took
// it; opening it, which a missing file or a folder fails with FileIo's report, is left for the
// rest.
std::int64_t measureSource(const char* srcName, const char* dstName) {
    const Tracked<char> path(joinedPath(RegGame::sourcePath(), srcName));
    std::int64_t length = 0;
    if (measureFile(path.get(), length)) {
        return length;
    }
    const Tracked<char> arrived(joinedPath(arrivedRoot, dstName));
    if (arrivedRoot[0] != '\0' && measureFile(arrived.get(), length)) {
        return length;
    }
    FileIo file;
    file.open(path.get(), _O_RDONLY | _O_BINARY, true);
    length = file.length();
    file.close();
    return length;
}

// The length of the destination's prefix that names the outermost of its folders not there
// yet; 0 when they all exist.
std::size_t outermostMissingFolder(const char* file) {
    char folder[kCopyPathCapacity];
    std::strcpy(folder, file);
    std::size_t missing = 0;
    for (char* end = std::strrchr(folder, '\\'); end != nullptr; end = std::strrchr(folder, '\\')) {
        *end = '\0';
        if (pathExists(folder)) {
            break;
        }
        missing = std::size_t(end - folder);
    }
    return missing;
}

// The destination folder of the last record copied: it exists, and when this pass made it,
// none of its files can have been there before the pass.
struct KnownFolder {
    char path[kCopyPathCapacity]; // up to and with the last backslash
    bool madeByPass;
};

std::size_t folderLength(const char* file) {
    const char* lastBackslash = std::strrchr(file, '\\');
    return lastBackslash != nullptr ? std::size_t(lastBackslash - file) + 1 : 0;
}

bool isKnownFolder(const KnownFolder& folder, const char* file) {
    const std::size_t length = folderLength(file);
    return length > 0 && folder.path[length] == '\0' &&
           std::strncmp(folder.path, file, length) == 0;
}

// Copies into the destination's folder, making it only when it is not the one known to exist:
// a product's files come folder by folder, and each folder is looked at once.
bool copyIntoFolder(const char* source, CopyStep& step, KnownFolder& folder,
                    const FileContents* contents) {
    const char* destination = step.destination;
    const bool known = isKnownFolder(folder, destination);
    if (known) {
        step.destinationExisted = !folder.madeByPass && pathExists(destination);
    } else {
        step.newFoldersFrom = outermostMissingFolder(destination);
        step.destinationExisted = step.newFoldersFrom == 0 && pathExists(destination);
    }
    if (!FileTransfer::copyFile(source, destination, !known, contents)) {
        return false;
    }
    if (!known) {
        const std::size_t length = folderLength(destination);
        std::memcpy(folder.path, destination, length);
        folder.path[length] = '\0';
        folder.madeByPass = step.newFoldersFrom != 0;
    }
    return true;
}

// A file that an install cut short already took from the source is taken from where it went.
// A source goes only once its destination is whole (an archive by one rename, anything else
// once the installation is recorded), so what is found there is whole. False when the file is
// in place already.
bool locateSource(const ConfigRecord& record, CopyStep& step) {
    if (pathExists(step.source)) {
        return true;
    }
    if (pathExists(step.destination)) {
        return false;
    }
    char arrived[kCopyPathCapacity];
    if (arrivedRoot[0] != '\0' && joinInto(arrived, sizeof arrived, arrivedRoot, record.dstName)) {
        std::strcpy(step.source, arrived);
    }
    return true;
}

// Archives are renamed into place when source and target share a drive, which needs no room
// for a second copy; anything else is copied, and its source deleted once the installation is
// recorded.
bool copyRecord(const ConfigRecord& record, const char* sourceRoot, const char* targetRoot,
                bool deleteSources, CopyStep& step, KnownFolder& folder, ReadAhead& readAhead) {
    char* source = step.source;
    char* destination = step.destination;
    if (!joinInto(source, kCopyPathCapacity, sourceRoot, record.srcName) ||
        !joinInto(destination, kCopyPathCapacity, targetRoot, record.dstName)) {
        destination[0] = '\0';
        messageTextArgs("(CFGP (2)) ConfigParser::copyAll", MB_OK | MB_ICONEXCLAMATION,
                        "!path longer than %d characters: '%s' -> '%s'", int(kCopyPathCapacity - 1),
                        record.srcName, record.dstName);
        return false;
    }
    char* relative = destination + std::strlen(targetRoot);
    CharLowerBuffA(relative, DWORD(std::strlen(relative)));
    if (!locateSource(record, step)) {
        destination[0] = '\0';
        return true;
    }
    // Only a source that gives up its files gives up its archives: a CD keeps them, even one
    // whose files could be renamed (a copied disc mapped as a CD-ROM drive).
    if (deleteSources && isMovedArchive(relative)) {
        step.sourceAttributes = GetFileAttributesA(source);
        step.renamed = MoveFileExA(source, destination, MOVEFILE_REPLACE_EXISTING) != 0;
        if (step.renamed) {
            return FileTransfer::makeWritable(destination);
        }
    }
    // The running launcher is setup.exe on the source: it stays.
    step.deleteSource = deleteSources && std::strcmp(relative, "setup.exe") != 0;
    return copyIntoFolder(source, step, folder, readAhead.take(record, source));
}

// The folders that deleteAll goes through. A file's folder is looked at for links once, as
// its first file comes; each folder goes, with the parents it empties, when the walk leaves it
// for another, not after every file (each try costs as much as a deletion). Only folders
// reached without a link are removed, never the kept folder or above it.
class DeletionWalk {
public:
    DeletionWalk(const char* root, const char* keptFolder, std::size_t capacity)
        : root(root), kept(keptFolder), folder(NEW char[capacity]), shared(NEW char[capacity]) {
        folder.get()[0] = '\0';
    }

    // Whether file (below the root) may be deleted: reached without a link.
    bool enter(const char* file) {
        const std::size_t length = folderLength(file);
        char* current = folder.get();
        if (current[0] != '\0' &&
            (std::strlen(current) != length || sharedFolderLength(current, file) != length)) {
            leave(file);
        }
        const bool linked =
            FileTransfer::reachedThroughLink(current[0] != '\0' ? current : root, file);
        if (!linked && current[0] == '\0') {
            std::memcpy(current, file, length);
            current[length] = '\0';
        }
        return !linked;
    }

    // The last folder and the parents it empties, up to the kept folder.
    void finish() {
        if (folder.get()[0] != '\0') {
            FileTransfer::deleteDirectoryPath(folder.get(), kept, false);
        }
    }

private:
    // Removes the folder left and its parents as far as file does not lie in them.
    void leave(const char* file) {
        const std::size_t length = sharedFolderLength(folder.get(), file);
        std::memcpy(shared.get(), file, length);
        shared.get()[length] = '\0';
        FileTransfer::deleteDirectoryPath(
            folder.get(), liesBelow(shared.get(), kept) ? shared.get() : kept, false);
        folder.get()[0] = '\0';
    }

    const char* root;
    const char* kept;
    const Tracked<char> folder; // with its last backslash; "" until a file is found link-free
    const Tracked<char> shared;
};

// Redrawing the progress window costs more than copying a small file, so it shows the file
// being copied at most this often, and always where the pass ended.
constexpr DWORD kProgressIntervalMs = 50;

class ThrottledFeed {
public:
    explicit ThrottledFeed(ProgressFeed& feed) : feed(feed) {}

    void beforeRecord(const char* name, std::int32_t position) {
        const DWORD now = GetTickCount();
        if (!shown || now - shownAt >= kProgressIntervalMs) {
            feed.setFileName(name);
            feed.setPosition(position);
            shown = true;
            shownAt = now;
        }
        lastName = name;
    }

    void atEnd(std::int32_t position) const {
        if (lastName != nullptr) {
            feed.setFileName(lastName);
        }
        feed.setPosition(position);
    }

private:
    ProgressFeed& feed;
    bool shown = false;
    DWORD shownAt = 0;
    const char* lastName = nullptr;
};

// The bar takes 16-bit bounds: byte counts are halved until the total fits.
int progressShift(std::int64_t total) {
    int shift = 0;
    while ((total >> shift) > 0xFFFF) {
        ++shift;
    }
    return shift;
}

} // namespace

bool ConfigParser::load(const char* path, bool computeSizes, bool mustExist) {
    return loadScript(path, computeSizes, mustExist, RecordsLeavingRoot::Refused);
}

bool ConfigParser::loadInstalled(const char* path) {
    return loadScript(path, false, false, RecordsLeavingRoot::Skipped);
}

bool ConfigParser::loadScript(const char* path, bool computeSizes, bool mustExist,
                              RecordsLeavingRoot leaving) {
    clear();
    if (computeSizes) {
        readArrivedRoot();
    }
    FileIo file;
    if (!file.open(path, _O_RDONLY | _O_BINARY, mustExist)) {
        return false;
    }
    // Scripts are small; one too long for a single read is no script.
    if (file.length() > INT32_MAX - 2) {
        fatal("(CFGP (3)) ConfigParser::load file '%s' too long", path);
    }
    const std::int32_t length = std::int32_t(file.length());
    const Tracked<char> text(NEW char[std::size_t(length) + 2]);
    const std::int32_t got = file.read(text.get(), length);
    file.close();
    ScriptError error{};
    if (!scan(text.get(), got, computeSizes ? measureSource : nullptr, leaving, error)) {
        if (error.fault == ScriptFault::BadToken) {
            fatal("(CFGP (1)) ConfigParser::load file '%s' found bad token '%s'", path, error.text);
        }
        if (error.fault == ScriptFault::LeavesRoot) {
            fatal("(CFGP (5)) ConfigParser::load file '%s' line %d: '%s' is no path inside the "
                  "folder",
                  path, int(error.line), error.text);
        }
        fatal("ConfigParser::load() Error finding the next source/dest file(%s) in script @ "
              "line %d",
              error.text, int(error.line));
    }
    return true;
}

const char* ConfigParser::sourceOfDestination(const char* relative) const {
    for (const ConfigRecord* record = head; record != nullptr; record = record->next) {
        if (lstrcmpiA(record->dstName, relative) == 0) {
            return record->srcName;
        }
    }
    return nullptr;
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

// A pass that fails takes back what it did, so that the source and the target are as they were;
// one that succeeds leaves its sources to deleteSources, which the install runs only once the
// installation is recorded.
bool ConfigParser::copyAll(const char* sourceRoot, const char* targetRoot, std::int32_t* progress,
                           bool deleteSources, ProgressFeed& feed) {
    journal.clear();
    if (!hasEnoughSpace(targetRoot)) {
        return false;
    }
    std::int32_t position = progress != nullptr ? *progress : 0;
    feed.setPosition(position);
    journal.begin(count);
    KnownFolder folder{};
    ThrottledFeed shown(feed);
    ReadAhead readAhead(head, sourceRoot);
    const bool copied = forEachInCopyOrder(head, [&](const ConfigRecord& record) {
        shown.beforeRecord(record.dstName, position);
        ++position;
        return copyRecord(record, sourceRoot, targetRoot, deleteSources, journal.next(), folder,
                          readAhead);
    });
    shown.atEnd(position);
    if (copied) {
        journal.keep();
    } else {
        journal.undo();
    }
    if (progress != nullptr) {
        *progress = position;
    }
    return copied;
}

void ConfigParser::deleteSources() {
    journal.deleteSources();
}

bool ConfigParser::deleteAll(const char* root, const char* keptFolder, RecordChoice choice,
                             UndeletedFiles& undeleted, ProgressFeed& feed) {
    const int shift = progressShift(totalSize);
    feed.setRange(0, std::int32_t(totalSize >> shift));
    const std::size_t capacity = std::strlen(root) + kDeleteNameLimit + 1;
    const Tracked<char> path(NEW char[capacity]);
    DeletionWalk walk(root, keptFolder, capacity);
    std::int64_t deleted = 0;
    bool removed = true;
    for (const ConfigRecord* record = head; record != nullptr; record = record->next) {
        if (choice(record->dstName) && joinInto(path.get(), capacity, root, record->dstName) &&
            walk.enter(path.get())) {
            feed.setFileName(record->dstName);
            removed = FileTransfer::removeFile(path.get(), nullptr, undeleted) && removed;
        }
        deleted += record->size;
        feed.setPosition(std::int32_t(deleted >> shift));
    }
    walk.finish();
    return removed;
}
