/* A renderer library's view of its host: three plain exports, a __thiscall table, the services. */
#ifndef GL_LIBRARY_H
#define GL_LIBRARY_H

#include <stdint.h>

typedef struct GlRenderer GlRenderer;

typedef struct RendererDescription {
    const char* text;
    int32_t majorVersion;
    int32_t minorVersion;
    int32_t preference;
} RendererDescription;

/* Written out by hand, as another compiler lays out a class's table: the host uses slots 1 and 2.
 */
typedef struct GlRendererTable {
    void(__thiscall* unused)(GlRenderer* self);
    void(__thiscall* describe)(GlRenderer* self, RendererDescription* description);
    uint8_t(__thiscall* detect)(GlRenderer* self, int32_t argument);
} GlRendererTable;

struct GlRenderer {
    const GlRendererTable* table;
};

#define HOST_SERVICE_FIELDS 18
#define HOST_SERVICES_GIVEN 5

typedef struct HostServices {
    void*(__cdecl* allocate)(int32_t size, const char* file, int32_t line);
    void(__cdecl* release)(void* pointer);
    void(__cdecl* fatal)(const char* format, ...);
    void(__cdecl* nothing[2])(void);
    void* unused[HOST_SERVICE_FIELDS - HOST_SERVICES_GIVEN];
} HostServices;

#define GL_EXPORT __declspec(dllexport)

GL_EXPORT void __cdecl InitGl(HostServices* services);
GL_EXPORT GlRenderer* __cdecl CreateGl(void);
GL_EXPORT void __cdecl DestroyGl(GlRenderer* renderer);

#endif
