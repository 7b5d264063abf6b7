// The host's image as the plug-in sees it: patches, host values and subtitle routines.
#include "HostImage.h"
#include "DebugText.h"

#include <cstring>

namespace {

void* hostAddress(std::uint32_t address) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
}

template <typename T> T readHost(std::uint32_t address) {
    T value;
    std::memcpy(&value, hostAddress(address), sizeof value);
    return value;
}

} // namespace

// The host's frame lookup (a member call on the subtitle handle with the frame index and a
// scratch pointer, callee-cleaned) and caption text (a member call on the caption) keep no
// register of ours, so all of them are saved around the pair.
extern "C" __attribute__((naked)) const char* cinefixHostCaption(std::uint32_t /*handle*/,
                                                                 int /*frame*/) {
    asm(R"(
    pushl %ebp
    movl %esp, %ebp
    pushal
    subl $4, %esp
    movl %esp, %eax
    pushl %eax
    pushl 12(%ebp)
    movl 8(%ebp), %ecx
    movl $0x44CAA0, %eax
    call *%eax
    testl %eax, %eax
    jz 1f
    movl %eax, %ecx
    movl $0x4AEFC0, %eax
    call *%eax
1:
    movl %eax, 32(%esp)
    addl $4, %esp
    popal
    popl %ebp
    ret
)");
}

bool hostRecognised() {
    const HMODULE program = GetModuleHandleA(nullptr);
    MEMORY_BASIC_INFORMATION last = {};
    if (program != hostAddress(kHostImageBase) ||
        VirtualQuery(hostAddress(kHostLastAddress), &last, sizeof last) != sizeof last ||
        last.AllocationBase != program || last.State != MEM_COMMIT) {
        return false;
    }
    return std::memcmp(hostAddress(kLayoutHookReturn), kHostLayoutInstruction.data(),
                       kHostLayoutInstruction.size()) == 0;
}

void writeHost(std::uint32_t address, const void* bytes, std::size_t size) {
    void* target = hostAddress(address);
    DWORD protection = 0;
    if (!VirtualProtect(target, size, PAGE_EXECUTE_READWRITE, &protection)) {
        debugFormat("Error: host address 0x%08X cannot be written\r\n",
                    static_cast<unsigned>(address));
        return;
    }
    std::memcpy(target, bytes, size);
    VirtualProtect(target, size, protection, &protection);
    FlushInstructionCache(GetCurrentProcess(), target, size);
}

void applyHostStore(const HostStore& store) {
    const std::uint32_t value = storedValue(store, readHost<std::uint32_t>(store.address));
    writeHost(store.address, &value, sizeof value);
}

HINSTANCE hostInstance() {
    return readHost<HINSTANCE>(kHostInstanceHandle);
}

const char* hostMovieDirectory() {
    const char* directory = readHost<const char*>(kHostMovieDirectory);
    return directory != nullptr ? directory : "";
}

bool hostSubtitlesOn() {
    return readHost<std::uint8_t>(kHostSubtitleSwitch) != 0;
}

std::uint32_t hostSubtitleOpen(const char* code) {
    using Open = std::uint32_t(__cdecl*)(const char*, int, int, int, int);
    return reinterpret_cast<Open>(static_cast<std::uintptr_t>(kHostSubtitleOpen))(code, 0, 0, 1, 0);
}

const char* hostCaptionText(std::uint32_t subtitleHandle, int frame) {
    return cinefixHostCaption(subtitleHandle, frame);
}
