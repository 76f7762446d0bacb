// What every fuzz target shares: a quiet log and a private scratch folder for the files an input becomes.
#pragma once

#include "platform/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace vt::fuzz {

// Silences the log and forgets what earlier inputs wrote to it.
inline void quiet() {
    Log::setEcho(false);
    Log::clearCapture();
}

// A folder of this process's own, made once.
inline const std::string& scratch() {
    static const std::string dir = [] {
        std::string p = (std::filesystem::temp_directory_path() / "vt-fuzz-XXXXXX").string();
        return std::string(mkdtemp(p.data()));
    }();
    return dir;
}

// Writes the input as the file at `path`.
inline void writeInput(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace vt::fuzz
