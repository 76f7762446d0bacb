// Reads shader bodies and puts the dialect's version and precision lines in front of them.
#include "Shaders.h"

#include "platform/core/Files.h"
#include "platform/core/World.h"

#include <algorithm>
#include <sstream>

namespace vt {

// Builds GLSL source text from the shader files and lists the files it can come from. The list is
// made on the first call and kept; kShaderPrograms names six stages, but mesh.vert serves two
// programs, so five names come out.
const std::vector<std::string>& shaderFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        for (const ShaderProgramFiles& p : kShaderPrograms)
            for (const char* stage : {p.vertex, p.fragment})
                if (std::find(out.begin(), out.end(), stage) == out.end()) out.emplace_back(stage);
        return out;
    }();
    return files;
}

std::string shaderSource(const std::string& file, ShaderDialect dialect, std::string& error) {
    std::string body;
    if (!readFile(Assets::path("shaders/" + file), body, error, kMaxSettingsFileBytes)) {
        error = "cannot read shaders/" + file + " (" + error + ")";
        return {};
    }
    std::ostringstream text;
    text << (dialect == ShaderDialect::Desktop
                 ? "#version 330 core\n"
                 : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                   "precision highp sampler2DShadow;\n")
         << "#define MAX_BONES " << kMaxBones << "\n#line 1\n"
         << body;
    return text.str();
}

} // namespace vt
