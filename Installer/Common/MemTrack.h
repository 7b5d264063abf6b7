// Tracked memory: guarded, registered heap blocks, so that overruns and stray
// or repeated releases are caught and reported with the allocating file and line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

constexpr std::uint32_t kGuardWord = 0x44454144; // "DAED" in memory
constexpr unsigned char kAllocationFill = 0xCD;
constexpr unsigned char kReleaseFill = 0xDE;

// The data starts this far into its heap block, the leading guard word right
// before it, so that the data keeps the heap's alignment.
constexpr std::size_t kMemTrackLeadBytes = alignof(std::max_align_t) > 4 ? alignof(std::max_align_t)
                                                                         : 4;

struct MemTrackRecord {
    void* pointer;
    const char* file;
    std::int32_t size;
    std::int32_t line;
    MemTrackRecord* next;
};

class MemTrack {
public:
    static void init();
    // Forgets every record and stops tracking, so that the next init starts from nothing (each
    // test starts from a clean tracker). Blocks still live are no longer known to it.
    static void reset();
    static void add(void* heapBlock, std::int32_t size, const char* file, std::int32_t line);
    static void del(void* pointer);
    static void check();
    // Fatal, as a release would be, unless pointer is a live block (or tracking is off).
    static void expectLive(const void* pointer);
    static void* newOwner(void* pointer, const char* file, std::int32_t line);

    static bool enabled();
    static std::int32_t allocationCount();
    static std::int32_t deleteCount();
    static std::int32_t liveBytes();
    // The live record of pointer, or null.
    static const MemTrackRecord* findLive(const void* pointer);
};

// The allocation and release steps behind NEW and trackedDelete.
void* trackedNew(std::size_t size, const char* file, std::int32_t line);
void trackedRelease(void* pointer);

// Allocation service for code that allocates on someone else's behalf.
void* trackedAllocFor(std::int32_t size, const char* file, std::int32_t line);

void* operator new(std::size_t size, const char* file, std::int32_t line);
void* operator new[](std::size_t size, const char* file, std::int32_t line);
void operator delete(void* pointer, const char* file, std::int32_t line) noexcept;
void operator delete[](void* pointer, const char* file, std::int32_t line) noexcept;

// Every module names itself in kSourcePath; NEW tags the block with it. The tag is the module's
// name in the product's diagnostics (a leak or overrun report names it), written as the product's
// own source tree has it ("tools\\Installer\\Installer\\Common\\Misc"), not as a path of this
// tree: it names no file here on purpose, so leave it as it stands.
#define NEW new (kSourcePath, __LINE__)

// Releases an object or a buffer from NEW; null is ignored. Arrays must be of
// trivially destructible elements, so that they carry no element count.
template <class T> void trackedDelete(T* pointer) {
    if (pointer == nullptr) {
        return;
    }
    // A second release must be reported before the destructor runs on released memory.
    MemTrack::expectLive(pointer);
    pointer->~T();
    trackedRelease(const_cast<void*>(static_cast<const volatile void*>(pointer)));
}

// Owns one block from NEW (an object, or an array as trackedDelete allows) and releases it with
// trackedDelete. The pointer is taken from NEW where the holder is made, so that the block
// names the caller's file and line.
template <class T> class Tracked {
public:
    Tracked() = default;
    explicit Tracked(T* owned) : pointer(owned) {}
    ~Tracked() { trackedDelete(pointer); }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    T* get() const { return pointer; }
    // For a call that may swap the block for a larger one, releasing the old: the holder owns
    // whichever block it is left with.
    T*& replaceable() { return pointer; }
    // Hands the block over without releasing it.
    T* release() {
        T* handedOver = pointer;
        pointer = nullptr;
        return handedOver;
    }
    void reset(T* replacement = nullptr) {
        T* previous = pointer;
        pointer = replacement;
        trackedDelete(previous);
    }

private:
    T* pointer = nullptr;
};
