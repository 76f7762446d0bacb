// RIFF wave files: decoding the PCM and float layouts into 16-bit samples, and writing the 16-bit files that
// audio captures produce. Used only inside the audio service.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vt::wave {

struct Pcm {
    int sampleRate = 0;
    int channels = 0;
    // Interleaved frames.
    std::vector<int16_t> samples;
};

// A float sample in [-1, 1] as 16 bits, clipped.
int16_t toSample(float f);

// Decodes a whole file image; on failure returns false and says why in `error`.
bool decode(std::string_view bytes, Pcm& out, std::string& error);

// Streams 16-bit frames into a file whose header is completed when it is closed.
class Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool open(const std::string& path, int sampleRate, int channels);
    void write(const int16_t* samples, size_t count);
    // Fills in the sizes; the file is complete and readable afterwards.
    void close();
    bool isOpen() const { return file_ != nullptr; }
    uint64_t framesWritten() const { return samplesWritten_ / static_cast<uint64_t>(channels_); }

private:
    std::FILE* file_ = nullptr;
    int channels_ = 1;
    uint64_t samplesWritten_ = 0;
};

} // namespace vt::wave
