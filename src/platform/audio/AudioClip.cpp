// Clip loading behind AudioClip.h: wave files through our RIFF reader, Ogg Vorbis through libvorbisfile
// reading the file image in memory, and the asset cache that scene loads share.
#include "AudioClip.h"

#include "Wave.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace vt {

namespace {

// libvorbisfile reads through these from the clip's file image, which the clip keeps while any stream lives.
struct Image {
    const std::string* bytes = nullptr;
    size_t at = 0;
};

size_t imageRead(void* out, size_t size, size_t count, void* source) {
    auto& m = *static_cast<Image*>(source);
    size_t n = size ? std::min(count, (m.bytes->size() - m.at) / size) : 0;
    std::memcpy(out, m.bytes->data() + m.at, n * size);
    m.at += n * size;
    return n;
}

int imageSeek(void* source, ogg_int64_t offset, int whence) {
    auto& m = *static_cast<Image*>(source);
    ogg_int64_t base = whence == SEEK_CUR   ? static_cast<ogg_int64_t>(m.at)
                       : whence == SEEK_END ? static_cast<ogg_int64_t>(m.bytes->size())
                                            : 0;
    ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(m.bytes->size())) return -1;
    m.at = static_cast<size_t>(to);
    return 0;
}

long imageTell(void* source) {
    return static_cast<long>(static_cast<Image*>(source)->at);
}

constexpr ov_callbacks kImageCallbacks{imageRead, imageSeek, nullptr, imageTell};

bool isOgg(const std::string& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

} // namespace

struct AudioStream::Vorbis {
    Image image;
    OggVorbis_File file{};
    bool open = false;
    bool damaged = false;

    explicit Vorbis(const std::string& bytes) {
        image.bytes = &bytes;
        open = ov_open_callbacks(&image, &file, nullptr, 0, kImageCallbacks) == 0;
    }
    ~Vorbis() {
        if (open) ov_clear(&file);
    }
};

AudioStream::AudioStream(AudioClipPtr clip) : clip_(std::move(clip)) {
    if (clip_ && clip_->streamed()) vorbis_ = std::make_unique<Vorbis>(clip_->encoded_);
}

AudioStream::~AudioStream() = default;

size_t AudioStream::read(int16_t* out, size_t frames) {
    if (!clip_) return 0;
    const auto channels = static_cast<size_t>(clip_->channels_);
    if (!vorbis_) {
        size_t n = std::min(frames, clip_->frames_ - std::min(position_, clip_->frames_));
        std::copy_n(clip_->samples_.data() + position_ * channels, n * channels, out);
        position_ += n;
        return n;
    }
    Vorbis& v = *vorbis_;
    if (!v.open || v.damaged) return 0;
    size_t done = 0;
    while (done < frames) {
        int section = 0;
        const auto want = static_cast<int>(std::min<size_t>((frames - done) * channels * 2, 1 << 15));
        long n = ov_read(&v.file, reinterpret_cast<char*>(out + done * channels), want, 0, 2, 1, &section);
        if (n == 0) break;
        const vorbis_info* info = n > 0 ? ov_info(&v.file, section) : nullptr;
        // A chained stream may change its layout; the game's clips never do.
        if (!info || info->channels != clip_->channels_ || info->rate != clip_->frequency_) {
            Log::write("AudioClip: " + clip_->name() + " has damaged Vorbis data; it ends early");
            v.damaged = true;
            break;
        }
        done += static_cast<size_t>(n) / 2 / channels;
    }
    return done;
}

void AudioStream::rewind() {
    position_ = 0;
    if (vorbis_ && vorbis_->open && !vorbis_->damaged) ov_pcm_seek(&vorbis_->file, 0);
}

AudioClipPtr AudioClip::silent(std::string name, const std::string& error) {
    // The game goes on without the sound: sources play a clip of no length.
    Log::write("AudioClip: " + name + " could not be loaded (" + error + "); it stays silent");
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    return clip;
}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(frames_) / static_cast<double>(frequency_));
}

AudioClipPtr AudioClip::fromSamples(std::string name, int frequency, int channels,
                                    std::vector<int16_t> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->frequency_ = frequency > 0 ? frequency : 22050;
    clip->channels_ = channels == 2 ? 2 : 1;
    clip->frames_ = samples.size() / static_cast<size_t>(clip->channels_);
    clip->samples_ = std::move(samples);
    clip->samples_.resize(clip->frames_ * static_cast<size_t>(clip->channels_));
    clip->loaded_ = true;
    return clip;
}

AudioClipPtr AudioClip::fromFile(std::string name, std::string bytes, bool decodeAll) {
    std::string error;
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = name;
    if (isOgg(bytes)) {
        clip->encoded_ = std::move(bytes);
        AudioStream::Vorbis probe(clip->encoded_);
        const vorbis_info* info = probe.open ? ov_info(&probe.file, -1) : nullptr;
        ogg_int64_t total = probe.open ? ov_pcm_total(&probe.file, -1) : -1;
        if (!info || total < 0)
            error = "not a readable Ogg Vorbis stream";
        else if (info->channels < 1 || info->channels > 2)
            error = "unsupported channel count " + std::to_string(info->channels);
        if (error.empty()) {
            clip->frequency_ = static_cast<int>(info->rate);
            clip->channels_ = info->channels;
            clip->frames_ = static_cast<size_t>(total);
            clip->loaded_ = true;
            if (!decodeAll) return clip;
            // Decoded through a stream like any playing source, so both ways give the same samples.
            std::vector<int16_t> samples(clip->frames_ * static_cast<size_t>(clip->channels_));
            AudioStream all(clip);
            samples.resize(all.read(samples.data(), clip->frames_) * static_cast<size_t>(clip->channels_));
            return fromSamples(std::move(name), clip->frequency_, clip->channels_, std::move(samples));
        }
    } else {
        wave::Pcm pcm;
        if (wave::decode(bytes, pcm, error))
            return fromSamples(std::move(name), pcm.sampleRate, pcm.channels, std::move(pcm.samples));
    }
    return silent(std::move(name), error);
}

AudioClipPtr AudioClip::decodeFile(const std::string& filePath, std::string name) {
    std::string bytes, error;
    if (!readFile(filePath, bytes, error, kMaxMediaFileBytes)) return silent(std::move(name), error);
    return fromFile(std::move(name), std::move(bytes), true);
}

AudioClipPtr AudioClip::load(const std::string& assetPath) {
    return AssetCache::shared().get<AudioClip>(assetPath, kMaxMediaFileBytes, [](AssetFile&& f) {
        return f.ok() ? fromFile(f.path, std::move(f.bytes), false) : silent(f.path, f.error);
    });
}

void readValue(const Data& d, AudioClipPtr& v, ReadContext& c) {
    if (d.isNull()) {
        v = nullptr;
        return;
    }
    if (!d.isString()) c.fail("expected a clip path, found " + d.kind());
    v = AudioClip::load(d.string());
}

void writeValue(DataOut o, const AudioClipPtr& v, WriteContext&) {
    if (v)
        o.setString(v->name());
    else
        o.setNull();
}

} // namespace vt
