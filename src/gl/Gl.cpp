/*
 * Picks the GLSL version header for browser or desktop.
 */
#include "gl/Gl.h"

namespace gl {

const char* ShaderPreamble() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\n";
#else
    return "#version 330 core\n";
#endif
}

}  // namespace gl
