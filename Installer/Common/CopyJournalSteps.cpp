// CopyJournal, portable part: the steps it holds.
#include "CopyJournal.h"

#include "MemTrack.h"

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\CopyJournal";

} // namespace

CopyJournal::~CopyJournal() {
    clear();
}

void CopyJournal::clear() {
    trackedDelete(steps);
    steps = nullptr;
    tried = 0;
    kept = 0;
}

void CopyJournal::begin(std::int32_t capacity) {
    // Freeing the last pass here also drops its kept sources, so deleteSources afterwards deletes
    // nothing.
    clear();
    // The trailing () zeroes every step, so each starts with an empty destination, no rename and
    // no source to delete.
    steps = NEW CopyStep[std::size_t(capacity)]();
}
