// A temporary folder for a test's own assets and user data, removed when the test ends.
#pragma once

#include "platform/core/Os.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace vt::test {

class TempDir {
public:
    TempDir() : path_(makeTempFolder("vt-test-")) {}
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& rel) const { return path_ + "/" + rel; }
    // Writes `text` to `rel`, making folders on the way.
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(file(rel)).parent_path());
        std::ofstream(file(rel)) << text;
    }

private:
    std::string path_;
};

} // namespace vt::test
