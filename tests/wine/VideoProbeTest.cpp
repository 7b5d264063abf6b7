// Probing one renderer library: the call sequence it sees, what counts as usable, its host
// services.
#include "FatalBoxes.h"
#include "MemTrack.h"
#include "RendererFolder.h"
#include "Video.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Output slots for one probe. They start at null and -1, so a probe that writes nothing shows up
// as "(none) -1.-1 preference -1" in summary.
struct Described {
    char* description = nullptr;
    std::int32_t majorVersion = -1;
    std::int32_t minorVersion = -1;
    std::int32_t preference = -1;
};

// "<description> <major>.<minor> preference <preference>", for one comparison per library.
std::string summary(const Described& out) {
    return std::string(out.description != nullptr ? out.description : "(none)") + " " +
           std::to_string(out.majorVersion) + "." + std::to_string(out.minorVersion) +
           " preference " + std::to_string(out.preference);
}

// Video::vOE gets the fields of out to fill. The tests expect description to stay null whenever it
// returns false.
bool probe(const std::string& path, Described& out) {
    return Video::vOE(path.c_str(), out.description, out.majorVersion, out.minorVersion,
                      out.preference);
}

// Each test gets a freshly initialised tracker, a reset Video state and its own RendererFolder.
class VideoProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        MemTrack::init();
        Video::reset();
    }
    RendererFolder folder;
};

// The expected log fixes the order Video::vOE must follow: InitGl, CreateGl, detect, describe,
// DestroyGl, unload. The description is a tracked copy filed under the Video source path, and the
// caller owns it and frees it with trackedDelete.
TEST_F(VideoProbeTest, UsableLibraryIsAskedInOrderAndDescribed) {
    folder.install("gl_3.dll", "description=Fast Card 3D\nmajor=2\nminor=5\npreference=40\n");
    Described out;
    ASSERT_TRUE(probe(folder.pathOf("gl_3.dll"), out));
    EXPECT_EQ(summary(out), "Fast Card 3D 2.5 preference 40");
    const MemTrackRecord* copy = MemTrack::findLive(out.description);
    ASSERT_NE(copy, nullptr) << "the description is a tracked copy";
    EXPECT_STREQ(copy->file, "tools\\Installer\\Installer\\Launcher\\Video");
    trackedDelete(out.description);

    EXPECT_EQ(folder.takeLog(),
              (Log{"gl_3.dll InitGl services=ok", "gl_3.dll CreateGl object",
                   "gl_3.dll detect self=ok argument=0", "gl_3.dll describe self=ok",
                   "gl_3.dll DestroyGl ok", "gl_3.dll unloaded"}));
    // A null module handle after the probe shows the library was unloaded, not just released by
    // the test.
    EXPECT_EQ(GetModuleHandleA(folder.pathOf("gl_3.dll").c_str()), nullptr);
}

TEST_F(VideoProbeTest, UnusableLibraryIsLeftOutButStillDestroyedAndUnloaded) {
    struct Case {
        const char* settings;
        Log log;
    };
    const Log refused{"gl_4.dll InitGl services=ok", "gl_4.dll CreateGl object",
                      "gl_4.dll detect self=ok argument=0", "gl_4.dll DestroyGl ok",
                      "gl_4.dll unloaded"};
    const Log described{"gl_4.dll InitGl services=ok",
                        "gl_4.dll CreateGl object",
                        "gl_4.dll detect self=ok argument=0",
                        "gl_4.dll describe self=ok",
                        "gl_4.dll DestroyGl ok",
                        "gl_4.dll unloaded"};
    // Detect results 0, 2 and 255 are all refused. A null object from CreateGl skips detect but
    // still reaches DestroyGl with null. A null description still runs describe, yet the probe
    // returns false.
    const Case cases[] = {
        {"detect=0\n", refused},
        {"detect=2\n", refused},
        {"detect=255\n", refused},
        {"create=0\n",
         {"gl_4.dll InitGl services=ok", "gl_4.dll CreateGl null", "gl_4.dll DestroyGl null",
          "gl_4.dll unloaded"}},
        {"description=(null)\n", described},
    };
    // The baseline is taken after a first install, so the reinstalls in the loop are compared
    // against a folder already in place.
    folder.install("gl_4.dll");
    const std::int32_t bytes = MemTrack::liveBytes();
    for (const Case& c : cases) {
        folder.install("gl_4.dll", c.settings);
        Described out;
        EXPECT_FALSE(probe(folder.pathOf("gl_4.dll"), out)) << c.settings;
        EXPECT_EQ(out.description, nullptr) << c.settings;
        EXPECT_EQ(folder.takeLog(), c.log) << c.settings;
        // Every refused case must give back whatever was allocated during the probe, so live bytes
        // return to the baseline.
        EXPECT_EQ(MemTrack::liveBytes(), bytes) << c.settings;
    }
}

// A file that is not a library and a missing file both return false with an empty log, since no
// library code ran.
TEST_F(VideoProbeTest, LibraryThatCannotBeLoadedIsLeftOutQuietly) {
    std::ofstream(folder.pathOf("gl_5.dll")) << "not a library";
    Described out;
    EXPECT_FALSE(probe(folder.pathOf("gl_5.dll"), out));
    EXPECT_FALSE(probe(folder.pathOf("gl_9.dll"), out)) << "no such file";
    EXPECT_TRUE(folder.takeLog().empty());
}

TEST_F(VideoProbeTest, MissingEntryPointIsFatal) {
    struct Case {
        RendererBuild build;
        const char* report;
    };
    // Patterns are regular expressions, so their parentheses are escaped. Each missing export has
    // its own numbered report, and the report ends with the library's quoted path.
    const Case cases[] = {
        {RendererBuild::WithoutCreate, "\\(VID \\(3\\)\\) Video::vOE create failed '"},
        {RendererBuild::WithoutDestroy, "\\(VID \\(4\\)\\) Video::vOE destroy failed '"},
        {RendererBuild::WithoutInit, "\\(VID \\(5\\)\\) Video::vOE init failed '"},
    };
    for (const Case& c : cases) {
        folder.install("gl_7.dll", "", c.build);
        Described out;
        EXPECT_FATAL(probe(folder.pathOf("gl_7.dll"), out),
                     std::string("Fatal box: ") + c.report + ".*\\\\gl_7\\.dll'\n");
    }
}

TEST_F(VideoProbeTest, LibraryAllocatesThroughTheHostUnderItsOwnFileAndLine) {
    folder.install("gl_2.dll", "allocate=keep\n");
    Described out;
    ASSERT_TRUE(probe(folder.pathOf("gl_2.dll"), out));
    trackedDelete(out.description);
    const Log log = folder.takeLog();
    ASSERT_GE(log.size(), 2u);
    // rfind with position 0 is a prefix test. The library logs its block's address in hex in the
    // second log line, which is then parsed back with base 16.
    ASSERT_EQ(log[1].rfind("gl_2.dll allocated ", 0), 0u) << log[1];
    auto* block = reinterpret_cast<unsigned char*>(
        std::stoul(log[1].substr(std::string("gl_2.dll allocated ").size()), nullptr, 16));
    const MemTrackRecord* record = MemTrack::findLive(block);
    ASSERT_NE(record, nullptr);
    // The tracker records the library's own file, line and size, which shows the host allocator
    // was given the caller's location and not its own.
    EXPECT_STREQ(record->file, "TestRenderer.c");
    EXPECT_EQ(record->line, 4242);
    EXPECT_EQ(record->size, 24);
    EXPECT_EQ(block[0], 0x5A) << "the library wrote into its block";
    trackedDelete(block);

    // A library that releases what it allocated, through the host, leaves nothing behind.
    folder.install("gl_2.dll", "allocate=release\n");
    const std::int32_t bytes = MemTrack::liveBytes();
    const std::int32_t deletes = MemTrack::deleteCount();
    ASSERT_TRUE(probe(folder.pathOf("gl_2.dll"), out));
    trackedDelete(out.description);
    EXPECT_EQ(MemTrack::liveBytes(), bytes);
    // The two extra deletes are the library's own block, released through the host, and the
    // description freed just above.
    EXPECT_EQ(MemTrack::deleteCount(), deletes + 2) << "its block and the description";
}

TEST_F(VideoProbeTest, LibraryReportsThroughTheHostsFatalService) {
    folder.install("gl_8.dll", "fatal=1\n");
    Described out;
    EXPECT_FATAL(probe(folder.pathOf("gl_8.dll"), out),
                 "Fatal box: test renderer gl_8\\.dll gave up \\(7\\)\n");
}

// The sample software renderer build must probe as usable. After its description is freed, live
// bytes match the baseline, so its object was released through the host.
TEST_F(VideoProbeTest, SampleSoftwareRendererIsUsable) {
    folder.install("gl_6.dll", "", RendererBuild::Software);
    const std::int32_t bytes = MemTrack::liveBytes();
    Described out;
    ASSERT_TRUE(probe(folder.pathOf("gl_6.dll"), out));
    EXPECT_EQ(summary(out), "Software 1.0 preference 0");
    trackedDelete(out.description);
    EXPECT_EQ(MemTrack::liveBytes(), bytes) << "its object went back through the host";
}

} // namespace
