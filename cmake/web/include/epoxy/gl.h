#pragma once
// The web's GL is WebGL 2, which is OpenGL ES 3.0: the drawing code's one include of GL
// resolves to its headers, which Emscripten binds without a loader.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstring>

// The loader's extension query, from the context's own list (Emscripten turns on every
// extension the browser offers and names them as GL does).
inline bool epoxy_has_gl_extension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* found =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (found != nullptr && std::strcmp(found, name) == 0) {
            return true;
        }
    }
    return false;
}
