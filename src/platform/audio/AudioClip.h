// Sound assets: a clip is one wave or Ogg Vorbis file, shared by every source that plays it. Wave clips are
// decoded once; Ogg Vorbis clips (the music, the voices) keep the file as it is and are decoded while they
// play, a little ahead of the sound, by one AudioStream per playing source. Scene data names a clip by its
// path under the asset folder.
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
    // The clip at `assetPath` under the asset folder, read once and then shared through the asset cache. A
    // file that is missing or cannot be decoded gives a silent clip of no length and one log line naming it.
    static AudioClipPtr load(const std::string& assetPath);
    // A file anywhere on disk (a capture, a tool's output) with every sample decoded, uncached, under the
    // same rules.
    static AudioClipPtr decodeFile(const std::string& filePath, std::string name);
    // A clip made from a file image: an Ogg Vorbis image stays encoded unless `decodeAll`.
    static AudioClipPtr fromFile(std::string name, std::string bytes, bool decodeAll);
    // A clip made from interleaved 16-bit frames.
    static AudioClipPtr fromSamples(std::string name, int frequency, int channels,
                                    std::vector<int16_t> samples);

    // The asset path it was loaded from.
    const std::string& name() const { return name_; }
    // Seconds at pitch 1.
    float length() const;
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    size_t frameCount() const { return frames_; }
    // Decoded frames, interleaved; empty for a streamed clip.
    const std::vector<int16_t>& samples() const { return samples_; }
    // True when the clip is decoded while it plays rather than held as samples.
    bool streamed() const { return !encoded_.empty(); }
    // False for the stand-in of a file that could not be loaded.
    bool loaded() const { return loaded_; }

private:
    friend class AudioStream;
    static AudioClipPtr silent(std::string name, const std::string& error);
    std::string name_;
    int frequency_ = 22050;
    int channels_ = 1;
    size_t frames_ = 0;
    std::vector<int16_t> samples_;
    // The Ogg Vorbis file image of a streamed clip.
    std::string encoded_;
    bool loaded_ = false;
};

// Reads a clip's frames in order from its start, decoding a streamed clip as it goes. Each playing source
// has its own, so that one clip can sound on several sources at different places.
class AudioStream {
public:
    explicit AudioStream(AudioClipPtr clip);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Fills `out` with up to `frames` interleaved frames and returns how many it wrote: fewer only at the end
    // of the clip, 0 once it has ended. Damaged data ends the clip early, with one log line.
    size_t read(int16_t* out, size_t frames);
    // Back to the first frame.
    void rewind();
    const AudioClipPtr& clip() const { return clip_; }

private:
    friend class AudioClip;
    struct Vorbis;
    AudioClipPtr clip_;
    std::unique_ptr<Vorbis> vorbis_;
    size_t position_ = 0;
};

// A clip field is written as its asset path, or null.
void readValue(const Data& d, AudioClipPtr& v, ReadContext& c);
void writeValue(DataOut o, const AudioClipPtr& v, WriteContext& c);

} // namespace vt
