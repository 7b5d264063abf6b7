// Guards, fills, the live and released records, and every misuse report of tracked memory.
#include "MemTrack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Every record that NEW makes in this file is expected to carry this label, and the fatal reports
// are expected to print it as it stands.
constexpr const char* kSourcePath = "tools\\Tests\\MemTrackTest";

// Reads four bytes through memcpy rather than a cast, because a guard may start at any address:
// for a 3-byte block the trailing guard begins at data + 3.
std::uint32_t wordAt(const unsigned char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Formats with %p so that the expected text follows the platform's own spelling of a pointer.
std::string pointerText(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// Regex-quotes the pointer and file so that the report can be matched literally.
std::string quoted(const std::string& text) {
    // Puts a backslash before each regex metacharacter, so that "a.b(" becomes "a\.b\(" and the
    // death-test pattern matches the text only literally.
    std::string out;
    for (char c : text) {
        if (std::strchr("\\.()[]{}*+?^$|", c) != nullptr) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

class MemTrackTest : public ::testing::Test {
protected:
    // Each test starts from init, yet the counter tests still compare differences from values read
    // at their start rather than absolute counts.
    void SetUp() override { MemTrack::init(); }
};

TEST_F(MemTrackTest, BlockIsFilledAndGuardedOnBothSides) {
    // 0 has no data bytes; 1, 3 and 17 put the trailing guard at an address that is not a multiple
    // of four; 4 puts it right after one word.
    for (int size : {0, 1, 3, 4, 17}) {
        auto* data = NEW unsigned char[size];
        // The data keeps the strictest fundamental alignment even though lead bytes and a guard
        // precede it.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % alignof(std::max_align_t), 0u);
        EXPECT_EQ(wordAt(data - 4), kGuardWord) << "size " << size;
        EXPECT_EQ(wordAt(data + size), kGuardWord) << "size " << size;
        // Pins the guard's byte order in memory, and not only its value as a word.
        EXPECT_EQ(std::memcmp(data - 4, "DAED", 4), 0) << "size " << size;
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(data[i], kAllocationFill) << "size " << size << " byte " << i;
        }
        trackedDelete(data);
    }
}

TEST_F(MemTrackTest, RecordCarriesFileLineAndSizeAndCountersFollow) {
    const std::int32_t allocations = MemTrack::allocationCount();
    const std::int32_t deletes = MemTrack::deleteCount();
    const std::int32_t bytes = MemTrack::liveBytes();

    // Names the line of the NEW just below; putting any line between the two breaks the test.
    const int line = __LINE__ + 1;
    char* text = NEW char[40];
    // The lookup takes the data pointer that NEW returned, not the start of the underlying block.
    const MemTrackRecord* record = MemTrack::findLive(text);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->file, kSourcePath);
    EXPECT_EQ(record->line, line);
    EXPECT_EQ(record->size, 40);
    EXPECT_EQ(MemTrack::allocationCount(), allocations + 1);
    EXPECT_EQ(MemTrack::liveBytes(), bytes + 40);

    trackedDelete(text);
    EXPECT_EQ(MemTrack::findLive(text), nullptr);
    EXPECT_EQ(MemTrack::deleteCount(), deletes + 1);
    EXPECT_EQ(MemTrack::liveBytes(), bytes);
}

TEST_F(MemTrackTest, ReleaseFillsDataAndGuards) {
    // A block of our own, so that the fill can be read after the release step.
    alignas(std::max_align_t) unsigned char block[kMemTrackLeadBytes + 6 + 4] = {};
    // The block registered here has 6 data bytes, which begin kMemTrackLeadBytes into the array;
    // del is handed that data address.
    MemTrack::add(block, 6, kSourcePath, 1);
    MemTrack::del(block + kMemTrackLeadBytes);
    // From lead - 4 to the end: 4 leading guard bytes, 6 data bytes and 4 trailing guard bytes,
    // all 14 expected to hold kReleaseFill.
    for (std::size_t i = kMemTrackLeadBytes - 4; i < sizeof block; ++i) {
        EXPECT_EQ(block[i], kReleaseFill) << "byte " << i;
    }
}

// Counts destructor runs through a pointer that outlives the object, so the test can see the
// destruction after the memory is gone.
struct Counted {
    int* destroyed;
    explicit Counted(int* counter) : destroyed(counter) {}
    ~Counted() { ++*destroyed; }
};

TEST_F(MemTrackTest, ObjectsAreConstructedAndDestroyed) {
    int destroyed = 0;
    Counted* object = NEW Counted(&destroyed);
    EXPECT_NE(MemTrack::findLive(object), nullptr);
    trackedDelete(object);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(MemTrackTest, NullReleaseDoesNothing) {
    const std::int32_t deletes = MemTrack::deleteCount();
    // A null release must not be counted as a delete.
    trackedDelete(static_cast<char*>(nullptr));
    EXPECT_EQ(MemTrack::deleteCount(), deletes);
}

TEST_F(MemTrackTest, DamagedGuardIsFatalOnReleaseAndCheck) {
    struct Case {
        const char* name;
        // 8 is the first byte after the 8 data bytes, so it falls in the trailing guard.
        int offset; // from the data start; -1 is the leading guard
    };
    for (const Case& c : {Case{"trailing guard", 8}, Case{"leading guard", -1}}) {
        auto* data = NEW unsigned char[8];
        const std::string report = quoted(pointerText(data));
        // The statement runs in a child process, so the damage stays out of the parent's block;
        // that lets the block be released normally at the end of the loop.
        EXPECT_DEATH(
            {
                data[c.offset] = 0;
                MemTrack::check();
            },
            "^FATAL: MemTrack::check\\(" + report + "\\) corrupt/overrun allocation\n")
            << c.name;
        // The same damage, found on release instead: the report then names del rather than check.
        EXPECT_DEATH(
            {
                data[c.offset] = 0;
                trackedDelete(data);
            },
            "^FATAL: MemTrack::del\\(" + report + "\\) corrupt/overrun allocation\n")
            << c.name;
        trackedDelete(data);
    }
}

// Releases pointer twice (in a death test) and expects the report of its first allocation.
template <class T> void expectDoubleDeleteReport(T* pointer, int size, int line) {
    char expected[256];
    // Size and line are printed zero-padded to eight digits; for instance, size 36 gives 00000036.
    std::snprintf(expected, sizeof expected,
                  "FATAL: MemTrack::del double delete: %p %08d %08d %s\n",
                  static_cast<void*>(pointer), size, line, kSourcePath);
    // The second release in the child is fatal and reports the size and line of the first
    // allocation.
    EXPECT_DEATH(
        {
            trackedDelete(pointer);
            trackedDelete(pointer);
        },
        "^" + quoted(expected));
    // Both releases happened only in the child, so the parent still holds the block and frees it
    // once here.
    trackedDelete(pointer);
}

// An object that owns tracked memory: its destructor must not run again on released memory.
struct BufferOwner {
    // Allocates its 4 bytes when a BufferOwner is constructed, so the owner is a tracked block
    // that holds another tracked block.
    Tracked<char> buffer{NEW char[4]};
};

TEST_F(MemTrackTest, DoubleDeleteNamesTheAllocation) {
    const int textLine = __LINE__ + 1;
    char* text = NEW char[36];
    expectDoubleDeleteReport(text, 36, textLine);

    const int ownerLine = __LINE__ + 1;
    BufferOwner* owner = NEW BufferOwner;
    // The reported size is the size of the owner object alone, without its buffer.
    expectDoubleDeleteReport(owner, static_cast<int>(sizeof(BufferOwner)), ownerLine);
}

TEST_F(MemTrackTest, HolderReleasesTheBlockOfItsMakerOnce) {
    const std::int32_t deletes = MemTrack::deleteCount();
    char* block = nullptr;
    {
        const int line = __LINE__ + 1;
        const Tracked<char> text(NEW char[12]);
        // get only lends the pointer; the holder still frees the block at the end of the scope.
        block = text.get();
        const MemTrackRecord* record = MemTrack::findLive(block);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->file, kSourcePath);
        EXPECT_EQ(record->line, line);
    }
    // Leaving the scope released the block exactly once.
    EXPECT_EQ(MemTrack::findLive(block), nullptr);
    EXPECT_EQ(MemTrack::deleteCount(), deletes + 1);

    int destroyed = 0;
    { const Tracked<Counted> object(NEW Counted(&destroyed)); }
    // The holder also destroys the object it holds, not only its memory.
    EXPECT_EQ(destroyed, 1);
}

// A block swapped in by a callee (as the growable folder buffers do) belongs to the holder.
void replaceBlock(char*& buffer) {
    // Frees the block and stores its replacement through the same reference, so the holder ends up
    // owning whichever block is written there.
    trackedDelete(buffer);
    buffer = NEW char[32];
}

TEST_F(MemTrackTest, HolderKeepsWhicheverBlockItIsLeftWith) {
    Tracked<char> text(NEW char[8]);
    char* first = text.get();
    // Replacing the block frees the one held before.
    text.reset(NEW char[16]);
    EXPECT_EQ(MemTrack::findLive(first), nullptr) << "reset releases the old block";
    ASSERT_NE(MemTrack::findLive(text.get()), nullptr);

    char* second = text.get();
    // replaceable hands the callee a reference to the held pointer, so the 32-byte block it swaps
    // in becomes the holder's.
    replaceBlock(text.replaceable());
    EXPECT_EQ(MemTrack::findLive(second), nullptr);
    const MemTrackRecord* swapped = MemTrack::findLive(text.get());
    ASSERT_NE(swapped, nullptr);
    EXPECT_EQ(swapped->size, 32);

    // release gives up ownership without freeing, so the block stays live.
    char* handedOver = text.release();
    EXPECT_EQ(text.get(), nullptr);
    EXPECT_NE(MemTrack::findLive(handedOver), nullptr) << "release keeps the block live";
    text.reset(handedOver);
    // With no argument, reset frees the block and leaves the holder empty.
    text.reset();
    EXPECT_EQ(MemTrack::findLive(handedOver), nullptr);
}

TEST_F(MemTrackTest, ReleaseOfUnknownAddressIsFatal) {
    // A static array has a valid address that was never handed to add, so del finds no record for
    // it.
    static char notTracked[16];
    EXPECT_DEATH(trackedDelete(notTracked + 4), "^FATAL: MemTrack::del non-recorded allocation: " +
                                                    quoted(pointerText(notTracked + 4)) + "\n");
}

TEST_F(MemTrackTest, NewOwnerRelabelsALiveBlock) {
    char* text = NEW char[8];
    // newOwner returns the pointer it was given and rewrites the file and line of that pointer's
    // record.
    EXPECT_EQ(MemTrack::newOwner(text, "renderer", 77), text);
    const MemTrackRecord* record = MemTrack::findLive(text);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->file, "renderer");
    EXPECT_EQ(record->line, 77);
    trackedDelete(text);

    // Once the block is freed there is no record left to relabel, and the report names the file
    // and line that were passed in.
    EXPECT_DEATH(MemTrack::newOwner(text, "renderer", 78), "^FATAL: MemTrack::newOwner !find ptr " +
                                                               quoted(pointerText(text)) +
                                                               " file 'renderer': 78\n");
}

TEST_F(MemTrackTest, AllocForLabelsTheBlockWithTheCallersName) {
    // The block is labelled with the caller's name and line instead of this file's.
    void* block = trackedAllocFor(24, "gl_6.dll", 12);
    const MemTrackRecord* record = MemTrack::findLive(block);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->file, "gl_6.dll");
    EXPECT_EQ(record->line, 12);
    EXPECT_EQ(record->size, 24);
    trackedDelete(static_cast<char*>(block));
}

TEST_F(MemTrackTest, ImpossibleSizesAreReportedLikeAnEmptyHeap) {
    EXPECT_DEATH(trackedAllocFor(-1, "gl_6.dll", 1), "^FATAL: new !mem size = -1\n");
    // Only the start of the message is matched, which leaves the printed size open.
    EXPECT_DEATH(trackedNew(std::size_t(0x7FFFFFFF), kSourcePath, 1), "^FATAL: new !mem size = ");
}

} // namespace
