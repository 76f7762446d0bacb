// The OpenAL Soft output behind the audio system: a playback device for the speakers, or a loopback device
// whose mix is rendered by the game clock into a wave file. Used only inside the audio service.
#pragma once

#include "AudioClip.h"

#include <memory>
#include <string>

namespace vt {

class AudioDevice {
public:
    // Null, with the reason in `error`, when no device can be opened.
    static std::unique_ptr<AudioDevice> openSpeakers(std::string& error);
    static std::unique_ptr<AudioDevice> openCapture(const std::string& wavePath, int rate,
                                                    std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Moves the sound on by `seconds` of the game clock: streamed clips are decoded ahead, and a capture
    // renders that much more of the mix as it stands.
    void render(double seconds);
    void closeCapture();
    double capturedSeconds() const;

    // A voice is one playback source of the device, identified by our own number.
    int createVoice();
    void destroyVoice(int voice);
    // Plays `clip` from its start; a clip without samples ends at once.
    void start(int voice, const AudioClipPtr& clip);
    void stop(int voice);
    // Pitch 0 holds the voice where it is.
    void configure(int voice, float gain, float pitch, bool loop);
    // False once the clip has ended or the voice was stopped.
    bool isPlaying(int voice) const;
    double position(int voice) const;

private:
    struct Impl;
    explicit AudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace vt
