// The routines the patched host code jumps to: the movie hook and the layout hook.
#include "HostHooks.h"
#include "Playback.h"
#include "Plugin.h"

#include <cstdint>

std::int32_t cinefixLayoutValues[4];

// Runs the movie the host names; non-zero when it was found and played.
extern "C" int cinefixPlayHostMovie(const char* name) {
    playback.movieName = name;
    playMovie();
    return playback.movieNotFound == 0;
}

// The host arrives with its movie name in EAX, its movie object in ESI and a pointer in EDI.
// Every register is given back; a played movie gets 3 at offset 28 of the object; then the
// host's own replaced instructions (EAX to offset 8, push [EDI]) run here and the host goes on
// at 0x47028F. The stack is aligned for our code, whatever the host's alignment was; popal
// leaves the flags of the test alone.
extern "C" __attribute__((naked)) void cinefixMovieEntry() {
    asm(R"(
    pushal
    movl %esp, %ebp
    andl $-16, %esp
    subl $12, %esp
    pushl %eax
    call _cinefixPlayHostMovie
    movl %ebp, %esp
    testl %eax, %eax
    popal
    jz 1f
    movl $3, 28(%esi)
1:
    movl %eax, 8(%esi)
    pushl (%edi)
    pushl $0x47028F
    ret
)");
}

extern "C" __attribute__((naked)) void cinefixLayoutEntry() {
    asm(R"(
    pushl _cinefixLayoutValues+12
    pushl _cinefixLayoutValues+8
    pushl _cinefixLayoutValues+4
    pushl _cinefixLayoutValues
    pushl $0x477A1A
    ret
)");
}

std::uint32_t routineAddress(void (*routine)()) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(routine));
}
