#pragma once

// OpenGL 3.3 core in the window, WebGL 2 (OpenGL ES 3.0) in the browser: the renderer uses only what
// both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace gl {

// The first lines of every shader: GLSL 3.30 core, or GLSL ES 3.00 with its precisions.
const char* ShaderPreamble();

}  // namespace gl
