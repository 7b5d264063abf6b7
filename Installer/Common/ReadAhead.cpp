/*
 * Reads the small files of a copy pass into a ring of kSlots fixed buffers on a second thread,
 * ahead of the pass that takes them in the same order. Three counters that only grow, guarded by
 * one SRW lock and its condition variable, track the ring. The reader waits while filled minus
 * freed equals kSlots, and the pass waits while handedOut equals filled. take frees each slot it
 * passes over and holds the one it returns until its next call; the destructor stops the reader
 * and joins it.
 */
#include "ReadAhead.h"

#include "Scoped.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\ReadAhead";

} // namespace

// Slot buffers are assigned before the thread starts, as readAll fills them at once. A failed
// CreateThread leaves thread null, which take and the destructor check.
ReadAhead::ReadAhead(const ConfigRecord* first, const char* sourceRoot)
    : first(first), sourceRoot(sourceRoot), buffers(NEW char[std::size_t(kSlots) * kLargestFile]) {
    for (int i = 0; i < kSlots; ++i) {
        slots[i].contents.bytes = buffers.get() + std::size_t(i) * kLargestFile;
    }
    thread = CreateThread(nullptr, 0, run, this, 0, nullptr);
}

ReadAhead::~ReadAhead() {
    if (thread == nullptr) {
        return;
    }
    // stopping is set under the lock and broadcast so a reader sleeping for a free slot wakes and
    // ends. The join comes before the buffers are freed.
    AcquireSRWLockExclusive(&lock);
    stopping = true;
    WakeAllConditionVariable(&changed);
    ReleaseSRWLockExclusive(&lock);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

DWORD WINAPI ReadAhead::run(LPVOID self) {
    static_cast<ReadAhead*>(self)->readAll();
    return 0;
}

bool ReadAhead::waitForFreeSlot() {
    AcquireSRWLockExclusive(&lock);
    // Full when every slot filled is still unfreed: filled 10 and freed 2 give 8, so the reader
    // sleeps.
    while (filled - freed == kSlots && !stopping) {
        SleepConditionVariableSRW(&changed, &lock, INFINITE, 0);
    }
    const bool going = !stopping;
    ReleaseSRWLockExclusive(&lock);
    return going;
}

void ReadAhead::readAll() {
    forEachInCopyOrder(first, [&](const ConfigRecord& record) {
        if (!waitForFreeSlot()) {
            return false;
        }
        // The pass does not touch a free slot.
        fill(slots[filled % kSlots], record);
        // filled rises only after the slot is complete, so take never sees a half-written slot.
        AcquireSRWLockExclusive(&lock);
        ++filled;
        WakeAllConditionVariable(&changed);
        ReleaseSRWLockExclusive(&lock);
        return true;
    });
}

// The archives are renamed or copied in blocks; a file that turns out bigger than a slot is left
// to the pass, as is one that cannot be read.
void ReadAhead::fill(Slot& slot, const ConfigRecord& record) const {
    // record is set before any early return, so take still matches a slot left unread.
    slot.record = &record;
    slot.read = false;
    const int length =
        std::snprintf(slot.path, sizeof slot.path, "%s%s", sourceRoot, record.srcName);
    if (length < 0 || std::size_t(length) >= sizeof slot.path || record.size >= kLargestFile ||
        isMovedArchive(record.dstName)) {
        return;
    }
    const KernelHandle file(CreateFileA(slot.path, GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    DWORD size = 0;
    // The read asks for a full slot. A file that fills it has grown past its recorded size and is
    // left unread.
    slot.read = file && ReadFile(file.get(), slot.contents.bytes, kLargestFile, &size, nullptr) &&
                size < kLargestFile &&
                GetFileTime(file.get(), nullptr, nullptr, &slot.contents.written);
    slot.contents.size = size;
}

// The pass asks only for the records it copies: the slots of those it passed over are freed as
// it passes them.
const FileContents* ReadAhead::take(const ConfigRecord& record, const char* source) {
    // Without a reader thread the pass reads every file itself.
    if (thread == nullptr) {
        return nullptr;
    }
    AcquireSRWLockExclusive(&lock);
    // The slot returned by the previous call is released first.
    if (holding) {
        ++freed;
        holding = false;
        WakeAllConditionVariable(&changed);
    }
    const FileContents* contents = nullptr;
    for (;;) {
        while (filled == handedOut) {
            SleepConditionVariableSRW(&changed, &lock, INFINITE, 0);
        }
        const Slot& slot = slots[handedOut % kSlots];
        ++handedOut;
        if (slot.record == &record) {
            holding = true;
            if (slot.read && std::strcmp(slot.path, source) == 0) {
                contents = &slot.contents;
            }
            break;
        }
        // A slot for another record is one the pass skipped; freeing it lets the reader go on.
        ++freed;
        WakeAllConditionVariable(&changed);
    }
    ReleaseSRWLockExclusive(&lock);
    return contents;
}
