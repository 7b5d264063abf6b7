// ConfigParser: install scripts, the lists of files an install copies and an uninstall deletes.
#pragma once
#include "CopyJournal.h"

#include <cstddef>
#include <cstdint>

struct ConfigRecord {
    char* srcName;
    // Relative to a target root: the destination folder (if any) and the source's base name.
    char* dstName;
    std::int64_t size;
    ConfigRecord* next;
};

// Why a script could not be scanned: a single "/" or a comment without line end (text is the
// rest of the script from the "/"), a token without its end (text is the source token), or a
// record whose source or destination would leave its root (text is that token).
enum class ScriptFault { BadToken, UnendedToken, LeavesRoot };

struct ScriptError {
    ScriptFault fault;
    const char* text;
    std::int32_t line;
};

// What the scanner does with a record that would leave its root: a script from the product is
// unreadable then; one read back from an installation, where anyone may have edited it, only
// loses that record.
enum class RecordsLeavingRoot { Refused, Skipped };

// The length in bytes of a record's file: its source, or where an earlier install took it.
using SourceSizer = std::int64_t (*)(const char* srcName, const char* dstName);

// Whether deleteAll takes the record of this destination now.
using RecordChoice = bool (*)(const char* dstName);

class ProgressFeed;
class UndeletedFiles;

class ConfigParser {
public:
    ConfigParser() = default;
    ~ConfigParser();
    ConfigParser(const ConfigParser&) = delete;
    ConfigParser& operator=(const ConfigParser&) = delete;

    void clear();

    // Replaces the records by the script's; with computeSizes each source file below the
    // recorded source path is measured. False only for a missing script without mustExist.
    bool load(const char* path, bool computeSizes, bool mustExist);
    // The script of an installation, for removing what it lists: no sizes, a missing script is
    // no error, and records that would leave the installation are left out.
    bool loadInstalled(const char* path);

    // Appends the records of script text of length bytes; text has room for two bytes more,
    // and tokens are ended inside it. sizer measures each source, or is null (size 0).
    bool scan(char* text, std::int32_t length, SourceSizer sizer, RecordsLeavingRoot leaving,
              ScriptError& error);

    std::int32_t getCount() const { return count; }
    std::int64_t getTotalSize() const { return totalSize; }

    // Copies record n's names into the buffers given (either may be null) and its size out;
    // false when there is no record n or a name does not fit its buffer.
    bool getRecord(std::int32_t n, char* source, std::size_t sourceCapacity, char* destination,
                   std::size_t destinationCapacity, std::int64_t* size) const;

    // The source name of the first record whose destination is relative (compared without
    // regard to case), or null when no record puts a file there.
    const char* sourceOfDestination(const char* relative) const;

    // Whether the drive of target has at least the total size free.
    bool hasEnoughSpace(const char* target) const;

    // Copies every record from sourceRoot into targetRoot in the journal's order, showing each
    // on feed and advancing its bar from *progress (may be null); stops at the first record that
    // fails, and takes back what it did. With deleteSources the copied sources are kept in the
    // journal for deleteSources.
    bool copyAll(const char* sourceRoot, const char* targetRoot, std::int32_t* progress,
                 bool deleteSources, ProgressFeed& feed);

    // Deletes each source the last copyAll copied (once, however often the script lists it).
    void deleteSources();

    // Deletes the destination of every record that choice takes below root, with the folders
    // it empties below keptFolder; false when a file stayed (it is added to undeleted). A
    // destination reached through a link lies outside root and is left alone.
    // Each record is shown on feed, whose bar measures the bytes of the records passed.
    bool deleteAll(const char* root, const char* keptFolder, RecordChoice choice,
                   UndeletedFiles& undeleted, ProgressFeed& feed);

private:
    bool loadScript(const char* path, bool computeSizes, bool mustExist,
                    RecordsLeavingRoot leaving);
    void append(const char* source, const char* destination, SourceSizer sizer);

    ConfigRecord* head = nullptr;
    ConfigRecord* tail = nullptr;
    std::int32_t count = 0;
    std::int64_t totalSize = 0;
    CopyJournal journal;
};
