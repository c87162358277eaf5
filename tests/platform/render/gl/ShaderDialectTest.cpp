// Every shader compiles for the desktop and for phones, checked by the reference compiler
// exactly as the game assembles it (version line, precision lines, `#line 1`, body).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/render/gl/GlShaders.h"

extern char** environ;

namespace cr {
namespace {

struct Checked {
    int status = -1;
    std::string output;
};

// Runs the compiler with the source on its standard input; no shell is involved.
Checked validate(const std::string& source, ShaderStage stage) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::string program = CR_GLSLANG;
    std::string flag = "-S", stageName = stage == ShaderStage::Vertex ? "vert" : "frag";
    std::string fromInput = "--stdin";
    char* argv[] = {program.data(), fromInput.data(), flag.data(), stageName.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    Checked result;
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        result.output = "cannot run " + program;
        return result;
    }
    // Shaders are small: the pipe takes the whole source before the compiler answers.
    const char* text = source.data();
    std::size_t left = source.size();
    while (left > 0) {
        const ssize_t n = write(in[1], text, left);
        if (n <= 0) {
            break;
        }
        text += n;
        left -= static_cast<std::size_t>(n);
    }
    close(in[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(ShaderDialects, EveryShaderCompilesForDesktopAndPhones) {
    if (std::string(CR_GLSLANG).empty()) {
        GTEST_SKIP() << "glslangValidator was not found when the build was configured "
                        "(Debian package glslang-tools)";
    }
    ASSERT_FALSE(shaderFiles().empty());
    for (std::string_view program : shaderPrograms()) {
        for (const char* stage : {".vert", ".frag"}) {
            const std::string name = std::string(program) + stage;
            for (GlDialect dialect : {GlDialect::Desktop33, GlDialect::Es30}) {
                const std::string source = shaderSource(dialect, name);
                ASSERT_FALSE(source.empty()) << name << " is missing";
                const Checked checked = validate(source, stageOf(name));
                EXPECT_EQ(checked.status, 0) << name << " for " << dialectName(dialect) << ":\n"
                                             << checked.output;
            }
        }
    }
}

TEST(ShaderDialects, ABrokenShaderIsCaught) {
    if (std::string(CR_GLSLANG).empty()) {
        GTEST_SKIP() << "glslangValidator was not found when the build was configured";
    }
    // The phone dialect has no default float precision in fragment shaders: without the
    // prelude this must fail, which shows the check really reads the source.
    const Checked checked =
        validate("#version 300 es\n#line 1\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n",
                 ShaderStage::Fragment);
    EXPECT_NE(checked.status, 0);
}

}  // namespace
}  // namespace cr
