// Fuzz target: any bytes as an animation clip file must load or be refused with a LoadError, never crash.
#include "FuzzSupport.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quiet();
    // Clips are cached by path for the life of the process, so each input gets a name of its own.
    static uint64_t serial = 0;
    static const bool rooted = (vt::Assets::setRoot(vt::fuzz::scratch()), true);
    (void)rooted;
    const std::string name = "c" + std::to_string(serial++) + ".clip.json";
    vt::fuzz::writeInput(vt::Assets::path(name), data, size);
    try {
        // A loaded clip is played as the animator would: a few wraps of root motion, events and time.
        vt::AnimationClipPtr clip = vt::AnimationClip::load(name);
        const double span = clip->length() * 2.5;
        clip->rootDelta(0.1, span);
        int events = 0;
        clip->eventsBetween(0.0, span, [&](const vt::AnimationEvent&) { ++events; });
        clip->localTime(span);
    } catch (const vt::LoadError&) {
    }
    std::filesystem::remove(vt::Assets::path(name));
    return 0;
}
