// Every shader program must build both for desktop GL 3.3 core and for OpenGL ES 3.00 on phones; the
// reference compiler compiles and links what the renderer hands the driver, so a desktop-only construct or a
// mismatch between two stages is caught here rather than on a device.
#include "common/TempDir.h"
#include "platform/render/Shaders.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace vt;

namespace {

// Runs the validator on the files, linked as one program, with an argument vector; returns its exit
// status and output.
int validate(const std::vector<std::string>& files, const std::string& log, std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string prog = "glslangValidator";
    std::string link = "-l";
    std::vector<char*> argv{prog.data(), link.data()};
    for (const std::string& f : files) argv.push_back(const_cast<char*>(f.c_str()));
    argv.push_back(nullptr);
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

// The source the renderer compiles for one stage, written where the validator can read it; the validator
// picks the stage from the file's extension.
std::string writeStage(const test::TempDir& dir, const std::string& name, ShaderDialect dialect) {
    std::string error;
    std::string source = shaderSource(name, dialect, error);
    EXPECT_FALSE(source.empty()) << error;
    std::string file = dir.file(name);
    std::ofstream(file) << source;
    return file;
}

TEST(Shaders, EveryProgramCompilesAndLinksForDesktopAndMobile) {
    test::TempDir dir;
    for (ShaderDialect dialect : {ShaderDialect::Desktop, ShaderDialect::Mobile}) {
        for (const ShaderProgramFiles& program : kShaderPrograms) {
            std::vector<std::string> files{writeStage(dir, program.vertex, dialect),
                                           writeStage(dir, program.fragment, dialect)};
            std::string output;
            EXPECT_EQ(validate(files, dir.file("log.txt"), output), 0)
                << program.vertex << " + " << program.fragment
                << (dialect == ShaderDialect::Desktop ? " (GLSL 3.30 core)" : " (GLSL ES 3.00)") << "\n"
                << output;
        }
    }
}

// A stage file no program names would never be compiled, and so never checked.
TEST(Shaders, EveryFileInTheShaderFolderBelongsToAProgram) {
    std::set<std::string> onDisk;
    for (const auto& f : std::filesystem::directory_iterator(VT_SOURCE_DIR "/assets/shaders"))
        onDisk.insert(f.path().filename().string());
    EXPECT_EQ(onDisk, std::set<std::string>(shaderFiles().begin(), shaderFiles().end()));
}

TEST(Shaders, AMissingFileSaysWhich) {
    std::string error;
    EXPECT_TRUE(shaderSource("nothing.frag", ShaderDialect::Desktop, error).empty());
    EXPECT_NE(error.find("nothing.frag"), std::string::npos);
}

} // namespace
