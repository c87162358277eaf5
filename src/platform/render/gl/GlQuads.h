#pragma once
// Textured, tinted triangles through the quad program: what the canvas painter and world
// texts are made of. Vertices are gathered by the caller and drawn in one call.
#include <array>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Matrix.h"
#include "platform/render/gl/GlShaders.h"

namespace cr {

struct QuadVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

class GlQuads {
public:
    GlQuads(GlDialect dialect, std::string& error);
    GlQuads(const GlQuads&) = delete;
    GlQuads& operator=(const GlQuads&) = delete;
    ~GlQuads();

    bool ok() const { return program_ != 0; }
    // One draw call of `vertices` as triangles (three corners each) with the texture bound.
    void draw(const std::vector<QuadVertex>& vertices, unsigned texture, const Mat4& transform);
    // A 1x1 white texture, for flat colours.
    unsigned white() const { return white_; }

private:
    unsigned program_ = 0;
    unsigned vertexArray_ = 0;
    unsigned buffer_ = 0;
    unsigned white_ = 0;
    int transformAt_ = -1;
};

// Column-major product a * b, for the few matrices the backend combines itself.
Mat4 multiply(const Mat4& a, const Mat4& b);

}  // namespace cr
