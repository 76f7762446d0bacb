// OpenAL Soft behind AudioDevice.h. Sources are non-spatial (relative to the listener, no distance falloff):
// the game's sounds are all heard as if at the listener.
#include "AudioDevice.h"

#include "Wave.h"
#include "platform/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace vt {

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    int rate = 0;
    wave::Writer writer;
    double clock = 0;
    uint64_t rendered = 0;
    std::vector<float> mix;
    std::vector<int16_t> pcm;
    std::map<int, ALuint> sources;
    int nextVoice = 1;
    // Keeps each clip alive while the device holds its buffer.
    std::map<const AudioClip*, std::pair<AudioClipPtr, ALuint>> buffers;

    // One process may run several worlds with devices of their own (tests do); each call picks its context.
    void use() const { alcMakeContextCurrent(context); }
    ALuint source(int voice) const {
        auto it = sources.find(voice);
        return it == sources.end() ? 0 : it->second;
    }

    ALuint bufferFor(const AudioClipPtr& clip) {
        if (!clip || clip->samples().empty()) return 0;
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.second;
        ALuint buf = 0;
        alGenBuffers(1, &buf);
        ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(buf, format, clip->samples().data(), static_cast<ALsizei>(clip->samples().size() * 2),
                     clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            Log::write("Audio: the sound device refused clip " + clip->name());
            alDeleteBuffers(1, &buf);
            buf = 0;
        }
        buffers[clip.get()] = {clip, buf};
        return buf;
    }

    ~Impl() {
        if (context) {
            use();
            for (auto& [_, s] : sources) alDeleteSources(1, &s);
            for (auto& [_, b] : buffers)
                if (b.second) alDeleteBuffers(1, &b.second);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::openSpeakers(std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        error = "no sound output device";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context) {
        error = "the sound device gave no context";
        return nullptr;
    }
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

std::unique_ptr<AudioDevice> AudioDevice::openCapture(const std::string& wavePath, int rate,
                                                      std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device";
        return nullptr;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    impl->device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!impl->device || !impl->renderSamples) {
        error = "the loopback device could not be opened";
        return nullptr;
    }
    // Mono floats: no dithering and no limiter, so that what the sources play is what the file holds.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_MONO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            rate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_FALSE,
                            0};
    impl->context = alcCreateContext(impl->device, attrs);
    if (!impl->context) {
        error = "the loopback device refused mono floats at " + std::to_string(rate) + " Hz";
        return nullptr;
    }
    if (!impl->writer.open(wavePath, rate, 1)) {
        error = "the capture file " + wavePath + " could not be written";
        return nullptr;
    }
    impl->rate = rate;
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

void AudioDevice::render(double seconds) {
    Impl& d = *impl_;
    if (!d.renderSamples) return;
    d.use();
    // Counting whole samples from the running clock keeps rounding from drifting over a long capture.
    d.clock += seconds;
    auto target = static_cast<uint64_t>(std::llround(d.clock * d.rate));
    while (d.rendered < target) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(target - d.rendered, 4096));
        d.mix.resize(n);
        d.pcm.resize(n);
        d.renderSamples(d.device, d.mix.data(), static_cast<ALCsizei>(n));
        std::transform(d.mix.begin(), d.mix.end(), d.pcm.begin(), wave::toSample);
        d.writer.write(d.pcm.data(), n);
        d.rendered += n;
    }
}

void AudioDevice::closeCapture() {
    impl_->writer.close();
}

double AudioDevice::capturedSeconds() const {
    return impl_->rate ? static_cast<double>(impl_->writer.framesWritten()) / impl_->rate : 0.0;
}

int AudioDevice::createVoice() {
    Impl& d = *impl_;
    d.use();
    ALuint s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    int id = d.nextVoice++;
    d.sources[id] = s;
    return id;
}

void AudioDevice::destroyVoice(int voice) {
    Impl& d = *impl_;
    ALuint s = d.source(voice);
    if (!s) return;
    d.use();
    alSourceStop(s);
    alDeleteSources(1, &s);
    d.sources.erase(voice);
}

void AudioDevice::start(int voice, const AudioClipPtr& clip) {
    Impl& d = *impl_;
    ALuint s = d.source(voice);
    if (!s) return;
    d.use();
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(d.bufferFor(clip)));
    alSourcePlay(s);
}

void AudioDevice::stop(int voice) {
    Impl& d = *impl_;
    if (ALuint s = d.source(voice)) {
        d.use();
        alSourceStop(s);
    }
}

void AudioDevice::configure(int voice, float gain, float pitch, bool loop) {
    Impl& d = *impl_;
    ALuint s = d.source(voice);
    if (!s) return;
    d.use();
    alSourcef(s, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // OpenAL takes no pitch of 0, so a held voice is a paused one.
    if (pitch > 0) {
        alSourcef(s, AL_PITCH, pitch);
        if (state == AL_PAUSED) alSourcePlay(s);
    } else if (state == AL_PLAYING) {
        alSourcePause(s);
    }
}

bool AudioDevice::isPlaying(int voice) const {
    const Impl& d = *impl_;
    ALuint s = d.source(voice);
    if (!s) return false;
    d.use();
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

double AudioDevice::position(int voice) const {
    const Impl& d = *impl_;
    ALuint s = d.source(voice);
    if (!s) return 0;
    d.use();
    ALfloat offset = 0;
    alGetSourcef(s, AL_SEC_OFFSET, &offset);
    return offset;
}

} // namespace vt
