// The host's fixed addresses and what the plug-in writes there for the resolution of highres.txt.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Host values the plug-in reads.
constexpr std::uint32_t kHostInstanceHandle = 0x5BAEF8;
constexpr std::uint32_t kHostMovieDirectory = 0x4FCFE0;
constexpr std::uint32_t kHostSubtitleSwitch = 0x5BA500;

// Host subtitle routines called during playback.
constexpr std::uint32_t kHostSubtitleOpen = 0x44BD00;
constexpr std::uint32_t kHostSubtitleFrame = 0x44CAA0;
constexpr std::uint32_t kHostCaptionText = 0x4AEFC0;

// The code gap whose bytes make the host push the address of the highres.txt word.
constexpr std::uint32_t kHostCodeGap = 0x43F76B;
constexpr std::uint32_t kHostCodeGapText = 0x43F772;
constexpr std::array<std::uint8_t, 7> kCodeGapBytes = {0x68, 0x72, 0xF7, 0x43, 0x00, 0xEB, 0x23};

constexpr std::uint32_t kMovieHookSite = 0x470289;
constexpr std::uint32_t kMovieHookReturn = 0x47028F;
constexpr std::uint32_t kLayoutHookSite = 0x477A14;
constexpr std::uint32_t kLayoutHookReturn = 0x477A1A;
// The host's own instruction at the layout hook's return (mov edx, [ecx]); the hook keeps it.
constexpr std::array<std::uint8_t, 2> kHostLayoutInstruction = {0x8B, 0x11};

// The host is the program itself: its image at this base holds every host address up to the
// last byte of the instance handle.
constexpr std::uint32_t kHostImageBase = 0x400000;
constexpr std::uint32_t kHostLastAddress = kHostInstanceHandle + 3;

constexpr int kHostWidth = 640;
constexpr int kHostHeight = 480;
constexpr std::size_t kHighresTextCapacity = 30;

struct Highres {
    int width = kHostWidth;
    int height = kHostHeight;
    char text[kHighresTextCapacity] = {};
};

// Reads "%d %d %s" from the file's text: width, height and a word of at most 29 characters
// (a longer word is cut there). False, and highres untouched, when a field is missing, a
// number does not fit an int, or the width or height is not positive.
bool parseHighres(const char* text, std::size_t length, Highres& highres);

enum class StoreKind { Set, Add };

// One 32-bit store into the host: Set replaces the value, Add adds to it (wrapping).
struct HostStore {
    std::uint32_t address;
    StoreKind kind;
    std::uint32_t value;
};

std::uint32_t storedValue(const HostStore& store, std::uint32_t current);

constexpr std::size_t kScreenSizeStoreCount = 20;
constexpr std::size_t kLayoutStoreCount = 29;

// Both tables apply only when the width is greater than 640.
std::array<HostStore, kScreenSizeStoreCount> screenSizeStores(int width, int height);
std::array<HostStore, kLayoutStoreCount> layoutStores(int width, int height,
                                                      std::uint32_t layoutScaleAddress);

// dx, dy, dx + 239 and dy + 180: the values the layout hook pushes (last one first).
std::array<std::int32_t, 4> layoutValues(int width, int height);
float layoutScaleFor(int width);

// "push routine; ret" over the host's movie call.
std::array<std::uint8_t, 6> movieHookBytes(std::uint32_t routine);
// "push routine; ret" followed by the host's own instruction at the return address.
std::array<std::uint8_t, 8> layoutHookBytes(std::uint32_t routine);
