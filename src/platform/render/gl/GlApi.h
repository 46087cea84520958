#pragma once
// The OpenGL entry points the backend draws with: libepoxy's loader on desktop, the
// browser's WebGL 2 (the OpenGL ES 3.0 subset) on the web. Included by GL .cpp files only.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace hg::gl {

// Whether the current context is desktop OpenGL (else OpenGL ES or WebGL 2).
inline bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

// The current context's version as major * 10 + minor (33 for OpenGL 3.3).
inline int ContextVersion() {
#ifdef __EMSCRIPTEN__
    return 30;
#else
    return epoxy_gl_version();
#endif
}

}  // namespace hg::gl
