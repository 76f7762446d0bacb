// Sound assets: a clip is the decoded samples of one wave or Ogg Vorbis file, shared by every source that
// plays it. Scene data names a clip by its path under the asset folder.
#pragma once

#include "platform/core/Registry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vt {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // The clip at `assetPath` under the asset folder, decoded once and then shared. A file that is missing or
    // cannot be decoded gives a silent clip of no length and one log line naming the file.
    static AudioClipPtr load(const std::string& assetPath);
    // Decodes a file anywhere on disk (a capture, a tool's output), uncached, under the same rules.
    static AudioClipPtr decodeFile(const std::string& filePath, std::string name);
    // A clip made from interleaved 16-bit frames.
    static AudioClipPtr fromSamples(std::string name, int frequency, int channels,
                                    std::vector<int16_t> samples);

    // The asset path it was loaded from.
    const std::string& name() const { return name_; }
    // Seconds at pitch 1.
    float length() const;
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    size_t frameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    const std::vector<int16_t>& samples() const { return samples_; }
    // False for the stand-in of a file that could not be loaded.
    bool loaded() const { return loaded_; }

private:
    std::string name_;
    int frequency_ = 22050;
    int channels_ = 1;
    std::vector<int16_t> samples_;
    bool loaded_ = false;
};

// A clip field is written as its asset path, or null.
void readValue(const Data& d, AudioClipPtr& v, ReadContext& c);
void writeValue(DataOut o, const AudioClipPtr& v, WriteContext& c);

} // namespace vt
