/*
 * Draws caller-supplied triangles through one shader program, one vertex array and one streaming
 * buffer. The constructor builds these once, and each draw refills the buffer and issues a single
 * call. A failed build leaves `program_` at 0, which turns every later draw into a no-op, and GL
 * ignores the zero names in the destructor. `multiply` is independent of that state and serves
 * matrix products elsewhere.
 */
#include "platform/render/gl/GlQuads.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

namespace cr {

Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                // Element (row, column) lives at `column * 4 + row`: row 1 of column 2 is m[9],
                // summed from a's row 1 and b's column 2.
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            }
            out.m[column * 4 + row] = sum;
        }
    }
    return out;
}

GlQuads::GlQuads(GlDialect dialect, std::string& error) {
    program_ = buildProgram(dialect, "quad", error);
    if (program_ == 0) {
        return;
    }
    glUseProgram(program_);
    // The sampler reads unit 0, the unit `draw` binds its texture to. glUniform acts on the
    // current program, hence glUseProgram first.
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    transformAt_ = glGetUniformLocation(program_, "uTransform");
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(0);
    // The pointer call records the buffer bound at that moment in the vertex array, so `buffer_`
    // must already be bound here.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    glBindVertexArray(0);
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlQuads::~GlQuads() {
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
}

void GlQuads::draw(const std::vector<QuadVertex>& vertices, unsigned texture,
                   const Mat4& transform) {
    if (program_ == 0 || vertices.empty()) {
        return;
    }
    glUseProgram(program_);
    glUniformMatrix4fv(transformAt_, 1, GL_FALSE, transform.m.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : white_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Orphaned each time, so the driver need not wait for the last draw to finish with it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
}

}  // namespace cr
