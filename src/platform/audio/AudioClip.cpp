// Clip loading behind AudioClip.h: wave files through our RIFF reader, Ogg Vorbis through libvorbisfile,
// and the per-path cache that scene loads share.
#include "AudioClip.h"

#include "Wave.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <map>

namespace vt {

namespace {

bool decodeVorbis(const std::string& path, wave::Pcm& out, std::string& error) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        error = "not a readable Ogg Vorbis stream";
        return false;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    out.sampleRate = static_cast<int>(info->rate);
    out.channels = info->channels;
    bool ok = out.channels >= 1 && out.channels <= 2;
    if (!ok) error = "unsupported channel count " + std::to_string(out.channels);
    char buf[8192];
    int section = 0;
    while (ok) {
        long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) {
            error = "corrupt Vorbis data";
            ok = false;
            break;
        }
        // A chained stream may change its layout; the game's clips never do.
        const vorbis_info* now = ov_info(&vf, section);
        if (now->rate != info->rate || now->channels != info->channels) {
            error = "the stream changes its rate or channels";
            ok = false;
            break;
        }
        size_t old = out.samples.size();
        out.samples.resize(old + static_cast<size_t>(n) / 2);
        std::memcpy(out.samples.data() + old, buf, static_cast<size_t>(n) / 2 * 2);
    }
    ov_clear(&vf);
    return ok;
}

} // namespace

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(frameCount()) / static_cast<double>(frequency_));
}

AudioClipPtr AudioClip::fromSamples(std::string name, int frequency, int channels,
                                    std::vector<int16_t> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->frequency_ = frequency > 0 ? frequency : 22050;
    clip->channels_ = channels == 2 ? 2 : 1;
    clip->samples_ = std::move(samples);
    clip->samples_.resize(clip->samples_.size() / static_cast<size_t>(clip->channels_) *
                          static_cast<size_t>(clip->channels_));
    clip->loaded_ = true;
    return clip;
}

AudioClipPtr AudioClip::decodeFile(const std::string& filePath, std::string name) {
    std::vector<uint8_t> bytes;
    std::string error;
    wave::Pcm pcm;
    bool ok = false;
    if (!readFile(filePath, bytes, error, kMaxMediaFileBytes)) {
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        ok = decodeVorbis(filePath, pcm, error);
    else
        ok = wave::decode(bytes, pcm, error);
    if (!ok) {
        // The game goes on without the sound: sources play a clip of no length.
        Log::write("AudioClip: " + name + " could not be loaded (" + error + "); it stays silent");
        auto silent = std::make_shared<AudioClip>();
        silent->name_ = std::move(name);
        return silent;
    }
    return fromSamples(std::move(name), pcm.sampleRate, pcm.channels, std::move(pcm.samples));
}

namespace {
// Loaded once per file and run; a new run reads the files again, as a fresh process would (and reports a
// broken one again).
std::map<std::string, AudioClipPtr>& clipCache() {
    static std::map<std::string, AudioClipPtr> cache;
    return cache;
}
const ProcessReset resetClipCache([] { clipCache().clear(); });
} // namespace

AudioClipPtr AudioClip::load(const std::string& assetPath) {
    // Keyed by the asset root too, so that tests with their own asset folders never see each other's clips.
    std::string file = Assets::path(assetPath);
    auto it = clipCache().find(file);
    if (it != clipCache().end()) return it->second;
    AudioClipPtr clip = decodeFile(file, assetPath);
    clipCache().emplace(file, clip);
    return clip;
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
