#pragma once
// The OpenGL entry points: through libepoxy on the desktop (core 3.3 or ES 3.0, whichever the
// driver gives), straight from the GLES 3 headers in the browser (WebGL 2).
#if defined(LC_GL_ES3)
#include <GLES3/gl3.h>
namespace Engine::gl {
inline bool IsDesktop() { return false; }
inline int Version() { return 30; }
}  // namespace Engine::gl
#else
#include <epoxy/gl.h>
namespace Engine::gl {
inline bool IsDesktop() { return epoxy_is_desktop_gl(); }
inline int Version() { return epoxy_gl_version(); }
}  // namespace Engine::gl
#endif
