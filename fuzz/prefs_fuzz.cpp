// Fuzz target: any bytes as the preferences database must give defaults or values, never a crash.
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Log::setEcho(false);
    vt::Log::clearCapture();
    static const std::string dir = [] {
        std::string p = (std::filesystem::temp_directory_path() / "vt-prefs-fuzz-XXXXXX").string();
        return std::string(mkdtemp(p.data()));
    }();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = dir + "/prefs.sqlite";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    vt::PrefsStore store(path);
    store.getInt("coinsInHand", 0);
    store.setInt("coinsInHand", 5);
    store.save();
    return 0;
}
