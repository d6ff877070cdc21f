// What OpenGL allows for the raster textures: the largest texture edge and the pixel format of
// a tile.
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <atomic>
#include <dlfcn.h>

#include "raster_levels.h"

namespace {

std::atomic<int> maxTextureSizeOverride{0};

using CurrentContextFn = void* (*)();
using GetIntegervFn = void (*)(GLenum, GLint*);
using GetProcAddressFn = void* (*)(const char*);

// A context made current outside Qt (a host view, an offscreen test context). Only libraries the
// process has already loaded are asked; none is loaded here.
bool ForeignContextCurrent() {
    for (const char* name : {"glXGetCurrentContext", "eglGetCurrentContext", "OSMesaGetCurrentContext"}) {
        const auto current = reinterpret_cast<CurrentContextFn>(dlsym(RTLD_DEFAULT, name));
        if (current && current()) return true;
    }
    return false;
}

GetIntegervFn ForeignGetIntegerv() {
    if (auto f = reinterpret_cast<GetIntegervFn>(dlsym(RTLD_DEFAULT, "glGetIntegerv"))) return f;
    if (const auto lookup = reinterpret_cast<GetProcAddressFn>(dlsym(RTLD_DEFAULT, "eglGetProcAddress")))
        return reinterpret_cast<GetIntegervFn>(lookup("glGetIntegerv"));
    return nullptr;
}

}  // namespace

int GlCapabilities::MaxTextureSize() {
    if (const int fixed = maxTextureSizeOverride.load(); fixed > 0) return fixed;
    // Running alone there is often no context at all; asking GL then is undefined.
    GLint size = 0;
    if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
        context->functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    } else if (ForeignContextCurrent()) {
        if (const GetIntegervFn getIntegerv = ForeignGetIntegerv()) getIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    }
    return size > 0 ? static_cast<int>(size) : kDefaultMaxTextureSize;
}

void GlCapabilities::SetMaxTextureSizeOverride(int size) { maxTextureSizeOverride.store(size > 0 ? size : 0); }

unsigned GlPixelFormat(gfl::BitmapType type) {
    // By the library's type codes; palette images arrive as RGB and so upload as RGB.
    switch (static_cast<uint16_t>(type)) {
        case 1: return 0x1A00;    // GL_BITMAP
        case 2:                   // grey
        case 4: return 0x1909;    // colour map: GL_LUMINANCE
        case 16: return 0x1907;   // GL_RGB
        case 32: return 0x1908;   // GL_RGBA
        case 64: return 0x80E0;   // GL_BGR_EXT
        case 256: return 0x80E1;  // GL_BGRA_EXT
        default: return 0;
    }
}
