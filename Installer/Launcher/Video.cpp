// Video: probes the installation's renderer libraries and stores the chosen one, from the
// Video Card Selection dialog or automatically after an install.
#include "Video.h"

#include "Fatal.h"
#include "MemTrack.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr const char* kSourcePath = "tools\\Installer\\Installer\\Launcher\\Video";

// --- The renderer library interface (a foreign binary layout) ---

struct RendererDescription {
    const char* text;
    std::int32_t majorVersion;
    std::int32_t minorVersion;
    std::int32_t preference;
};

struct GlRenderer;
using DescribeFunction = void(__thiscall*)(GlRenderer* self, RendererDescription* description);
using DetectFunction = std::uint8_t(__thiscall*)(GlRenderer* self, std::int32_t argument);

// Declared by hand rather than as a C++ class: a virtual destructor would shift the slots.
struct GlRendererTable {
    void* unused;
    DescribeFunction describe;
    DetectFunction detect;
};

struct GlRenderer {
    const GlRendererTable* table;
};

constexpr int HOST_SERVICE_FIELDS = 18;
constexpr int HOST_SERVICES_GIVEN = 5;

struct HostServices {
    void* (*allocate)(std::int32_t size, const char* file, std::int32_t line);
    void (*release)(void* pointer);
    void (*fatalReport)(const char* format, ...);
    void (*nothing[2])();
    void* unused[HOST_SERVICE_FIELDS - HOST_SERVICES_GIVEN];
};
static_assert(sizeof(HostServices) == HOST_SERVICE_FIELDS * sizeof(void*),
              "a renderer library reads 18 address-sized fields");

using InitGlFunction = void (*)(HostServices* services);
using CreateGlFunction = GlRenderer* (*)();
using DestroyGlFunction = void (*)(GlRenderer* renderer);

void doNothing() {}

// The library's file name lives in its image, which is unloaded after the probe, so the tracked
// record keeps a lasting copy.
void* allocateForLibrary(std::int32_t size, const char* file, std::int32_t line) {
    return trackedAllocFor(size, Video::libraryFileName(file), line);
}

// --- Module state: at most one library is loaded, and only inside Video::vOE ---

struct Probe {
    HMODULE library = nullptr;
    CreateGlFunction createGl = nullptr;
    DestroyGlFunction destroyGl = nullptr;
    GlRenderer* renderer = nullptr;
} probe;

template <class Function> Function entryPoint(const char* name) {
    // Through the generic function type: the exported one differs from FARPROC by design.
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(probe.library, name)));
}

char* trackedCopy(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    char* copy = NEW char[size];
    std::memcpy(copy, text, size);
    return copy;
}

// Asks the created renderer whether it runs here and, if so, what it is.
bool askRenderer(char*& description, std::int32_t& majorVersion, std::int32_t& minorVersion,
                 std::int32_t& preference) {
    GlRenderer* renderer = probe.renderer;
    if (renderer == nullptr || renderer->table->detect(renderer, 0) != 1) {
        return false;
    }
    RendererDescription described{};
    renderer->table->describe(renderer, &described);
    // A library that names itself with no text cannot be listed or chosen.
    if (described.text == nullptr) {
        return false;
    }
    description = trackedCopy(described.text);
    majorVersion = described.majorVersion;
    minorVersion = described.minorVersion;
    preference = described.preference;
    return true;
}

} // namespace

void Video::reset() {
    head = nullptr;
    probe = Probe{};
}

bool Video::vOE(const char* libraryPath, char*& description, std::int32_t& majorVersion,
                std::int32_t& minorVersion, std::int32_t& preference) {
    probe.library = LoadLibraryA(libraryPath);
    if (probe.library == nullptr) {
        return false;
    }
    probe.createGl = entryPoint<CreateGlFunction>("CreateGl");
    if (probe.createGl == nullptr) {
        fatal("(VID (3)) Video::vOE create failed '%s'", libraryPath);
    }
    probe.destroyGl = entryPoint<DestroyGlFunction>("DestroyGl");
    if (probe.destroyGl == nullptr) {
        fatal("(VID (4)) Video::vOE destroy failed '%s'", libraryPath);
    }
    const auto initGl = entryPoint<InitGlFunction>("InitGl");
    if (initGl == nullptr) {
        fatal("(VID (5)) Video::vOE init failed '%s'", libraryPath);
    }

    HostServices services{};
    services.allocate = allocateForLibrary;
    services.release = trackedRelease;
    services.fatalReport = fatal;
    services.nothing[0] = doNothing;
    services.nothing[1] = doNothing;
    initGl(&services);

    probe.renderer = probe.createGl();
    const bool usable = askRenderer(description, majorVersion, minorVersion, preference);
    probe.destroyGl(probe.renderer);

    FreeLibrary(probe.library);
    probe = Probe{};
    return usable;
}
