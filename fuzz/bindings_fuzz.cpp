// Fuzz target: any bytes as the player's key-bindings file must give bindings (the defaults at worst), never
// a crash.
#include "FuzzSupport.h"
#include "platform/input/KeyBindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quiet();
    static const std::string path = vt::fuzz::scratch() + "/input.json";
    vt::fuzz::writeInput(path, data, size);
    vt::KeyBindings b = vt::KeyBindings::load(path);
    // Whatever was loaded must save and load back the same.
    if (b.save(path + ".out") && !(vt::KeyBindings::load(path + ".out") == b)) __builtin_trap();
    return 0;
}
