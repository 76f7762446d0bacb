// Every shader must build both for desktop GL 3.3 core and for OpenGL ES 3.00 on phones; the reference
// compiler checks both, so a desktop-only construct is caught here rather than on a device.
#include "common/TempDir.h"
#include "platform/render/Shaders.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

using namespace vt;

namespace {

// Runs the validator on one file with an argument vector; returns its exit status and output.
int validate(const std::string& file, const std::string& log, std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string prog = "glslangValidator";
    std::vector<char*> argv{prog.data(), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        output = "cannot start glslangValidator";
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    output = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Shaders, EveryStageCompilesForDesktopAndMobile) {
    test::TempDir dir;
    ASSERT_FALSE(shaderFiles().empty());
    for (ShaderDialect dialect : {ShaderDialect::Desktop, ShaderDialect::Mobile}) {
        for (const std::string& name : shaderFiles()) {
            std::string error;
            std::string source = shaderSource(name, dialect, error);
            ASSERT_FALSE(source.empty()) << error;
            // The validator picks the stage from the file's extension.
            std::string file = dir.file(name);
            std::ofstream(file) << source;
            std::string output;
            EXPECT_EQ(validate(file, dir.file("log.txt"), output), 0)
                << name << (dialect == ShaderDialect::Desktop ? " (GLSL 3.30)" : " (GLSL ES 3.00)") << "\n"
                << output;
        }
    }
}

TEST(Shaders, AMissingFileSaysWhich) {
    std::string error;
    EXPECT_TRUE(shaderSource("nothing.frag", ShaderDialect::Desktop, error).empty());
    EXPECT_NE(error.find("nothing.frag"), std::string::npos);
}

} // namespace
