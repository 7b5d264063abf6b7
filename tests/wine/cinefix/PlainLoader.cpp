// A plain program that loads the plug-in by its full path: not the host, so the plug-in must
// leave the host's addresses alone. Built twice: with a small image, where nothing lies at the
// host's addresses, and with an image spanning them like the host's, filled with a marker
// that must stay.
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace {

#ifdef LOADER_SPANS_HOST_ADDRESSES
constexpr std::uint32_t kSpanStart = 0x401000;
constexpr std::uint32_t kSpanEnd = 0x5C0000;
constexpr unsigned char kMark = 0xCC;

// Where the host has its code and values this image holds only the marker.
extern "C" __attribute__((naked, section(".himg"))) void markedHostSpan() {
    asm(".fill 0x5C0000 - 0x401000, 1, 0xCC");
}

bool hostAddressesUntouched() {
    const auto* span = reinterpret_cast<const unsigned char*>(kSpanStart);
    for (std::uint32_t offset = 0; offset < kSpanEnd - kSpanStart; ++offset) {
        if (span[offset] != kMark) {
            std::printf("0x%06X was written\n", static_cast<unsigned>(kSpanStart + offset));
            return false;
        }
    }
    return true;
}
#else
bool hostAddressesUntouched() {
    return true;
}
#endif

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: %s <full path of cinefix.dll>\n", argv[0]);
        return 2;
    }
    if (LoadLibraryA(argv[1]) == nullptr) {
        std::printf("LoadLibraryA failed with error %lu\n", GetLastError());
        return 1;
    }
    if (!hostAddressesUntouched()) {
        return 1;
    }
    std::printf("loaded\n");
    return 0;
}
