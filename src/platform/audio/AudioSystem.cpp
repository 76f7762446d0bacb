// The audio services behind AudioSystem.h. Each frame the output first lets the sound of the frame that just
// passed play out (rendering it into a capture), then applies what the components asked for during the
// frame, so that a clip started at game time t begins at time t in the capture as well.
#include "AudioSystem.h"

#include "AudioDevice.h"
#include "AudioSource.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace vt {

// ---- AudioSystem

AudioSystem::~AudioSystem() = default;

// An output's own destructor has to call this: closeVoice is pure virtual here, and by the time
// ~AudioSystem runs the output's override can no longer be reached.
void AudioSystem::closeVoices() {
    for (auto& voice : voices_) closeVoice(voice->id);
    voices_.clear();
}

std::vector<std::unique_ptr<AudioSystem::Voice>>::iterator AudioSystem::voiceOf(AudioSource& source) {
    return std::find_if(voices_.begin(), voices_.end(), [&](const auto& v) { return v->source == &source; });
}

// Every play() of an active source with a clip ends up here, but a source keeps its one voice
// across replays. Nothing sounds yet: the new voice's serial is 0 while play() has already raised
// the source's, so the next render() sees a start.
void AudioSystem::started(AudioSource& source) {
    if (voiceOf(source) != voices_.end()) return;
    auto voice = std::make_unique<Voice>();
    voice->source = &source;
    voice->id = openVoice();
    voices_.push_back(std::move(voice));
}

// A voice holds a bare pointer to its source, so it must go when the source is disabled, before
// render() would follow that pointer again.
void AudioSystem::released(AudioSource& source) {
    auto it = voiceOf(source);
    if (it == voices_.end()) return;
    closeVoice((*it)->id);
    voices_.erase(it);
}

void AudioSystem::setGroupVolume(AudioGroup group, float volume) {
    // A settings file can hold anything; a gain outside [0, 1] would clip or flip the sound.
    groupVolumes_[static_cast<size_t>(group)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float AudioSystem::gain(const AudioSource& source) const {
    return source.mute ? 0.0f : source.volume * groupVolume(source.group);
}

void AudioSystem::render(World& world) {
    float dt = world.time().unscaledDeltaTime;
    played(dt);
    for (auto& voice : voices_) {
        AudioSource& s = *voice->source;
        // Comparing serials folds several plays between two renders into one start: from 3 to 5 is
        // a single restart and a single record.
        bool restarted = voice->serial != s.startSerial_;
        // A voice that was already sounding has moved on by this frame.
        if (!restarted && s.playing_) {
            float position = s.position_;
            s.playing_ = follow(*voice, dt, position);
            s.position_ = s.playing_ ? position : 0;
        }
        // Stored only after follow(), so that the time just passed is measured with the pitch and
        // loop that were in force during it.
        voice->serial = s.startSerial_;
        voice->pitch = std::max(0.0f, s.pitch);
        voice->loop = s.loop;
        // A play() followed by stop() before this point changes the serial but leaves nothing
        // playing, so no start is recorded and the output is told to stop.
        bool starting = restarted && s.playing_;
        if (starting)
            starts_.push_back(
                {s.gameObject().name, s.playingClip_->name(), world.time().time, world.time().frameCount});
        apply(*voice, s, starting);
    }
}

// ---- NullAudio

bool NullAudio::follow(Voice& voice, float dt, float& position) {
    const AudioClipPtr& clip = voice.source->playingClip();
    double length = clip ? clip->length() : 0.0;
    double at = position + static_cast<double>(dt) * voice.pitch;
    if (at < length) {
        position = static_cast<float>(at);
        return true;
    }
    // The length test also keeps a zero divisor from fmod below, so a looping clip of no length
    // ends. With a length of 2 s, a looping voice at 1.9 s that moves on by 0.3 s lands at 0.2 s.
    if (!voice.loop || length <= 0) return false;
    position = static_cast<float>(std::fmod(at, length));
    return true;
}

// ---- OpenAlAudio

OpenAlAudio::OpenAlAudio(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {}

// The body runs before device_ is destroyed, so closeVoice still has a device to give the voices
// back to.
OpenAlAudio::~OpenAlAudio() {
    closeVoices();
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::speakers(std::string& error) {
    auto device = AudioDevice::openSpeakers(error);
    return device ? std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(device))) : nullptr;
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::capture(const std::string& path, std::string& error) {
    auto device = AudioDevice::openCapture(path, kCaptureRate, error);
    return device ? std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(device))) : nullptr;
}

void OpenAlAudio::closeCapture() {
    device_->closeCapture();
}

double OpenAlAudio::capturedSeconds() const {
    return device_->capturedSeconds();
}

void OpenAlAudio::played(float dt) {
    device_->render(dt);
}

// The time step goes unused because the device keeps its own place in the clip.
bool OpenAlAudio::follow(Voice& voice, float, float& position) {
    if (!device_->isPlaying(voice.id)) return false;
    position = static_cast<float>(device_->position(voice.id));
    return true;
}

int OpenAlAudio::openVoice() {
    return device_->createVoice();
}

void OpenAlAudio::closeVoice(int id) {
    device_->destroyVoice(id);
}

void OpenAlAudio::apply(const Voice& voice, const AudioSource& source, bool starting) {
    if (starting)
        device_->start(voice.id, source.playingClip());
    else if (!source.isPlaying())
        device_->stop(voice.id);
    // Comes after start(), since the device loops a streamed clip differently from a decoded one
    // and can pause for pitch 0 only a voice that is already playing.
    device_->configure(voice.id, gain(source), voice.pitch, voice.loop);
}

// ---- Choosing the service

std::unique_ptr<AudioSystem> openAudio(AudioOutput output, const std::string& capturePath) {
    std::string error;
    std::unique_ptr<AudioSystem> audio;
    if (output == AudioOutput::Speakers) audio = OpenAlAudio::speakers(error);
    if (output == AudioOutput::Capture) audio = OpenAlAudio::capture(capturePath, error);
    if (audio) return audio;
    // With None no device was tried and `error` is empty, so silence by choice logs nothing.
    if (output != AudioOutput::None) Log::write("Audio: " + error + "; the game runs without sound");
    return std::make_unique<NullAudio>();
}

} // namespace vt
