// Shader sources: one body per stage under assets/shaders, compiled for desktop GL 3.3 core or for
// OpenGL ES 3.00 by the header put in front of it.
#pragma once

#include "platform/core/Mesh.h"

#include <string>
#include <vector>

namespace vt {

enum class ShaderDialect { Desktop, Mobile };

// The stage files the renderer uses, as names under assets/shaders.
const std::vector<std::string>& shaderFiles();
// The file's text with the dialect's header in front; empty, with `error` set, when it cannot be read.
std::string shaderSource(const std::string& file, ShaderDialect dialect, std::string& error);

} // namespace vt
