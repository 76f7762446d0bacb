// Fuzz target: any bytes as a navigation bake file must be refused or loaded, never crash.
#include "FuzzSupport.h"
#include "platform/nav/NavMesh.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quiet();
    static const std::string path = vt::fuzz::scratch() + "/level.navmesh";
    vt::fuzz::writeInput(path, data, size);
    // Hash 0 and the hash the file claims both go through the checks.
    auto mesh = vt::NavMesh::load(path, 0);
    if (size >= 16) {
        uint64_t claimed = 0;
        std::memcpy(&claimed, data + 8, sizeof claimed);
        mesh = vt::NavMesh::load(path, claimed);
    }
    if (mesh) {
        mesh->debugGeometry();
        mesh->pathLength({0, 0, 0}, {5, 0, 5});
    }
    return 0;
}
