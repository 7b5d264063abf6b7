// The stand-in for the closed host game: its image at the host's fixed addresses.
#include "FakeHost.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// fakeFrameLookup hands out the address of one of these, and fakeCaptionText reads its text back
// through that pointer.
struct FakeCaption {
    std::string text;
};

// General registers handed to the movie site.
struct SiteRegisters {
    // The field order is what fakeCallMovieSite loads from offsets 0 to 24.
    std::uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
};

// What the host saw when its code went on at 0x47028F.
struct SiteSeen {
    // Matches the offsets fakeMovieContinuation writes: seven registers at 0 to 24, the popped
    // word at 28 and ESP at 32.
    std::uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
    std::uint32_t pushed;
    std::uint32_t esp;
};

// The host's movie object as far as the hook touches it.
struct MovieObject {
    // Ten words at offsets 0 to 36. The site writes EAX to offset 8 (index 2), and a played movie
    // leaves 3 at offset 28 (index 7).
    std::uint32_t fields[10];
};

fakehost::SubtitleCalls calls;
// Keyed by frame. Map nodes do not move when others are added, so a returned caption pointer stays
// valid after later lookups.
std::map<int, FakeCaption> captions;
fakehost::GameMessages gameMessagesSeen;

// Counts Escape key-downs and kPing messages. createGameWindow zeroes the counters after its own
// message pump, so only later messages count.
LRESULT CALLBACK gameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        ++gameMessagesSeen.escapeKeyDowns;
    } else if (message == fakehost::kPing) {
        ++gameMessagesSeen.pings;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

extern "C" {
// These names have C linkage so the assembly can refer to them with the leading underscore of
// 32-bit C names.
char fakeMovieDirectory[MAX_PATH] = "";
// ESP as saved by fakeCallMovieSite or fakeCallLayoutSite. fakeReturnToTest restores it, and the
// callers report it as siteEsp.
std::uint32_t fakeSiteStack;
SiteSeen fakeSiteSeen;
fakehost::LayoutSeen fakeLayoutSeen;

// Reached by a jmp from 0x44BD00, so it sees the arguments the plug-in pushed. It returns the
// fixed handle that later lookups are checked against.
std::uint32_t fakeSubtitleOpen(const char* code, int a, int b, int c, int d) {
    calls.opens.push_back({code != nullptr ? code : "(null)", {a, b, c, d}});
    return fakehost::kSubtitleHandle;
}

// The wrapper at 0x44CAA0 passes ECX as handle and its two stack words as frame and scratch.
// badHandle and badScratch stay set once tripped until resetSubtitleCalls.
const FakeCaption* fakeFrameLookup(std::uint32_t handle, int frame, std::uint32_t* scratch) {
    calls.lookups.push_back(frame);
    calls.badHandle = calls.badHandle || handle != fakehost::kSubtitleHandle;
    calls.badScratch = calls.badScratch || scratch == nullptr;
    if (scratch != nullptr) {
        *scratch = 0xFEEDF00D;
    }
    const std::string text = fakehost::captionFor(frame);
    // From frame 40 on there is no caption, and null is returned.
    if (text.empty()) {
        return nullptr;
    }
    FakeCaption& caption = captions[frame];
    caption.text = text;
    return &caption;
}

const char* fakeCaptionText(const FakeCaption* caption) {
    return caption->text.c_str();
}
}

// The host's image from 0x401000 to 0x5C0000, read-only code like the real one: int3 filler,
// the host values, its movie and layout sites with their original bytes, and subtitle
// routines that change every register a foreign routine may change. It is the only content
// of its section, so its offsets are the host's addresses less 0x401000.
extern "C" __attribute__((naked, section(".himg"))) void fakeHostImage() {
    // Each .org pads with 0xCC up to a host address less 0x401000; for example, 0x44BD00 lands at
    // offset 0x4AD00. The movie site's store (3 bytes), push (2) and nop (1) end exactly at
    // 0x47028F. The lookup routine pops its two stack arguments with ret $8, and both subtitle
    // routines overwrite EBX to EBP with markers before returning. The final .org makes the
    // section end at kImageEnd.
    asm(R"(
    .org 0x44BD00 - 0x401000, 0xCC
    jmp _fakeSubtitleOpen

    .org 0x44CAA0 - 0x401000, 0xCC
    pushl 8(%esp)
    pushl 8(%esp)
    pushl %ecx
    call _fakeFrameLookup
    addl $12, %esp
    movl $0xB0B0B0B0, %ebx
    movl $0xB1B1B1B1, %ecx
    movl $0xB2B2B2B2, %edx
    movl $0xB3B3B3B3, %esi
    movl $0xB4B4B4B4, %edi
    movl $0xB5B5B5B5, %ebp
    ret $8

    .org 0x470289 - 0x401000, 0xCC
    movl %eax, 8(%esi)
    pushl (%edi)
    nop
    jmp _fakeMovieContinuation

    .org 0x477A14 - 0x401000, 0xCC
    pushl $0
    pushl $0
    pushl $0
    movl (%ecx), %edx
    jmp _fakeLayoutContinuation

    .org 0x4AEFC0 - 0x401000, 0xCC
    pushl %ecx
    call _fakeCaptionText
    addl $4, %esp
    movl $0xC0C0C0C0, %ebx
    movl $0xC1C1C1C1, %ecx
    movl $0xC2C2C2C2, %edx
    movl $0xC3C3C3C3, %esi
    movl $0xC4C4C4C4, %edi
    movl $0xC5C5C5C5, %ebp
    ret

    .org 0x4FCFE0 - 0x401000, 0xCC
    .long _fakeMovieDirectory
    .org 0x5BA500 - 0x401000, 0xCC
    .byte 1
    .org 0x5BAEF8 - 0x401000, 0xCC
    .long 0x400000
    .org 0x5C0000 - 0x401000, 0xCC
)");
}

// Enters the host's movie site with the registers given, keeping the test's own.
extern "C" __attribute__((naked)) void fakeCallMovieSite(const SiteRegisters* /*registers*/) {
    // After the four saves and the return address, the argument sits at 20(%esp). EAX is loaded
    // last because it holds the struct pointer. Pushing the site address and using ret enters the
    // site without leaving a return address, so the site sees the stack exactly as it was saved.
    asm(R"(
    pushl %ebx
    pushl %ebp
    pushl %esi
    pushl %edi
    movl 20(%esp), %eax
    movl 4(%eax), %ebx
    movl 8(%eax), %ecx
    movl 12(%eax), %edx
    movl 16(%eax), %esi
    movl 20(%eax), %edi
    movl 24(%eax), %ebp
    movl 0(%eax), %eax
    movl %esp, _fakeSiteStack
    pushl $0x470289
    ret
)");
}

// Where both sites go back to the test that entered them.
extern "C" __attribute__((naked)) void fakeReturnToTest() {
    // Pops the saved registers in the reverse order of the pushes, then returns to the C++ caller
    // of fakeCallMovieSite or fakeCallLayoutSite.
    asm(R"(
    movl _fakeSiteStack, %esp
    popl %edi
    popl %esi
    popl %ebp
    popl %ebx
    ret
)");
}

// The host's code after its movie site, at 0x47028F: notes what it got.
extern "C" __attribute__((naked)) void fakeMovieContinuation() {
    // The popl takes the word the site pushed. ESP after that pop equals fakeSiteStack only if the
    // stack is balanced.
    asm(R"(
    movl %eax, _fakeSiteSeen
    movl %ebx, _fakeSiteSeen+4
    movl %ecx, _fakeSiteSeen+8
    movl %edx, _fakeSiteSeen+12
    movl %esi, _fakeSiteSeen+16
    movl %edi, _fakeSiteSeen+20
    movl %ebp, _fakeSiteSeen+24
    popl _fakeSiteSeen+28
    movl %esp, _fakeSiteSeen+32
    jmp _fakeReturnToTest
)");
}

// ECX receives the value pointer before the layout site is entered, the same way the movie site is
// entered.
extern "C" __attribute__((naked)) void fakeCallLayoutSite(const std::uint32_t* /*value*/) {
    asm(R"(
    pushl %ebx
    pushl %ebp
    pushl %esi
    pushl %edi
    movl 20(%esp), %ecx
    movl %esp, _fakeSiteStack
    pushl $0x477A14
    ret
)");
}

// The host's code after its layout site: notes the four values pushed for it.
extern "C" __attribute__((naked)) void fakeLayoutContinuation() {
    // EDX goes to offset 0, the four popped words to 4 through 16 from the top down, and the final
    // ESP to 20.
    asm(R"(
    movl %edx, _fakeLayoutSeen
    popl _fakeLayoutSeen+4
    popl _fakeLayoutSeen+8
    popl _fakeLayoutSeen+12
    popl _fakeLayoutSeen+16
    movl %esp, _fakeLayoutSeen+20
    jmp _fakeReturnToTest
)");
}

namespace {

// Marker values that show which words were left untouched.
constexpr std::uint32_t kFieldMark = 0x77777777;
constexpr std::uint32_t kPushedMark = 0xABCD1234;

struct MovieSiteCall {
    SiteRegisters in;
    SiteSeen seen;
    MovieObject object;
    std::uint32_t pointed;
    std::uint32_t siteEsp;
};

// EAX carries the name, ESI the movie object and EDI the address of pointed. The other registers
// hold distinct markers. Clearing fakeSiteSeen keeps results from an earlier call from passing.
void callMovieSite(const char* name, MovieSiteCall& call) {
    for (std::uint32_t& field : call.object.fields) {
        field = kFieldMark;
    }
    call.pointed = kPushedMark;
    call.in = {reinterpret_cast<std::uint32_t>(name),
               0x11111111,
               0x22222222,
               0x33333333,
               reinterpret_cast<std::uint32_t>(&call.object),
               reinterpret_cast<std::uint32_t>(&call.pointed),
               0x55555555};
    fakeSiteSeen = {};
    fakeCallMovieSite(&call.in);
    call.seen = fakeSiteSeen;
    call.siteEsp = fakeSiteStack;
}

// Adds one line per mismatch, such as "EBX is 00000000, expected 11111111". An empty text means
// every word matched.
void expectWord(std::string& problems, const char* what, std::uint32_t actual,
                std::uint32_t expected) {
    if (actual != expected) {
        char line[128];
        std::snprintf(line, sizeof line, "%s is %08X, expected %08X\n", what,
                      static_cast<unsigned>(actual), static_cast<unsigned>(expected));
        problems += line;
    }
}

} // namespace

namespace fakehost {

std::string movieSiteProblems(const char* name, bool played) {
    MovieSiteCall call;
    callMovieSite(name, call);
    std::string problems;
    const char* const names[] = {"EAX", "EBX", "ECX", "EDX", "ESI", "EDI", "EBP"};
    // The seven register fields of both structs are walked as arrays, in the order of names.
    const std::uint32_t* in = &call.in.eax;
    const std::uint32_t* seen = &call.seen.eax;
    for (std::size_t i = 0; i < 7; ++i) {
        expectWord(problems, names[i], seen[i], in[i]);
    }
    expectWord(problems, "the pushed [EDI]", call.seen.pushed, kPushedMark);
    expectWord(problems, "ESP after the push is taken", call.seen.esp, call.siteEsp);
    for (std::size_t i = 0; i < 10; ++i) {
        // Index 2 (offset 8) must hold the name pointer given in EAX, and index 7 (offset 28) must
        // hold 3 when played. Every other field must keep kFieldMark.
        const std::uint32_t expected = i == 2 ? call.in.eax : i == 7 && played ? 3 : kFieldMark;
        const std::string what = "movie object offset " + std::to_string(4 * i);
        expectWord(problems, what.c_str(), call.object.fields[i], expected);
    }
    return problems;
}

bool hostPlaysMovie(const char* name) {
    MovieSiteCall call;
    callMovieSite(name, call);
    // The movie counts as played only when offset 28 holds 3.
    return call.object.fields[7] == 3;
}

LayoutSeen callLayoutSite(const std::uint32_t* value, std::uint32_t& siteEsp) {
    fakeLayoutSeen = {};
    fakeCallLayoutSite(value);
    siteEsp = fakeSiteStack;
    return fakeLayoutSeen;
}

void setSubtitleSwitch(bool on) {
    // The switch byte lies in the read-only image. Its protection is lifted for that one byte and
    // then restored.
    auto* address = reinterpret_cast<std::uint8_t*>(0x5BA500);
    DWORD protection = 0;
    VirtualProtect(address, 1, PAGE_EXECUTE_READWRITE, &protection);
    *address = on ? 1 : 0;
    VirtualProtect(address, 1, protection, &protection);
}

void setMovieDirectory(const std::string& directory) {
    // snprintf truncates to MAX_PATH - 1 characters and always ends the text with a terminator.
    std::snprintf(fakeMovieDirectory, sizeof fakeMovieDirectory, "%s", directory.c_str());
}

void resetSubtitleCalls() {
    calls = {};
}

const SubtitleCalls& subtitleCalls() {
    return calls;
}

std::string captionFor(int frame) {
    // For example, 39 gives "frame 39", and 40 gives an empty text.
    return frame < 40 ? "frame " + std::to_string(frame) : std::string();
}

HWND createGameWindow(int width, int height, DWORD style, POINT at) {
    WNDCLASSA gameClass = {};
    gameClass.lpfnWndProc = gameWindowProc;
    gameClass.hInstance = GetModuleHandleA(nullptr);
    gameClass.hbrBackground = CreateSolidBrush(kGameColour);
    gameClass.lpszClassName = "FakeHostGame";
    // A repeat call finds the class already registered, and the window is still created from the
    // existing class.
    RegisterClassA(&gameClass);
    HWND game = CreateWindowExA(0, "FakeHostGame", "Fake host game", style | WS_VISIBLE, at.x, at.y,
                                width, height, nullptr, nullptr, gameClass.hInstance, nullptr);
    SetForegroundWindow(game);
    UpdateWindow(game);
    MSG message;
    // Drains pending messages so the window is painted before the counters are zeroed.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
    gameMessagesSeen = {};
    return game;
}

const GameMessages& gameMessages() {
    return gameMessagesSeen;
}

// Reads the .himg bytes from the program file rather than from memory, so any patches made in
// memory do not show up. Section names need not end in a terminator, which is why 8 bytes are
// compared. The result is empty if the section is missing, the file cannot be opened or the read
// comes up short.
std::vector<std::uint8_t> originalImage() {
    const auto* base = reinterpret_cast<const std::uint8_t*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (std::strncmp(reinterpret_cast<const char*>(section->Name), ".himg", 8) != 0) {
            continue;
        }
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::vector<std::uint8_t> image(kImageEnd - kImageStart);
        std::FILE* file = std::fopen(path, "rb");
        if (file == nullptr) {
            return {};
        }
        const bool read =
            std::fseek(file, static_cast<long>(section->PointerToRawData), SEEK_SET) == 0 &&
            std::fread(image.data(), 1, image.size(), file) == image.size();
        std::fclose(file);
        return read ? image : std::vector<std::uint8_t>();
    }
    return {};
}

} // namespace fakehost
