// What the renderer asks of the interface: the quads to draw over the 3D view this frame. The interface
// system implements it; the renderer finds it among the world's systems.
#pragma once

#include "DrawList.h"

namespace vt {

class DrawListSource {
public:
    virtual ~DrawListSource() = default;
    // Filled during System::beforeRender; read during System::render of the same frame.
    virtual const DrawList& drawList() const = 0;
};

} // namespace vt
