// The audio service behind AudioSystem.h. Each frame it first lets the sound of the frame that just passed
// play out (rendering it in Capture mode), then applies what the components asked for during the frame, so
// that a clip started at game time t begins at time t in the capture as well.
#include "AudioSystem.h"

#include "AudioDevice.h"
#include "AudioSource.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace vt {

struct AudioSystem::Voice {
    AudioSource* source = nullptr;
    int id = 0;
    // The start of the source that this voice plays.
    uint64_t serial = 0;
    // Settings as applied at the end of the last frame, which the sound of the next frame follows.
    float pitch = 1;
    bool loop = false;
};

AudioSystem::AudioSystem(AudioMode mode, std::string capturePath) : mode_(mode) {
    std::string error;
    if (mode == AudioMode::Speakers) device_ = AudioDevice::openSpeakers(error);
    if (mode == AudioMode::Capture) device_ = AudioDevice::openCapture(capturePath, kCaptureRate, error);
    if (mode != AudioMode::Headless && !device_) {
        Log::write("Audio: " + error + "; the game runs without sound");
        mode_ = AudioMode::Headless;
    }
}

AudioSystem::~AudioSystem() {
    for (auto& voice : voices_)
        if (device_) device_->destroyVoice(voice->id);
}

void AudioSystem::closeCapture() {
    if (device_) device_->closeCapture();
}

double AudioSystem::capturedSeconds() const {
    return device_ ? device_->capturedSeconds() : 0.0;
}

std::vector<std::unique_ptr<AudioSystem::Voice>>::iterator AudioSystem::voiceOf(AudioSource& source) {
    return std::find_if(voices_.begin(), voices_.end(), [&](const auto& v) { return v->source == &source; });
}

void AudioSystem::started(AudioSource& source) {
    if (voiceOf(source) != voices_.end()) return;
    auto voice = std::make_unique<Voice>();
    voice->source = &source;
    if (device_) voice->id = device_->createVoice();
    voices_.push_back(std::move(voice));
}

void AudioSystem::released(AudioSource& source) {
    auto it = voiceOf(source);
    if (it == voices_.end()) return;
    if (device_) device_->destroyVoice((*it)->id);
    voices_.erase(it);
}

void AudioSystem::advanceHeadless(AudioSource& source, Voice& voice, float dt) {
    double length = source.playingClip_ ? source.playingClip_->length() : 0.0;
    source.position_ += static_cast<double>(dt) * voice.pitch;
    if (source.position_ < length) return;
    if (voice.loop && length > 0) {
        source.position_ = std::fmod(source.position_, length);
        return;
    }
    source.playing_ = false;
    source.position_ = 0;
}

void AudioSystem::render(World& world) {
    float dt = world.time().unscaledDeltaTime;
    if (device_) device_->render(dt);
    for (auto& voice : voices_) {
        AudioSource& s = *voice->source;
        bool restarted = voice->serial != s.startSerial_;
        // A voice that was already sounding has moved on by this frame.
        if (!restarted && s.playing_) {
            if (!device_) {
                advanceHeadless(s, *voice, dt);
            } else if (device_->isPlaying(voice->id)) {
                s.position_ = device_->position(voice->id);
            } else {
                s.playing_ = false;
                s.position_ = 0;
            }
        }
        voice->serial = s.startSerial_;
        voice->pitch = std::max(0.0f, s.pitch);
        voice->loop = s.loop;
        bool starting = restarted && s.playing_;
        if (starting)
            starts_.push_back(
                {s.gameObject().name, s.playingClip_->name(), world.time().time, world.time().frameCount});
        if (!device_) continue;
        if (starting)
            device_->start(voice->id, s.playingClip_);
        else if (!s.playing_)
            device_->stop(voice->id);
        device_->configure(voice->id, s.mute ? 0.0f : s.volume, voice->pitch, voice->loop);
    }
}

} // namespace vt
