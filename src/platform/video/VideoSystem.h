// Full-screen video playback (the splash film): a named file under assets/video/ played on a background
// colour, paced by the clock that the main loop hands it, and ended by its last frame or, where allowed, by
// any input.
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

enum class VideoMode {
    // Frames are decoded and shown.
    Decode,
    // Nothing is decoded; a video still plays for as long as the file says, so timing matches the window.
    Headless,
    // Nothing is decoded and a video ends as soon as it starts, for fast scripted runs.
    Skip,
};

// Whether input ends a video before its end.
enum class VideoCancel {
    OnInput,
    None,
};

class VideoSystem : public System {
public:
    explicit VideoSystem(VideoMode mode = VideoMode::Decode);
    ~VideoSystem() override;

    VideoMode mode() const { return mode_; }

    // Starts `fileName` (a plain file name, found under assets/video/) over `background`, replacing any video
    // that plays. A missing or undecodable file gives one log line naming it and returns false: nothing
    // plays.
    bool play(const std::string& fileName, Color background, VideoCancel cancel);
    bool isPlaying() const { return playing_; }
    // Ends the video if its cancel mode lets input end it.
    void cancel();
    // Moves the video on by `realDt` seconds, showing the frame then due. Returns isPlaying() afterwards.
    bool advance(float realDt);

    // The frame on screen; null while nothing plays, before the first frame and when not decoding.
    const UiTexture* frame() const { return playing_ && shown_ ? &texture_ : nullptr; }
    Color background() const { return background_; }
    // The file playing, or the one that played last.
    const std::string& fileName() const { return fileName_; }
    // Seconds played so far.
    double position() const { return clock_; }

    // Adds the video's quads to `list`: the background over the whole screen, then the frame as large as fits
    // with its proportions kept, centred. Adds nothing while no video plays.
    void fillDrawList(DrawList& list) const;

private:
    void finish();

    VideoMode mode_;
    std::unique_ptr<VideoDecoder> decoder_;
    UiTexture texture_;
    Color background_{0, 0, 0, 1};
    VideoCancel cancelMode_ = VideoCancel::OnInput;
    std::string fileName_;
    double clock_ = 0;
    double length_ = 0;
    bool playing_ = false;
    bool shown_ = false;
    // A decoded frame whose time has not come yet.
    bool pending_ = false;
    bool trackEnded_ = false;
};

// One pass of the main loop: while a video plays only the video moves on, otherwise the world runs a frame.
void tickGame(World& world, float realDt);

} // namespace vt
