// Tracked memory: guarded, registered heap blocks.
#include "MemTrack.h"

#include "Fatal.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Common\\MemTrack";
// The line that a trackedAllocFor block carries under this module's tag until newOwner gives it
// the caller's file and line.
constexpr std::int32_t kAllocForLine = 253;
// One 32-bit guard word sits on each side of the data: the leading one in the last four lead
// bytes, the trailing one right after the data. With 16 lead bytes and a size of 10, malloc gets
// 30 bytes, the data starts at offset 16 and the guards sit at offsets 12 and 26.
constexpr std::size_t kGuardBytes = sizeof(std::uint32_t);

// Live records form a singly linked list, newest first. Released records are kept on a list of
// their own, not freed, so that a second release of an address can be told apart from a pointer
// that was never allocated. init clears only allocationCount and liveBytes, while reset clears
// everything.
struct TrackState {
    MemTrackRecord* liveRecords = nullptr;
    MemTrackRecord* deletedRecords = nullptr;
    std::int32_t allocationCount = 0;
    std::int32_t deleteCount = 0;
    std::int32_t liveBytes = 0;
    bool enabled = false;
} track;

unsigned char* bytesOf(void* pointer) {
    return static_cast<unsigned char*>(pointer);
}

std::uint32_t readWord(const unsigned char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void writeWord(unsigned char* at, std::uint32_t word) {
    std::memcpy(at, &word, sizeof word);
}

// The trailing guard follows the data directly and so may be unaligned; readWord uses memcpy,
// which reads it at any address.
bool guardsIntact(const MemTrackRecord* record) {
    unsigned char* data = bytesOf(record->pointer);
    return readWord(data - kGuardBytes) == kGuardWord &&
           readWord(data + record->size) == kGuardWord;
}

// Walking the links rather than the records unlinks the head and an inner record alike. The first
// match is the newest, since add pushes each record onto the head.
MemTrackRecord* unlinkLive(void* pointer) {
    for (MemTrackRecord** link = &track.liveRecords; *link != nullptr; link = &(*link)->next) {
        MemTrackRecord* record = *link;
        if (record->pointer == pointer) {
            *link = record->next;
            return record;
        }
    }
    return nullptr;
}

MemTrackRecord* findIn(MemTrackRecord* list, const void* pointer) {
    for (MemTrackRecord* record = list; record != nullptr; record = record->next) {
        if (record->pointer == pointer) {
            return record;
        }
    }
    return nullptr;
}

// Reached only when del or expectLive has found no live record. The newest released record for the
// address gives the size, file and line it was allocated or handed over with.
[[noreturn]] void reportNotLive(const void* pointer) {
    if (const MemTrackRecord* released = findIn(track.deletedRecords, pointer)) {
        fatal("MemTrack::del double delete: %p %08d %08d %s", released->pointer,
              static_cast<int>(released->size), static_cast<int>(released->line), released->file);
    }
    fatal("MemTrack::del non-recorded allocation: %p", pointer);
}

} // namespace

void MemTrack::init() {
    if (track.enabled) {
        return;
    }
    track.allocationCount = 0;
    track.liveBytes = 0;
    track.enabled = true;
}

// Records come from malloc, not NEW, so they go back with free. Assigning a fresh TrackState also
// turns tracking off.
void MemTrack::reset() {
    for (MemTrackRecord* list : {track.liveRecords, track.deletedRecords}) {
        while (list != nullptr) {
            MemTrackRecord* next = list->next;
            std::free(list);
            list = next;
        }
    }
    track = TrackState{};
}

// heapBlock is the raw malloc block, while the record keeps the data address, which callers hold
// and del looks up. Records are malloc'd so that they are never tracked themselves. With tracking
// off, the block gets no fill and no guards.
void MemTrack::add(void* heapBlock, std::int32_t size, const char* file, std::int32_t line) {
    if (!track.enabled) {
        return;
    }
    auto* record = static_cast<MemTrackRecord*>(std::malloc(sizeof(MemTrackRecord)));
    if (record == nullptr) {
        fatal("MemTrack::add(%p %d %d %s)", heapBlock, size, line, file);
    }
    unsigned char* data = bytesOf(heapBlock) + kMemTrackLeadBytes;
    *record = MemTrackRecord{data, file, size, line, track.liveRecords};
    track.liveRecords = record;
    ++track.allocationCount;
    track.liveBytes += size;

    // The data is filled first and the guards are written after it; the trailing guard lands at
    // data+size, in the four bytes that trackedNew added.
    std::memset(data, kAllocationFill, static_cast<std::size_t>(size));
    writeWord(data - kGuardBytes, kGuardWord);
    writeWord(data + size, kGuardWord);
}

void MemTrack::del(void* pointer) {
    if (!track.enabled) {
        return;
    }
    MemTrackRecord* record = unlinkLive(pointer);
    if (record == nullptr) {
        reportNotLive(pointer);
    }
    record->next = track.deletedRecords;
    track.deletedRecords = record;
    track.liveBytes -= record->size;
    if (!guardsIntact(record)) {
        fatal("MemTrack::del(%p) corrupt/overrun allocation", pointer);
    }
    // The data and both guards get the release fill, the size plus eight bytes (18 for a size of
    // 10), so that any stale read shows the pattern.
    std::memset(bytesOf(pointer) - kGuardBytes, kReleaseFill,
                static_cast<std::size_t>(record->size) + 2 * kGuardBytes);
    ++track.deleteCount;
}

void MemTrack::check() {
    for (const MemTrackRecord* record = track.liveRecords; record != nullptr;
         record = record->next) {
        if (!guardsIntact(record)) {
            fatal("MemTrack::check(%p) corrupt/overrun allocation", record->pointer);
        }
    }
}

void MemTrack::expectLive(const void* pointer) {
    if (track.enabled && findIn(track.liveRecords, pointer) == nullptr) {
        reportNotLive(pointer);
    }
}

// Only the file and line change; the size, the counts and the list order stay as they are.
void* MemTrack::newOwner(void* pointer, const char* file, std::int32_t line) {
    if (!track.enabled) {
        return pointer;
    }
    MemTrackRecord* record = findIn(track.liveRecords, pointer);
    if (record == nullptr) {
        fatal("MemTrack::newOwner !find ptr %p file '%s': %d", pointer, file,
              static_cast<int>(line));
    }
    record->file = file;
    record->line = line;
    return pointer;
}

bool MemTrack::enabled() {
    return track.enabled;
}
std::int32_t MemTrack::allocationCount() {
    return track.allocationCount;
}
std::int32_t MemTrack::deleteCount() {
    return track.deleteCount;
}
std::int32_t MemTrack::liveBytes() {
    return track.liveBytes;
}

const MemTrackRecord* MemTrack::findLive(const void* pointer) {
    return findIn(track.liveRecords, pointer);
}

void* trackedNew(std::size_t size, const char* file, std::int32_t line) {
    // Sizes beyond the 32-bit record field cannot be tracked and are refused like an empty heap.
    constexpr std::size_t overhead = kMemTrackLeadBytes + kGuardBytes;
    // The overhead is the lead bytes plus the trailing guard, 20 with 16 lead bytes, so the
    // largest size taken is INT32_MAX - 20 and size + overhead cannot wrap.
    void* heapBlock = size <= static_cast<std::size_t>(INT32_MAX) - overhead
                          ? std::malloc(size + overhead)
                          : nullptr;
    if (heapBlock == nullptr) {
        fatal("new !mem size = %d", static_cast<int>(size));
    }
    MemTrack::add(heapBlock, static_cast<std::int32_t>(size), file, line);
    // The data address is block + kMemTrackLeadBytes whether tracking is on or off, so
    // trackedRelease can always step back to the malloc address.
    return bytesOf(heapBlock) + kMemTrackLeadBytes;
}

void trackedRelease(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    // del checks the guards and fills the block before free hands the memory back.
    MemTrack::del(pointer);
    std::free(bytesOf(pointer) - kMemTrackLeadBytes);
}

void* trackedAllocFor(std::int32_t size, const char* file, std::int32_t line) {
    // A negative request is refused like an empty heap rather than read as a huge size.
    if (size < 0) {
        fatal("new !mem size = %d", static_cast<int>(size));
    }
    void* pointer = trackedNew(static_cast<std::size_t>(size), kSourcePath, kAllocForLine);
    return MemTrack::newOwner(pointer, file, line);
}

void* operator new(std::size_t size, const char* file, std::int32_t line) {
    return trackedNew(size, file, line);
}

void* operator new[](std::size_t size, const char* file, std::int32_t line) {
    return trackedNew(size, file, line);
}

// The language calls these placement forms only when a constructor in a NEW expression throws, so
// that block is released through the same tracking.
void operator delete(void* pointer, const char*, std::int32_t) noexcept {
    trackedRelease(pointer);
}

void operator delete[](void* pointer, const char*, std::int32_t) noexcept {
    trackedRelease(pointer);
}
