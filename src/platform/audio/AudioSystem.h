// The world's audio service: turns every audio source's settings into sound once per frame, advances their
// playing state, and keeps a record of what was started where and when. NullAudio, for headless runs, times
// the sources by the game clock alone; OpenAlAudio plays them through OpenAL Soft, to the speakers or, for
// tests and --capture-audio, into a wave file rendered by the game clock.
#pragma once

#include "AudioSource.h"
#include "platform/core/World.h"

#include <array>

#include <memory>
#include <string>
#include <vector>

namespace vt {

class AudioSource;
class AudioDevice;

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
    using ServiceInterface = AudioSystem;
    ~AudioSystem() override;

    // Every start since the service was made or the record cleared, oldest first; starts of one frame in the
    // order in which their sources first played.
    const std::vector<AudioStart>& starts() const { return starts_; }
    void clearStarts() { starts_.clear(); }

    // The player's volume of a mixer group, 0 to 1; it scales every source of the group from the next frame.
    void setGroupVolume(AudioGroup group, float volume);
    float groupVolume(AudioGroup group) const { return groupVolumes_[static_cast<size_t>(group)]; }
    // What a source sounds at: its own volume in its group's, nothing while muted.
    float gain(const AudioSource& source) const;

    void render(World& world) override;

protected:
    // A source that has played since it was last enabled, with the settings applied at the end of the last
    // frame, which the sound of the next frame follows.
    struct Voice {
        AudioSource* source = nullptr;
        // The output's own number for it.
        int id = 0;
        // The start of the source that this voice plays.
        uint64_t serial = 0;
        float pitch = 1;
        bool loop = false;
    };
    // The output's part of the frame. Before the sources are looked at: the last frame's `dt` seconds have
    // played out.
    virtual void played(float dt) = 0;
    // Where a sounding voice stands after those `dt` seconds: false once its clip has ended.
    virtual bool follow(Voice& voice, float dt, float& position) = 0;
    virtual int openVoice() = 0;
    virtual void closeVoice(int id) = 0;
    // After the sources: the voice starts its clip from the top when `starting`, falls silent when its
    // source no longer plays, and takes the source's volume, pitch and loop.
    virtual void apply(const Voice& voice, const AudioSource& source, bool starting) = 0;
    // For the destructors of outputs: closes every voice while the output still exists.
    void closeVoices();

private:
    friend class AudioSource;
    void started(AudioSource& source);
    void released(AudioSource& source);
    std::vector<std::unique_ptr<Voice>>::iterator voiceOf(AudioSource& source);

    // In the order in which their sources first played.
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<AudioStart> starts_;
    std::array<float, kAudioGroupCount> groupVolumes_{1, 1, 1};
};

// No device: sources still start, play and end on time, by the game clock.
class NullAudio final : public AudioSystem {
protected:
    void played(float) override {}
    bool follow(Voice& voice, float dt, float& position) override;
    int openVoice() override { return 0; }
    void closeVoice(int) override {}
    void apply(const Voice&, const AudioSource&, bool) override {}
};

class OpenAlAudio final : public AudioSystem {
public:
    static constexpr int kCaptureRate = 44100;
    // The default output device; null, with the reason in `error`, when there is none.
    static std::unique_ptr<OpenAlAudio> speakers(std::string& error);
    // The mix rendered by the game clock into the wave file at `path`, the same on every run; null, with the
    // reason in `error`, when the loopback device or the file cannot be opened.
    static std::unique_ptr<OpenAlAudio> capture(const std::string& path, std::string& error);
    ~OpenAlAudio() override;

    // Completes the capture file; later frames are no longer written. Also done when the service goes.
    void closeCapture();
    // Seconds of sound rendered into the capture so far.
    double capturedSeconds() const;

protected:
    void played(float dt) override;
    bool follow(Voice& voice, float dt, float& position) override;
    int openVoice() override;
    void closeVoice(int id) override;
    void apply(const Voice& voice, const AudioSource& source, bool starting) override;

private:
    explicit OpenAlAudio(std::unique_ptr<AudioDevice> device);
    std::unique_ptr<AudioDevice> device_;
};

// Where the sound of a run goes.
enum class AudioOutput { None, Speakers, Capture };

// The audio service for `output` (`capturePath` is the wave file of a capture). When the device or the file
// cannot be opened, the null service, with one log line saying why: the game runs without sound.
std::unique_ptr<AudioSystem> openAudio(AudioOutput output, const std::string& capturePath = {});

} // namespace vt
