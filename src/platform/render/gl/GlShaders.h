#pragma once
// The shader sources and the two dialects they are compiled in. Every shader is one body
// under shaders/; the version line (and, for phones, the precision lines) is put in front at
// start-up, followed by `#line 1` so that compiler messages point into the body.
#include <string>
#include <string_view>
#include <vector>

namespace cr {

enum class GlDialect { Desktop33, Es30 };
enum class ShaderStage { Vertex, Fragment };

struct ShaderFile {
    std::string_view name;  // "lit.vert"
    std::string_view body;
};

// Every file under shaders/, embedded at build time.
const std::vector<ShaderFile>& shaderFiles();

// The programs the backend and the painter link, each from name.vert and name.frag.
const std::vector<std::string_view>& shaderPrograms();

ShaderStage stageOf(std::string_view fileName);
std::string shaderPrelude(GlDialect dialect);
// Prelude, `#line 1`, body; empty when there is no such file.
std::string shaderSource(GlDialect dialect, std::string_view fileName);
const char* dialectName(GlDialect dialect);

// Compiles and links name.vert + name.frag in the current context; 0 with `error` set (the
// compiler's log, naming the file) when that fails.
unsigned buildProgram(GlDialect dialect, std::string_view name, std::string& error);

}  // namespace cr
