// Shader sources: one body per stage under assets/shaders, compiled for desktop GL 3.3 core or for
// OpenGL ES 3.00 by the header put in front of it.
#pragma once

#include "platform/core/Mesh.h"

#include <string>
#include <vector>

namespace vt {

enum class ShaderDialect { Desktop, Mobile };

// A program's two stages, as names under assets/shaders.
struct ShaderProgramFiles {
    const char* vertex;
    const char* fragment;
};

// The programs the renderer links: lit meshes, the shadow map's depth pass, and sprites (particles, trails,
// the interface overlay).
inline constexpr ShaderProgramFiles kLitProgram{"mesh.vert", "lit.frag"};
inline constexpr ShaderProgramFiles kDepthProgram{"mesh.vert", "depth.frag"};
inline constexpr ShaderProgramFiles kSpriteProgram{"sprite.vert", "sprite.frag"};
inline constexpr ShaderProgramFiles kShaderPrograms[] = {kLitProgram, kDepthProgram, kSpriteProgram};

// Every stage file of those programs, each once.
const std::vector<std::string>& shaderFiles();
// The file's text with the dialect's header in front; empty, with `error` set, when it cannot be read.
std::string shaderSource(const std::string& file, ShaderDialect dialect, std::string& error);

} // namespace vt
