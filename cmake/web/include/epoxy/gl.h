#pragma once
// The web's GL is WebGL 2, which is OpenGL ES 3.0: the drawing code's one include of GL
// resolves to its headers, which Emscripten binds without a loader.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
