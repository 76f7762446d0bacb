// OpenAL Soft behind AudioDevice.h. Sources are non-spatial (relative to the listener, no distance falloff):
// the game's sounds are all heard as if at the listener. Decoded clips play from one buffer each; streamed
// clips through a short queue of buffers that the device decodes into as they are played.
#include "AudioDevice.h"

#include "Wave.h"
#include "platform/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

namespace vt {

namespace {

// A streamed clip is kept this far ahead of what is heard: three buffers of 8192 frames, over a second of
// the game's 22050 Hz clips, which a frame of the loop or a block of the capture never comes near.
constexpr int kStreamBuffers = 3;
constexpr size_t kStreamBufferFrames = 8192;

// One playback source, and for a streamed clip the decoder feeding its buffer queue.
struct Voice {
    ALuint source = 0;
    std::unique_ptr<AudioStream> stream;
    // The stream's buffers that hold nothing waiting to be heard.
    std::vector<ALuint> idle;
    // Buffers in the source's queue, oldest first, with the clip frame each begins at.
    struct Queued {
        ALuint buffer;
        size_t first;
        size_t frames;
    };
    std::deque<Queued> queued;
    // The clip frame the stream reads next.
    size_t next = 0;
    bool loop = false;
    // From a start until a stop or the clip's end.
    bool active = false;
};

} // namespace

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
    std::vector<int16_t> decoded;
    std::map<int, Voice> voices;
    int nextVoice = 1;
    // Keeps each decoded clip alive while the device holds its buffer.
    std::map<const AudioClip*, std::pair<AudioClipPtr, ALuint>> buffers;

    // One process may run several worlds with devices of their own (tests do); each call picks its context.
    void use() const { alcMakeContextCurrent(context); }
    Voice* voice(int id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }
    const Voice* voice(int id) const { return const_cast<Impl*>(this)->voice(id); }

    ALuint bufferFor(const AudioClipPtr& clip) {
        if (!clip || clip->samples().empty()) return 0;
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.second;
        ALuint buf = 0;
        alGenBuffers(1, &buf);
        alBufferData(buf, format(*clip), clip->samples().data(),
                     static_cast<ALsizei>(clip->samples().size() * 2), clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            Log::write("Audio: the sound device refused clip " + clip->name());
            alDeleteBuffers(1, &buf);
            buf = 0;
        }
        buffers[clip.get()] = {clip, buf};
        return buf;
    }

    static ALenum format(const AudioClip& clip) {
        return clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    }

    // Decodes the next stretch of the voice's clip into `buffer` and queues it; a looping voice wraps to the
    // clip's start. False when the clip has nothing more to give.
    bool fill(Voice& v, ALuint buffer) {
        const AudioClip& clip = *v.stream->clip();
        const auto channels = static_cast<size_t>(clip.channels());
        decoded.resize(kStreamBufferFrames * channels);
        const size_t first = v.next;
        size_t got = 0;
        bool wrapped = false;
        while (got < kStreamBufferFrames) {
            size_t n = v.stream->read(decoded.data() + got * channels, kStreamBufferFrames - got);
            got += n;
            v.next += n;
            if (n > 0) continue;
            // A second empty read straight after wrapping means a clip with no frames to loop over.
            if (!v.loop || wrapped) break;
            v.stream->rewind();
            v.next = 0;
            wrapped = true;
        }
        if (got == 0) return false;
        alBufferData(buffer, format(clip), decoded.data(), static_cast<ALsizei>(got * channels * 2),
                     clip.frequency());
        alSourceQueueBuffers(v.source, 1, &buffer);
        v.queued.push_back({buffer, first, got});
        return true;
    }

    // Takes back what a streamed voice has played, decodes more into it, and restarts a source that ran dry
    // before its clip's end; a voice whose queue is empty and whose clip is done has ended.
    void refill(Voice& v) {
        if (!v.stream || !v.active) return;
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0 && !v.queued.empty(); --processed) {
            ALuint b = v.queued.front().buffer;
            alSourceUnqueueBuffers(v.source, 1, &b);
            v.queued.pop_front();
            v.idle.push_back(b);
        }
        while (!v.idle.empty() && fill(v, v.idle.back())) v.idle.pop_back();
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_STOPPED) return;
        if (v.queued.empty())
            v.active = false;
        else
            alSourcePlay(v.source);
    }

    void refillAll() {
        for (auto& [_, v] : voices) refill(v);
    }

    // Stops the source and empties its queue; a streamed voice's buffers all become idle.
    void halt(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        for (const auto& q : v.queued) v.idle.push_back(q.buffer);
        v.queued.clear();
        v.active = false;
    }

    void release(Voice& v) {
        halt(v);
        alDeleteSources(1, &v.source);
        if (!v.idle.empty()) alDeleteBuffers(static_cast<ALsizei>(v.idle.size()), v.idle.data());
    }

    ~Impl() {
        if (context) {
            use();
            for (auto& [_, v] : voices) release(v);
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
    d.use();
    // Streams are topped up before each block, and once more after the last so that the playing state read
    // next is current.
    if (d.renderSamples) {
        // Counting whole samples from the running clock keeps rounding from drifting over a long capture.
        d.clock += seconds;
        auto target = static_cast<uint64_t>(std::llround(d.clock * d.rate));
        while (d.rendered < target) {
            d.refillAll();
            size_t n = static_cast<size_t>(std::min<uint64_t>(target - d.rendered, 4096));
            d.mix.resize(n);
            d.pcm.resize(n);
            d.renderSamples(d.device, d.mix.data(), static_cast<ALCsizei>(n));
            std::transform(d.mix.begin(), d.mix.end(), d.pcm.begin(), wave::toSample);
            d.writer.write(d.pcm.data(), n);
            d.rendered += n;
        }
    }
    d.refillAll();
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
    Voice v;
    alGenSources(1, &v.source);
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0, 0, 0);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0);
    int id = d.nextVoice++;
    d.voices.emplace(id, std::move(v));
    return id;
}

void AudioDevice::destroyVoice(int voice) {
    Impl& d = *impl_;
    Voice* v = d.voice(voice);
    if (!v) return;
    d.use();
    d.release(*v);
    d.voices.erase(voice);
}

void AudioDevice::start(int voice, const AudioClipPtr& clip) {
    Impl& d = *impl_;
    Voice* v = d.voice(voice);
    if (!v) return;
    d.use();
    d.halt(*v);
    v->stream.reset();
    if (!clip || !clip->streamed()) {
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(d.bufferFor(clip)));
        alSourcePlay(v->source);
        return;
    }
    if (v->idle.empty()) {
        v->idle.resize(kStreamBuffers);
        alGenBuffers(kStreamBuffers, v->idle.data());
    }
    v->stream = std::make_unique<AudioStream>(clip);
    v->next = 0;
    // The queue, not the source, loops a streamed clip.
    alSourcei(v->source, AL_LOOPING, AL_FALSE);
    while (!v->idle.empty() && d.fill(*v, v->idle.back())) v->idle.pop_back();
    v->active = !v->queued.empty();
    if (v->active) alSourcePlay(v->source);
}

void AudioDevice::stop(int voice) {
    Impl& d = *impl_;
    if (Voice* v = d.voice(voice)) {
        d.use();
        d.halt(*v);
    }
}

void AudioDevice::configure(int voice, float gain, float pitch, bool loop) {
    Impl& d = *impl_;
    Voice* v = d.voice(voice);
    if (!v) return;
    d.use();
    ALuint s = v->source;
    alSourcef(s, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    v->loop = loop;
    alSourcei(s, AL_LOOPING, loop && !v->stream ? AL_TRUE : AL_FALSE);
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
    const Voice* v = d.voice(voice);
    if (!v) return false;
    if (v->stream) return v->active;
    d.use();
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

double AudioDevice::position(int voice) const {
    const Impl& d = *impl_;
    const Voice* v = d.voice(voice);
    if (!v) return 0;
    d.use();
    if (!v->stream) {
        ALfloat offset = 0;
        alGetSourcef(v->source, AL_SEC_OFFSET, &offset);
        return offset;
    }
    // The source counts frames from the start of its queue; the queue knows where in the clip each began.
    ALint offset = 0;
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
    auto left = static_cast<size_t>(std::max(0, offset));
    const AudioClip& clip = *v->stream->clip();
    for (const auto& q : v->queued) {
        if (left < q.frames)
            return static_cast<double>((q.first + left) % std::max<size_t>(1, clip.frameCount())) /
                   clip.frequency();
        left -= q.frames;
    }
    return 0;
}

} // namespace vt
