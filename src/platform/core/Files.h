// Whole-file reads for everything the game loads from its assets and the user data folder: one read in one
// go, refused with a clear reason for what is not a regular file or is larger than the caller can use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

// Sizes past which a file cannot be one of ours: settings and scripts are a few kilobytes, scenes and meshes
// at most a few megabytes, sound and video files tens of megabytes.
inline constexpr size_t kMaxSettingsFileBytes = size_t{1} << 20;
inline constexpr size_t kMaxDataFileBytes = size_t{64} << 20;
inline constexpr size_t kMaxMediaFileBytes = size_t{256} << 20;

// Reads the whole file into `out`. False with `error` set ("no such file", "not a regular file", "larger
// than N bytes", "read failed") and `out` left empty otherwise. Symbolic links are followed: what counts is
// the file they lead to.
bool readFile(const std::string& path, std::string& out, std::string& error,
              size_t maxBytes = kMaxDataFileBytes);
bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
              size_t maxBytes = kMaxDataFileBytes);

// Writes `bytes` as the whole file, making its folder if needed. The bytes go to a file beside it that is
// then renamed over it, so that a crash mid-write never leaves half a file under the real name. False with
// `error` set when the disk refuses; the old file is then untouched.
bool writeFile(const std::string& path, const std::string& bytes, std::string& error);

} // namespace vt
