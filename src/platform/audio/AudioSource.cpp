// The audio source component behind AudioSource.h; its field bindings for scene data.
#include "AudioSource.h"

#include "AudioSystem.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vt {

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    if (!clip) {
        // Whatever played before stops, as it would for a new clip.
        stop();
        return;
    }
    playingClip_ = clip;
    playing_ = true;
    position_ = 0;
    ++startSerial_;
    if (auto* audio = world().service<AudioSystem>()) audio->started(*this);
}

void AudioSource::stop() {
    playing_ = false;
    position_ = 0;
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
    if (auto* audio = world().service<AudioSystem>()) audio->released(*this);
}

VT_COMPONENT(AudioSource) {
    t.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("pitch", &AudioSource::pitch)
        .field("volume", &AudioSource::volume)
        .field("group", &AudioSource::group)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop);
}

} // namespace vt
