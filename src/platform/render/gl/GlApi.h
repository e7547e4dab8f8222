#pragma once

// The GL entry points: epoxy on the desktop (OpenGL 3.3 core, or ES 3 where that is all the
// driver has), the browser's WebGL 2 as OpenGL ES 3.0 in the web build.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
namespace platform {
inline bool GlIsDesktop() {
    return false;
}
}  // namespace platform
#else
#include <epoxy/gl.h>
namespace platform {
inline bool GlIsDesktop() {
    return epoxy_is_desktop_gl();
}
}  // namespace platform
#endif
