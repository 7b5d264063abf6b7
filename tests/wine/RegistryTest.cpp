// The registry layer against the real registry of the test prefix.
#include "Registry.h"
#include "FatalBoxes.h"
#include "MemTrack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every key these tests make lies under this root, so one RegDeleteTreeA in SetUp and TearDown
// clears them all; kMissing is never created, so opening it always fails.
constexpr const char* kTestRoot = "Software\\StarlanceTests";
constexpr const char* kKeyA = "Software\\StarlanceTests\\A";
constexpr const char* kKeyB = "Software\\StarlanceTests\\B";
constexpr const char* kMissing = "Software\\StarlanceTests\\Missing";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is cleared before each test as well as after, so keys left by an interrupted
        // run cannot let an open or create succeed by accident; a root that is already absent is
        // fine, since the result is ignored.
        MemTrack::init();
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kTestRoot);
    }
    void TearDown() override { RegDeleteTreeA(HKEY_LOCAL_MACHINE, kTestRoot); }

    // Leaves the key in the registry with no handle held; an ASSERT_TRUE failure here returns only
    // from this helper, not from the calling test.
    static void createKey(const char* path) {
        Registry key;
        ASSERT_TRUE(key.create(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS)) << path;
        key.close();
    }
};

// Returns the class string stored with the key, or "(no key)" when the key cannot be opened; the
// 64-byte buffer starts empty, so a key with no class gives "".
std::string keyClass(const char* path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return "(no key)";
    }
    char text[64] = "";
    DWORD length = sizeof text;
    RegQueryInfoKeyA(key, text, &length, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return text;
}

TEST_F(RegistryTest, OpenAndCreateKeepThePathOfTheLastKeyOpenedForTheReports) {
    // Both keys must exist so that every open and create in the blocks below succeeds except the
    // one of kMissing.
    createKey(kKeyA);
    createKey(kKeyB);
    // A report names the path of the last successful open; a failed open changes nothing.
    EXPECT_FATAL(
        {
            Registry key;
            key.open(HKEY_LOCAL_MACHINE, kKeyA, KEY_ALL_ACCESS);
            key.close();
            key.open(HKEY_LOCAL_MACHINE, kMissing, KEY_ALL_ACCESS);
            key.close();
        },
        "Fatal box: \\(REG \\(1\\)\\) Registry Error: !close path: "
        "'Software\\\\StarlanceTests\\\\A'");
    // A create also records its path: after A is opened and B is created, isEmpty on the closed
    // key raises report REG (2) naming B rather than A.
    EXPECT_FATAL(
        {
            Registry key;
            key.open(HKEY_LOCAL_MACHINE, kKeyA, KEY_ALL_ACCESS);
            key.close();
            key.create(HKEY_LOCAL_MACHINE, kKeyB, KEY_ALL_ACCESS);
            key.close();
            key.isEmpty();
        },
        "Fatal box: \\(REG \\(2\\)\\) Registry Error: !query info key for path: "
        "'Software\\\\StarlanceTests\\\\B'");
}

TEST_F(RegistryTest, PathCopiesAreReleased) {
    createKey(kKeyA);
    // Taken after createKey's own Registry is gone, so any bytes counted from here on belong to
    // the key below.
    const std::int32_t liveBefore = MemTrack::liveBytes();
    {
        Registry key;
        EXPECT_FALSE(key.open(HKEY_LOCAL_MACHINE, kMissing, KEY_ALL_ACCESS));
        EXPECT_EQ(MemTrack::liveBytes(), liveBefore) << "a failed open keeps no path";
        ASSERT_TRUE(key.open(HKEY_LOCAL_MACHINE, kKeyA, KEY_ALL_ACCESS));
        key.close();
        ASSERT_TRUE(key.create(HKEY_LOCAL_MACHINE, kKeyB, KEY_ALL_ACCESS));
        key.close();
        // Only B's copy may remain, and it outlives close: "Software\\StarlanceTests\\B" is 25
        // characters, so 26 bytes; A's copy, also 26 bytes, must already have been freed.
        EXPECT_EQ(MemTrack::liveBytes(), liveBefore + static_cast<std::int32_t>(strlen(kKeyB) + 1))
            << "the second path replaces the first";
    }
    // Destroying the wrapper frees the last path it kept.
    EXPECT_EQ(MemTrack::liveBytes(), liveBefore);
}

// The platform hands out the lowest free handle: a key the wrapper lost would keep its slot taken.
TEST_F(RegistryTest, ASecondOpenClosesTheKeyHeldBefore) {
    createKey(kKeyA);
    createKey(kKeyB);
    // Opens and closes A once and returns the handle value it was given, which is the lowest free
    // slot at that moment.
    auto freeSlot = [] {
        HKEY probe = nullptr;
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKeyA, 0, KEY_READ, &probe);
        RegCloseKey(probe);
        return probe;
    };
    const HKEY before = freeSlot();
    ASSERT_NE(before, nullptr);
    {
        Registry key;
        ASSERT_TRUE(key.open(HKEY_LOCAL_MACHINE, kKeyA, KEY_ALL_ACCESS));
        // Each call is made while the previous key is still held; if open or create did not close
        // that key first, its handle would keep the low slot and freeSlot would return a different
        // value at the end.
        ASSERT_TRUE(key.open(HKEY_LOCAL_MACHINE, kKeyB, KEY_ALL_ACCESS));
        ASSERT_TRUE(key.create(HKEY_LOCAL_MACHINE, kKeyA, KEY_ALL_ACCESS));
        key.close();
    }
    EXPECT_EQ(freeSlot(), before);
}

TEST_F(RegistryTest, NullPathsFailWithoutAPlatformCall) {
    Registry key;
    EXPECT_FALSE(key.open(HKEY_LOCAL_MACHINE, nullptr, KEY_ALL_ACCESS));
    EXPECT_FALSE(key.create(HKEY_LOCAL_MACHINE, nullptr, KEY_ALL_ACCESS));
    // A null path would name the root key itself to the platform.
    EXPECT_FALSE(Registry::deleteKey(HKEY_LOCAL_MACHINE, nullptr));
}

TEST_F(RegistryTest, CreateWritesWithFullAccessAndKeepsAnExistingKey) {
    {
        Registry key;
        // Only KEY_READ is asked for, yet setValue must succeed.
        ASSERT_TRUE(key.create(HKEY_LOCAL_MACHINE, kKeyA, KEY_READ));
        const DWORD number = 7;
        EXPECT_TRUE(key.setValue("Number", REG_DWORD, &number, sizeof number))
            << "create ignores a narrower access mask";
        key.close();
    }
    // The wrapper is expected to give this class string to every key it creates.
    EXPECT_EQ(keyClass(kKeyA), "lpClass");
    Registry key;
    // A create on an existing key opens it without clearing it, so the 7 written above is still
    // there.
    ASSERT_TRUE(key.create(HKEY_LOCAL_MACHINE, kKeyA, KEY_ALL_ACCESS));
    DWORD number = 0;
    DWORD size = sizeof number;
    EXPECT_TRUE(key.queryValue("Number", REG_DWORD, &number, &size));
    EXPECT_EQ(number, 7u);
    key.close();
}

TEST_F(RegistryTest, QueryValueReportsSizesAndNeverComparesTypes) {
    Registry key;
    ASSERT_TRUE(key.create(HKEY_LOCAL_MACHINE, kKeyA, KEY_ALL_ACCESS));
    ASSERT_TRUE(key.setValue("Text", REG_SZ, "abc", 4));
    const DWORD number = 0x12345678;
    ASSERT_TRUE(key.setValue("Number", REG_DWORD, &number, sizeof number));

    DWORD size = 0;
    // With a null buffer and a size of 0 the call still succeeds and writes the needed size back.
    EXPECT_TRUE(key.queryValue("Text", REG_SZ, nullptr, &size));
    EXPECT_EQ(size, 4u) << "the size counts the terminating zero";

    char small[3];
    size = sizeof small;
    EXPECT_FALSE(key.queryValue("Text", REG_SZ, small, &size)) << "larger than the buffer";

    char text[8];
    size = sizeof text;
    EXPECT_TRUE(key.queryValue("Text", REG_SZ, text, &size));
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(text, "abc");

    DWORD read = 0;
    size = sizeof read;
    // The value is stored as REG_DWORD but asked for as REG_SZ and is still read as 0x12345678, so
    // the type argument is not checked against the stored type.
    EXPECT_TRUE(key.queryValue("Number", REG_SZ, &read, &size));
    EXPECT_EQ(read, number);

    size = sizeof read;
    EXPECT_FALSE(key.queryValue("Absent", REG_DWORD, &read, &size));
    key.close();
}

TEST_F(RegistryTest, IsEmptyCountsValuesAndSubKeys) {
    struct Case {
        const char* name;
        bool withValue;
        bool withSubKey;
        bool empty;
    };
    for (const Case& c : {Case{"nothing", false, false, true}, Case{"a value", true, false, false},
                          Case{"a sub-key", false, true, false}}) {
        // The tree is rebuilt for each case so a value or sub-key from the case before cannot make
        // A look non-empty.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kTestRoot);
        createKey(kKeyA);
        Registry key;
        ASSERT_TRUE(key.open(HKEY_LOCAL_MACHINE, kKeyA, KEY_ALL_ACCESS));
        if (c.withValue) {
            key.setValue("Text", REG_SZ, "x", 2);
        }
        if (c.withSubKey) {
            // The sub-key is made through a separate handle while key stays open; isEmpty must
            // still count it.
            createKey("Software\\StarlanceTests\\A\\Child");
        }
        EXPECT_EQ(key.isEmpty(), c.empty) << c.name;
        key.close();
    }
}

TEST_F(RegistryTest, DeleteSubKeyRemovesALeafKeyOnce) {
    createKey("Software\\StarlanceTests\\A\\Child");
    Registry key;
    ASSERT_TRUE(key.open(HKEY_LOCAL_MACHINE, kKeyA, KEY_ALL_ACCESS));
    EXPECT_TRUE(key.deleteSubKey("Child"));
    // The second delete fails because Child is already gone, and A is then left with neither
    // values nor sub-keys.
    EXPECT_FALSE(key.deleteSubKey("Child"));
    EXPECT_TRUE(key.isEmpty());
    key.close();
    // The static deleteKey works without an open wrapper; the second call fails because A no
    // longer exists.
    EXPECT_TRUE(Registry::deleteKey(HKEY_LOCAL_MACHINE, kKeyA));
    EXPECT_FALSE(Registry::deleteKey(HKEY_LOCAL_MACHINE, kKeyA));
}

} // namespace
