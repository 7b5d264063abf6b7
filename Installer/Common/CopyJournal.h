// CopyJournal: what a copy pass changed, record by record, so that a pass that fails is taken
// back and one that succeeds deletes its sources later, and the order of a pass (the archives
// last).
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

constexpr std::size_t kCopyPathCapacity = 260;

// What copying one record changed, so that a pass that fails later can undo it and a pass
// that succeeds can delete the source afterwards.
struct CopyStep {
    char source[kCopyPathCapacity];
    char destination[kCopyPathCapacity]; // empty when nothing was tried
    bool renamed;                        // an archive renamed into place rather than copied
    std::uint32_t sourceAttributes;      // of a renamed archive, given back when it returns
    bool destinationExisted;             // a copy over an older file keeps it on undo
    std::size_t newFoldersFrom;          // length of the outermost folder the copy made, or 0
    bool deleteSource;
};

class CopyJournal {
public:
    CopyJournal() = default;
    ~CopyJournal();
    CopyJournal(const CopyJournal&) = delete;
    CopyJournal& operator=(const CopyJournal&) = delete;

    // Forgets every step.
    void clear();
    // Starts a pass of at most capacity records, forgetting the last pass.
    void begin(std::int32_t capacity);
    // The step of the next record the pass tries.
    CopyStep& next() { return steps[tried++]; }
    // The pass succeeded: its sources wait for deleteSources.
    void keep() { kept = tried; }
    // The pass failed: takes back every step it tried, last first, so that a folder is empty
    // again when the step that made it is undone.
    void undo();
    // Deletes the source of each step of the kept pass that asks for it (once, however often
    // the script lists it), then forgets them.
    void deleteSources();

private:
    CopyStep* steps = nullptr;
    std::int32_t tried = 0;
    std::int32_t kept = 0;
};

// Whether a pass renames the file of this relative destination into place rather than copying
// it: the archives, too big to copy next to themselves.
bool isMovedArchive(const char* relative);

// Visits the records of a pass in its order: every other record in script order, then the
// archives. A pass cut short before them (the program killed, say) leaves every source where
// it was, and the next install finds them. Stops when visit returns false, and returns that.
template <class Record, class Visit> bool forEachInCopyOrder(const Record* first, Visit visit) {
    for (const bool archives : {false, true}) {
        for (const Record* record = first; record != nullptr; record = record->next) {
            if (isMovedArchive(record->dstName) == archives && !visit(*record)) {
                return false;
            }
        }
    }
    return true;
}
