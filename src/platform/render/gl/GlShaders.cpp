/*
 * Turns embedded shader text into linked GL programs. buildProgram compiles the vertex and the
 * fragment half through compile, which gets the complete text from shaderSource, and then links
 * the two. Failure travels as id 0, which GL never gives to a real shader or program, with the
 * reason in `error`; on success `error` keeps what it held. Compiling and linking need a current
 * GL context, the text functions do not.
 */
#include "platform/render/gl/GlShaders.h"

#include <epoxy/gl.h>

namespace cr {

namespace {

unsigned compile(GlDialect dialect, const std::string& fileName, std::string& error) {
    const std::string source = shaderSource(dialect, fileName);
    if (source.empty()) {
        error = "no shader " + fileName;
        return 0;
    }
    GLuint shader = glCreateShader(stageOf(fileName) == ShaderStage::Vertex ? GL_VERTEX_SHADER
                                                                            : GL_FRAGMENT_SHADER);
    const char* text = source.c_str();
    // The null length array makes GL read up to the terminating zero. GL copies the text, so
    // `source` may go once this returns.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = fileName + " (" + dialectName(dialect) + "): " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

const std::vector<std::string_view>& shaderPrograms() {
    static const std::vector<std::string_view> names = {"billboard", "lit", "quad", "shadow",
                                                        "sky"};
    return names;
}

ShaderStage stageOf(std::string_view fileName) {
    // Anything that does not end in ".vert" counts as a fragment shader, a misspelt ending
    // included.
    return fileName.ends_with(".vert") ? ShaderStage::Vertex : ShaderStage::Fragment;
}

const char* dialectName(GlDialect dialect) {
    return dialect == GlDialect::Desktop33 ? "OpenGL 3.3 core" : "OpenGL ES 3.0";
}

std::string shaderPrelude(GlDialect dialect) {
    if (dialect == GlDialect::Desktop33) {
        return "#version 330 core\n";
    }
    // Phones want every precision spelt out; the shadow sampler has no default at all.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

std::string shaderSource(GlDialect dialect, std::string_view fileName) {
    for (const ShaderFile& file : shaderFiles()) {
        if (file.name == fileName) {
            return shaderPrelude(dialect) + "#line 1\n" + std::string(file.body);
        }
    }
    return {};
}

unsigned buildProgram(GlDialect dialect, std::string_view name, std::string& error) {
    const std::string base(name);
    GLuint vertex = compile(dialect, base + ".vert", error);
    if (vertex == 0) {
        return 0;
    }
    GLuint fragment = compile(dialect, base + ".frag", error);
    if (fragment == 0) {
        // No program holds the vertex shader yet, so it would leak without this.
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go when the program does, so both
    // exits below have just the program to care for.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = "program " + base + " (" + dialectName(dialect) + "): " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace cr
