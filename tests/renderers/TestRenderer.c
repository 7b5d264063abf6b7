/* A renderer library for the tests: behaves as its settings file says and records every call.
 *
 * The library at <dir>\gl_N.dll reads <dir>\gl_N.cfg (lines "key=value"; every key optional):
 *   detect=<byte>         what detect answers (default 1, usable)
 *   create=0              CreateGl returns null
 *   description=<text>    the description (default "Test renderer"); "description=(null)" hands
 *                         out no text at all
 *   major=, minor=, preference=
 *   allocate=release      InitGl allocates through the host, DestroyGl releases the block
 *   allocate=keep         InitGl allocates through the host and never releases the block
 *   fatal=1               InitGl calls the host's fatal service
 * and appends one line per call to <dir>\renderers.log: "<file name> <event>".
 * Built without one of the exports (WITHOUT_CREATE_GL, WITHOUT_DESTROY_GL, WITHOUT_INIT_GL) it
 * stands for a damaged library. */
#include "GlLibrary.h"

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define TEXT_CAPACITY 600

typedef struct Settings {
    int detectAnswer;
    int create;
    int nullDescription;
    char description[TEXT_CAPACITY];
    int32_t majorVersion;
    int32_t minorVersion;
    int32_t preference;
    char allocate[16];
    int callFatal;
} Settings;

static char modulePath[MAX_PATH];
static char moduleName[MAX_PATH];
static char logPath[MAX_PATH];
static Settings settings = {1, 1, 0, "Test renderer", 0, 0, 0, "", 0};
static HostServices* host;
static GlRenderer renderer;
static void* hostBlock;

static void record(const char* format, ...) {
    char line[TEXT_CAPACITY + 64];
    int length = snprintf(line, sizeof line, "%s ", moduleName);
    va_list args;
    va_start(args, format);
    length += vsnprintf(line + length, sizeof line - (size_t)length - 1, format, args);
    va_end(args);
    if (length > (int)sizeof line - 2) {
        length = (int)sizeof line - 2;
    }
    line[length++] = '\n';
    HANDLE log = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (log != INVALID_HANDLE_VALUE) {
        DWORD written;
        WriteFile(log, line, (DWORD)length, &written, NULL);
        CloseHandle(log);
    }
}

static void applySetting(const char* key, const char* value) {
    if (strcmp(key, "detect") == 0) {
        settings.detectAnswer = atoi(value);
    } else if (strcmp(key, "create") == 0) {
        settings.create = atoi(value);
    } else if (strcmp(key, "description") == 0) {
        settings.nullDescription = strcmp(value, "(null)") == 0;
        snprintf(settings.description, sizeof settings.description, "%s", value);
    } else if (strcmp(key, "major") == 0) {
        settings.majorVersion = atoi(value);
    } else if (strcmp(key, "minor") == 0) {
        settings.minorVersion = atoi(value);
    } else if (strcmp(key, "preference") == 0) {
        settings.preference = atoi(value);
    } else if (strcmp(key, "allocate") == 0) {
        snprintf(settings.allocate, sizeof settings.allocate, "%s", value);
    } else if (strcmp(key, "fatal") == 0) {
        settings.callFatal = atoi(value);
    }
}

/* Names this copy after its own file and reads the settings beside it. */
static void startUp(HINSTANCE module) {
    DWORD length = GetModuleFileNameA(module, modulePath, sizeof modulePath);
    if (length <= 4 || length >= sizeof modulePath) {
        return;
    }
    const char* name = strrchr(modulePath, '\\');
    name = name != NULL ? name + 1 : modulePath;
    snprintf(moduleName, sizeof moduleName, "%s", name);
    const size_t directoryLength = (size_t)(name - modulePath);
    snprintf(logPath, sizeof logPath, "%.*srenderers.log", (int)directoryLength, modulePath);

    char settingsPath[MAX_PATH];
    snprintf(settingsPath, sizeof settingsPath, "%.*s.cfg", (int)(length - 4), modulePath);
    FILE* file = fopen(settingsPath, "r");
    if (file == NULL) {
        return;
    }
    char line[TEXT_CAPACITY + 32];
    while (fgets(line, sizeof line, file) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        char* equals = strchr(line, '=');
        if (equals != NULL) {
            *equals = '\0';
            applySetting(line, equals + 1);
        }
    }
    fclose(file);
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        startUp(module);
    } else if (reason == DLL_PROCESS_DETACH) {
        record("unloaded");
    }
    return TRUE;
}

static const char* selfCheck(const GlRenderer* self) {
    return self == &renderer ? "ok" : "wrong";
}

static void __thiscall unusedSlot(GlRenderer* self) {
    record("slot0 self=%s", selfCheck(self));
}

static void __thiscall describe(GlRenderer* self, RendererDescription* description) {
    record("describe self=%s", selfCheck(self));
    description->text = settings.nullDescription ? NULL : settings.description;
    description->majorVersion = settings.majorVersion;
    description->minorVersion = settings.minorVersion;
    description->preference = settings.preference;
}

static uint8_t __thiscall detect(GlRenderer* self, int32_t argument) {
    record("detect self=%s argument=%ld", selfCheck(self), (long)argument);
    return (uint8_t)settings.detectAnswer;
}

static const GlRendererTable testTable = {unusedSlot, describe, detect};
static GlRenderer renderer = {&testTable};

#ifndef WITHOUT_INIT_GL
/* The host's record: five services given, the rest zero. */
static int servicesWellFormed(const HostServices* services) {
    if (services == NULL || services->allocate == NULL || services->release == NULL ||
        services->fatal == NULL || services->nothing[0] == NULL || services->nothing[1] == NULL) {
        return 0;
    }
    for (int i = 0; i < HOST_SERVICE_FIELDS - HOST_SERVICES_GIVEN; ++i) {
        if (services->unused[i] != NULL) {
            return 0;
        }
    }
    return 1;
}

void __cdecl InitGl(HostServices* services) {
    const int wellFormed = servicesWellFormed(services);
    record("InitGl services=%s", wellFormed ? "ok" : "bad");
    if (!wellFormed) {
        return;
    }
    host = services;
    host->nothing[0]();
    host->nothing[1]();
    if (settings.allocate[0] != '\0') {
        hostBlock = host->allocate(24, "TestRenderer.c", 4242);
        memset(hostBlock, 0x5A, 24);
        record("allocated %lx", (unsigned long)(uintptr_t)hostBlock);
    }
    if (settings.callFatal) {
        host->fatal("test renderer %s gave up (%d)", moduleName, 7);
    }
}
#endif

#ifndef WITHOUT_CREATE_GL
GlRenderer* __cdecl CreateGl(void) {
    if (!settings.create) {
        record("CreateGl null");
        return NULL;
    }
    record("CreateGl object");
    return &renderer;
}
#endif

#ifndef WITHOUT_DESTROY_GL
void __cdecl DestroyGl(GlRenderer* object) {
    record("DestroyGl %s", object == NULL ? "null" : selfCheck(object));
    if (hostBlock != NULL && strcmp(settings.allocate, "release") == 0) {
        host->release(hostBlock);
        hostBlock = NULL;
        record("released");
    }
}
#endif
