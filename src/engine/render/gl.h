#pragma once
// The OpenGL API the renderer draws with: GL 3.3 core loaded through libepoxy on the desktop,
// WebGL 2 (OpenGL ES 3.0) in the browser, where the functions are linked directly.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

// True for desktop OpenGL, false for OpenGL ES (the browser's WebGL 2, or an ES driver).
inline bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace engine::gl
