// Storage and loading of the renderer's OpenGL entry points.
#include "Gl.h"

#include "platform/core/Log.h"

namespace vt::gl {

// Expands the shared function list into one pointer per entry, each null until load() fills it.
#define VT_GL_DEFINE(type, name) type name = nullptr;
VT_GL_FUNCTIONS(VT_GL_DEFINE)
#undef VT_GL_DEFINE

bool load(ProcLoader loader) {
// The variable's own name is the string looked up, so it must match the OpenGL name. Loading stops
// at the first missing function, leaving later pointers unfilled.
#define VT_GL_LOAD(type, name)                                                                               \
    name = reinterpret_cast<type>(loader(#name));                                                            \
    if (!name) {                                                                                             \
        Log::write("Render: OpenGL function " #name " is missing");                                          \
        return false;                                                                                        \
    }
    VT_GL_FUNCTIONS(VT_GL_LOAD)
#undef VT_GL_LOAD
    return true;
}

} // namespace vt::gl
