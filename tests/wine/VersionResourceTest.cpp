// What Windows shows of the shipped binaries: the version resource of each, with the build's one
// version, and the manifest of the two programs.
#include "Version.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// One shipped binary: its path comes from a build macro, and the description, file name and file
// type are what its version resource must state.
struct Binary {
    const char* path;
    const char* description;
    const char* fileName;
    DWORD fileType;
};

// The two programs are checked as applications (VFT_APP) and the two libraries as VFT_DLL, so a
// resource script that marks a library as a program fails here.
const Binary kBinaries[] = {
    {STARLANCE_LAUNCHER, "Starlance Dark Tide launcher and installer", "Launcher.exe", VFT_APP},
    {STARLANCE_UNINSTALLER, "Starlance Dark Tide uninstaller", "uninstal.exe", VFT_APP},
    {STARLANCE_CINEFIX, "Starlance Dark Tide movie plug-in", "cinefix.dll", VFT_DLL},
    {STARLANCE_GL_6, "Starlance Dark Tide software renderer", "gl_6.dll", VFT_DLL},
};

// The buffer is sized by GetFileVersionInfoSizeA. A size of 0 (no resource, or no such file) or a
// failed read leaves the vector empty, which the test asserts against before any query.
std::vector<char> versionInfo(const char* path) {
    DWORD handle = 0;
    std::vector<char> info(GetFileVersionInfoSizeA(path, &handle));
    if (info.empty() || !GetFileVersionInfoA(path, 0, DWORD(info.size()), info.data())) {
        info.clear();
    }
    return info;
}

// Looks one name up in the single string table that the query path names. A missing entry and an
// empty one both give "(absent)", so a mismatch prints a readable value instead of reading through
// a null pointer.
std::string versionText(std::vector<char>& info, const char* name) {
    const std::string query = std::string("\\StringFileInfo\\040904b0\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
        length == 0) {
        return "(absent)";
    }
    // The value is taken as NUL-terminated; length is only checked for zero.
    return std::string(value);
}

// The program's manifest (resource 1 of type 24), or "" when it has none.
std::string manifestOf(const char* path) {
    // Loading as a data file maps the resources without running the module's code, so the check
    // also works on the libraries' neighbours and on programs that must not start.
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        return "";
    }
    std::string manifest;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    if (loaded != nullptr) {
        // Resource data has no terminator, so the bytes are counted by SizeofResource. The copy
        // must be made before FreeLibrary, which unmaps the data.
        manifest.assign(static_cast<const char*>(LockResource(loaded)),
                        SizeofResource(module, found));
    }
    FreeLibrary(module);
    return manifest;
}

TEST(VersionResourceTest, EveryShippedBinaryStatesTheProductAndTheOneVersionOfTheBuild) {
    // The macro gives four numbers. The high and low words of each MS field must hold the first
    // two, and those of each LS field the last two: numbers {1,2,3,4} means dwFileVersionMS
    // 0x00010002 and dwFileVersionLS 0x00030004.
    const WORD numbers[] = {STARLANCE_VERSION_NUMBERS};
    for (const Binary& binary : kBinaries) {
        std::vector<char> info = versionInfo(binary.path);
        ASSERT_FALSE(info.empty()) << binary.path;
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length))
            << binary.path;
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu) << binary.path;
        // File and product version are held to the same numbers, so the two can never drift apart.
        for (DWORD version : {fixed->dwFileVersionMS, fixed->dwProductVersionMS}) {
            EXPECT_EQ(HIWORD(version), numbers[0]) << binary.path;
            EXPECT_EQ(LOWORD(version), numbers[1]) << binary.path;
        }
        for (DWORD version : {fixed->dwFileVersionLS, fixed->dwProductVersionLS}) {
            EXPECT_EQ(HIWORD(version), numbers[2]) << binary.path;
            EXPECT_EQ(LOWORD(version), numbers[3]) << binary.path;
        }
        EXPECT_EQ(fixed->dwFileType, binary.fileType) << binary.path;

        // Built again for each binary, because the description and file name differ per binary
        // while the other strings are shared.
        const struct {
            const char* name;
            std::string expected;
        } texts[] = {
            {"CompanyName", "Kelvane"},
            {"ProductName", "Starlance Dark Tide"},
            {"FileDescription", binary.description},
            {"FileVersion", STARLANCE_VERSION_TEXT},
            {"ProductVersion", STARLANCE_VERSION_TEXT},
            {"OriginalFilename", binary.fileName},
            {"LegalCopyright", "Copyright (C) 2026 Kelvane"},
        };
        for (const auto& text : texts) {
            EXPECT_EQ(versionText(info, text.name), text.expected)
                << binary.path << " " << text.name;
        }
    }
}

TEST(VersionResourceTest, TheProgramsRunElevatedAndNameTheWindowsTheyWereTestedFor) {
    const char* const supported[] = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10 and 11
    };
    // Only the two programs are checked; each must ask for administrator rights and list every
    // supported-OS id. Plain substring search means the exact quoting and the self-closing tag
    // form are part of what is checked.
    for (const char* program : {STARLANCE_LAUNCHER, STARLANCE_UNINSTALLER}) {
        const std::string manifest = manifestOf(program);
        ASSERT_FALSE(manifest.empty()) << program;
        EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos) << program;
        for (const char* id : supported) {
            EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + id + "\"/>"),
                      std::string::npos)
                << program << " " << id;
        }
    }
}

} // namespace
