// Fuzz target: any bytes as a navigation bake file must be refused or loaded, never crash.
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Log::setEcho(false);
    vt::Log::clearCapture();
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "vt-navbake-fuzz-XXXXXX").string();
        return std::string(mkdtemp(p.data())) + "/level.navmesh";
    }();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Hash 0 and the hash the file claims both go through the checks.
    auto mesh = vt::NavMesh::load(path, 0);
    if (size >= 16) {
        uint64_t claimed = 0;
        std::memcpy(&claimed, data + 8, sizeof claimed);
        mesh = vt::NavMesh::load(path, claimed);
    }
    if (mesh) mesh->debugGeometry();
    return 0;
}
