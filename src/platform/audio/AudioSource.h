// A component that plays one clip at a time: the designer sets clip, loop, pitch, volume and mute; the
// world's audio system turns that into sound and keeps the playing state and position up to date every frame.
#pragma once

#include "AudioClip.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <array>

namespace vt {

// The mixer group whose volume the player sets for every source in it.
enum class AudioGroup { Effects, Voices, Music };
inline constexpr int kAudioGroupCount = 3;

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;
    // Playback speed and so also the tone; 0 holds the clip where it is, silently.
    float pitch = 1;
    // 0 to 1.
    float volume = 1;
    AudioGroup group = AudioGroup::Effects;
    // A muted source goes on playing, unheard.
    bool mute = false;
    // Starts the clip whenever the source is enabled.
    bool playOnAwake = true;

    // Starts `clip` from its beginning, also when it is already playing; without a clip the source falls
    // silent. Nothing happens while the source is inactive.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Position in the clip being played, in seconds. (Component::time() is the game clock.)
    float time() const { return position_; }
    // The clip being played, which `clip` may since have been changed from.
    const AudioClipPtr& playingClip() const { return playingClip_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    AudioClipPtr playingClip_;
    bool playing_ = false;
    float position_ = 0;
    // Raised by each play(), so that the audio system sees a restart even within one frame.
    uint64_t startSerial_ = 0;
};

} // namespace vt

template <> struct vt::EnumNames<vt::AudioGroup> {
    static constexpr std::array<const char*, 3> names{"Effects", "Voices", "Music"};
};
