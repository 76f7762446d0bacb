// Fuzz target: any bytes as a mesh file, of the level kit or of a skinned character, must load or be refused
// with an error, never crash.
#include "FuzzSupport.h"
#include "platform/anim/SkinnedMesh.h"
#include "platform/core/Mesh.h"
#include "platform/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quiet();
    vt::MeshData mesh;
    std::string error;
    if (vt::parseMesh(std::string(vt::fuzz::text(data, size)), mesh, error)) mesh.triangleCount();

    static const bool rooted = (vt::Assets::setRoot(vt::fuzz::scratch()), true);
    (void)rooted;
    // Skinned meshes are cached by path for the life of the process, so each input gets a name of its own.
    static uint64_t serial = 0;
    const std::string name = "m" + std::to_string(serial++) + ".mesh.json";
    vt::fuzz::writeInput(vt::Assets::path(name), data, size);
    try {
        vt::SkinnedMesh::load(name);
    } catch (const vt::LoadError&) {
    }
    std::filesystem::remove(vt::Assets::path(name));
    return 0;
}
