// Full-screen video playback (the splash film): a named file under assets/video/ played on a background
// colour, paced by the clock that the main loop hands it, and ended by its last frame or, where allowed, by
// any input. Headless runs install the null player instead.
//
// While a video plays the player holds the game: the main loop does not run World::frame while isPlaying(),
// it calls advance() with the real time elapsed instead (tickGame below does exactly that), draws the quads
// of fillDrawList() as the whole picture, and calls cancel() on any key, click or touch.
#pragma once

#include "platform/core/World.h"
#include "platform/render/DrawList.h"

#include <memory>
#include <string>

namespace vt {

class VideoDecoder;

// Whether input ends a video before its end.
enum class VideoCancel {
    OnInput,
    None,
};

// The video service. VideoPlayer decodes and shows the pictures; NullVideo, for headless runs, takes each
// film as over as soon as it starts.
class VideoSystem : public System {
public:
    using ServiceInterface = VideoSystem;
    // Starts `fileName` (a plain file name, found under assets/video/) over `background`, replacing any video
    // that plays. A missing or undecodable file gives one log line naming it and returns false: nothing
    // plays.
    virtual bool play(const std::string& fileName, Color background, VideoCancel cancel) = 0;
    bool isPlaying() const { return playing_; }
    // Ends the video if its cancel mode lets input end it.
    void cancel();
    // Moves the video on by `realDt` seconds, showing the frame then due. Returns isPlaying() afterwards.
    virtual bool advance(float realDt) = 0;

    // The frame on screen; null while nothing plays and before the first frame.
    virtual const UiTexture* frame() const = 0;
    Color background() const { return background_; }
    // The file playing, or the one that played last.
    const std::string& fileName() const { return fileName_; }
    // Seconds played so far.
    double position() const { return clock_; }

    // Adds the video's quads to `list`: the background over the whole screen, then the frame as large as fits
    // with its proportions kept, centred. Adds nothing while no video plays.
    void fillDrawList(DrawList& list) const;

protected:
    // Takes a new film's settings after finishing the one before; false, with one log line, for a name that
    // is not a plain file name.
    bool begin(const std::string& fileName, Color background, VideoCancel cancel);
    virtual void finish();

    bool playing_ = false;
    double clock_ = 0;

private:
    Color background_{0, 0, 0, 1};
    VideoCancel cancelMode_ = VideoCancel::OnInput;
    std::string fileName_;
};

class VideoPlayer final : public VideoSystem {
public:
    VideoPlayer();
    ~VideoPlayer() override;
    bool play(const std::string& fileName, Color background, VideoCancel cancel) override;
    bool advance(float realDt) override;
    const UiTexture* frame() const override { return playing_ && shown_ ? &texture_ : nullptr; }

private:
    void finish() override;

    std::unique_ptr<VideoDecoder> decoder_;
    UiTexture texture_;
    double length_ = 0;
    bool shown_ = false;
    // A decoded frame whose time has not come yet.
    bool pending_ = false;
    bool trackEnded_ = false;
};

// Nothing is decoded and each film ends as soon as it starts; a name that is not a file of the video folder
// is still told, as the player would tell it.
class NullVideo final : public VideoSystem {
public:
    bool play(const std::string& fileName, Color background, VideoCancel cancel) override;
    bool advance(float) override { return false; }
    const UiTexture* frame() const override { return nullptr; }
};

// One pass of the main loop: while a video plays only the video moves on, otherwise the world runs a frame.
void tickGame(World& world, float realDt);

} // namespace vt
