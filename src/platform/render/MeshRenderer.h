// Draws a rigid mesh at its object's placement; objects with the same mesh and material share a draw call.
#pragma once

#include "Renderer.h"

namespace vt {

class MeshRenderer : public Renderer {};

} // namespace vt
