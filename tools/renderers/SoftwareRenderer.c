/* gl_6.dll: the software renderer of the sample product, which runs on every machine. */
#include "GlLibrary.h"

#include <stddef.h>

typedef struct SoftwareRenderer {
    GlRenderer base;
    int32_t frames;
} SoftwareRenderer;

static HostServices* host;

static void __thiscall unusedSlot(GlRenderer* self) {
    (void)self;
}

static void __thiscall describe(GlRenderer* self, RendererDescription* description) {
    (void)self;
    /* The same renderer the launcher records before any choice was made. */
    description->text = "Software";
    description->majorVersion = 1;
    description->minorVersion = 0;
    description->preference = 0;
}

static uint8_t __thiscall detect(GlRenderer* self, int32_t argument) {
    (void)self;
    (void)argument;
    return 1;
}

static const GlRendererTable softwareTable = {unusedSlot, describe, detect};

void __cdecl InitGl(HostServices* services) {
    host = services;
}

GlRenderer* __cdecl CreateGl(void) {
    if (host == NULL) {
        return NULL;
    }
    SoftwareRenderer* renderer = host->allocate(sizeof *renderer, "SoftwareRenderer.c", __LINE__);
    renderer->base.table = &softwareTable;
    renderer->frames = 0;
    return &renderer->base;
}

void __cdecl DestroyGl(GlRenderer* renderer) {
    if (renderer != NULL && host != NULL) {
        host->release(renderer);
    }
}
