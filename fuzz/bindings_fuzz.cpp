// Fuzz target: any bytes as the player's key-bindings file must give bindings (the defaults at worst), never
// a crash.
#include "platform/core/Log.h"
#include "platform/input/KeyBindings.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Log::setEcho(false);
    vt::Log::clearCapture();
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "vt-bindings-fuzz-XXXXXX").string();
        return std::string(mkdtemp(p.data())) + "/input.json";
    }();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    vt::KeyBindings b = vt::KeyBindings::load(path);
    // Whatever was loaded must save and load back the same.
    if (b.save(path + ".out") && !(vt::KeyBindings::load(path + ".out") == b)) __builtin_trap();
    return 0;
}
