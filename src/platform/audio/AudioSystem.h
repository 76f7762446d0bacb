// The world's audio service: owns the output (speakers, none, or a capture file), turns every audio source's
// settings into sound once per frame, advances their playing state by the game clock, and keeps a record of
// what was started where and when.
#pragma once

#include "platform/core/World.h"

#include <memory>
#include <string>
#include <vector>

namespace vt {

class AudioSource;
class AudioDevice;

enum class AudioMode {
    // The default output device; without one the game runs silent, as Headless.
    Speakers,
    // No device: sources still start, play and end on time.
    Headless,
    // The mix is rendered by the game clock into a wave file, the same on every run.
    Capture,
};

// One start of a clip on a source, as it began to sound: in the frame in which it was played, or in the next
// frame for a play between frames.
struct AudioStart {
    // The name of the source's object.
    std::string source;
    // The clip's asset path.
    std::string clip;
    // Scaled game time and frame of the start.
    double time = 0;
    uint64_t frame = 0;
};

class AudioSystem : public System {
public:
    // `capturePath` is the wave file that Capture mode writes.
    explicit AudioSystem(AudioMode mode = AudioMode::Speakers, std::string capturePath = {});
    ~AudioSystem() override;

    // What the system actually runs as: Headless when the device or the capture file could not be opened.
    AudioMode mode() const { return mode_; }
    static constexpr int kCaptureRate = 44100;

    // Every start since the system was made or the record cleared, oldest first; starts of one frame in the
    // order in which their sources first played.
    const std::vector<AudioStart>& starts() const { return starts_; }
    void clearStarts() { starts_.clear(); }
    // Completes the capture file; later frames are no longer written. Also done when the system goes.
    void closeCapture();
    // Seconds of sound rendered into the capture so far.
    double capturedSeconds() const;

    void render(World& world) override;

private:
    friend class AudioSource;
    struct Voice;
    void started(AudioSource& source);
    void released(AudioSource& source);
    std::vector<std::unique_ptr<Voice>>::iterator voiceOf(AudioSource& source);
    void advanceHeadless(AudioSource& source, Voice& voice, float dt);

    AudioMode mode_;
    std::unique_ptr<AudioDevice> device_;
    // In the order in which their sources first played.
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<AudioStart> starts_;
};

} // namespace vt
