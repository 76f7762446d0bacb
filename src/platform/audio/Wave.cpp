// RIFF wave decoding and writing behind Wave.h.
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace vt::wave {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// This tag only says that the real format stands further on in the format chunk; decode() looks it
// up there.
constexpr uint16_t kFormatExtensible = 0xFFFE;

// The top byte is made unsigned before the shift, since as a plain int a value of 0x80 or more
// would run into the sign bit. The bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100.
uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Writes the low byte first whatever the byte order of the machine.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// One sample of the given layout as 16 bits; 24- and 32-bit integers keep their top 16 bits.
int16_t convert(const uint8_t* p, uint16_t format, int bits) {
    if (format == kFormatFloat) {
        float f;
        // Copied rather than read through a float pointer, because a sample may lie at any address
        // in the image.
        std::memcpy(&f, p, 4);
        return toSample(f);
    }
    switch (bits) {
    case 8:
        // 8-bit wave samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
    case 16:
        return static_cast<int16_t>(le16(p));
    case 24:
        // Samples are little-endian, so skipping the first byte drops the lowest 8 bits; the
        // 32-bit case skips two.
        return static_cast<int16_t>(le16(p + 1));
    default:
        return static_cast<int16_t>(le16(p + 2));
    }
}

} // namespace

// Clamping comes before scaling so that the result fits 16 bits. The scale is symmetric: 1 gives
// 32767 and -1 gives -32767, so -32768 doesn't occur; 0.5 rounds to 16384.
int16_t toSample(float f) {
    return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
}

// Walks the chunks until the first data chunk, which needs a format chunk before it; other chunks
// are skipped. `out` is written only once the layout has been accepted, so a failure leaves it as
// it was.
bool decode(std::string_view image, Pcm& out, std::string& error) {
    const auto* data = reinterpret_cast<const uint8_t*>(image.data());
    const std::span<const uint8_t> bytes(data, image.size());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF wave file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = le32(chunk + 4);
        size_t body = pos + 8;
        // A chunk may claim more bytes than the image holds. Reads go by `avail`, so a file cut
        // short still yields the samples that are there. The loop condition keeps the subtraction
        // from going below zero.
        size_t avail = std::min<size_t>(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (avail < 16) break;
            const uint8_t* f = bytes.data() + body;
            format = le16(f);
            channels = le16(f + 2);
            rate = le32(f + 4);
            bits = le16(f + 14);
            // The extensible form carries the real tag in the first two bytes of its sub-format
            // field, at offset 24. If the chunk is too short for it, the tag stays extensible and
            // is refused as unsupported.
            if (format == kFormatExtensible && avail >= 26) format = le16(f + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data before the format chunk";
                return false;
            }
            // These checks also protect the arithmetic below: bits are at least 8 and channels at
            // least 1, so neither divisor can be zero.
            bool known = (format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                         (format == kFormatFloat && bits == 32);
            if (!known) {
                error = "unsupported sample layout (format " + std::to_string(format) + ", " +
                        std::to_string(bits) + " bits)";
                return false;
            }
            if (channels < 1 || channels > 2 || rate == 0) {
                error = "unsupported channel count or rate";
                return false;
            }
            size_t width = bits / 8u;
            // Rounds down to whole frames. With 10 bytes of 16-bit stereo, 10 / 2 is 5 samples,
            // and 5 / 2 * 2 keeps 4, so left and right stay paired.
            size_t count = avail / width / channels * channels;
            out.sampleRate = static_cast<int>(rate);
            out.channels = channels;
            out.samples.resize(count);
            for (size_t i = 0; i < count; ++i)
                out.samples[i] = convert(bytes.data() + body + i * width, format, bits);
            return true;
        }
        // Chunks are padded to an even size.
        pos = body + size + (size & 1u);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

Writer::~Writer() {
    close();
}

// A file still open is completed first, even if the new one then fails to open. The two size
// fields, at offsets 4 and 40, stay zero until close() fills them in.
bool Writer::open(const std::string& path, int sampleRate, int channels) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    channels_ = channels;
    samplesWritten_ = 0;
    uint8_t header[44] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16);
    put16(header + 20, kFormatPcm);
    put16(header + 22, static_cast<uint16_t>(channels));
    put32(header + 24, static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz in stereo gives 176400 and 4.
    put32(header + 28, static_cast<uint32_t>(sampleRate * channels * 2));
    put16(header + 32, static_cast<uint16_t>(channels * 2));
    put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    std::fwrite(header, 1, sizeof header, file_);
    return true;
}

// `count` is in single samples, not frames: 100 stereo frames are 200. Without an open file the
// samples are dropped and not counted.
void Writer::write(const int16_t* samples, size_t count) {
    if (!file_ || count == 0) return;
    uint8_t buf[4096];
    size_t done = 0;
    while (done < count) {
        // The buffer holds 2048 samples, so longer input goes out in several blocks.
        size_t n = std::min(count - done, sizeof buf / 2);
        for (size_t i = 0; i < n; ++i) put16(buf + 2 * i, static_cast<uint16_t>(samples[done + i]));
        std::fwrite(buf, 2, n, file_);
        done += n;
    }
    samplesWritten_ += count;
}

// Does nothing when no file is open, so the destructor may follow an explicit close.
void Writer::close() {
    if (!file_) return;
    uint32_t dataBytes = static_cast<uint32_t>(samplesWritten_ * 2);
    uint8_t size[4];
    // The RIFF size leaves out the first 8 bytes of the file, hence 36 of the 44 header bytes plus
    // the data. 1000 samples give 2000 data bytes and a RIFF size of 2036.
    put32(size, 36 + dataBytes);
    std::fseek(file_, 4, SEEK_SET);
    std::fwrite(size, 1, 4, file_);
    put32(size, dataBytes);
    std::fseek(file_, 40, SEEK_SET);
    std::fwrite(size, 1, 4, file_);
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace vt::wave
