// Fuzz target: any bytes as an animator controller file, whose clips are the game's own, must load or be
// refused with a LoadError, never crash.
#include "FuzzSupport.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quiet();
    // The scratch folder stands in for the asset folder, its "anim" leading to the real clips.
    static const bool rooted = [] {
        std::error_code ec;
        std::filesystem::create_directory_symlink(VT_DEFAULT_ASSET_ROOT "/anim",
                                                  vt::fuzz::scratch() + "/anim", ec);
        vt::Assets::setRoot(vt::fuzz::scratch());
        return true;
    }();
    (void)rooted;
    // Controllers are cached by path for the life of the process, so each input gets a name of its own.
    static uint64_t serial = 0;
    const std::string name = "c" + std::to_string(serial++) + ".controller.json";
    vt::fuzz::writeInput(vt::Assets::path(name), data, size);
    try {
        vt::AnimatorControllerPtr ctrl = vt::AnimatorController::load(name);
        for (const auto& p : ctrl->parameters()) ctrl->findParameter(p.name);
    } catch (const vt::LoadError&) {
    }
    std::filesystem::remove(vt::Assets::path(name));
    return 0;
}
