// Video playback paced by the main loop's clock, with frames from the decoder; the null player for headless
// runs.
#include "platform/video/VideoSystem.h"

#include "platform/core/Log.h"
#include "platform/video/VideoDecoder.h"

#include <algorithm>
#include <filesystem>

namespace vt {

namespace {

// Scene data names the film; it must not reach outside the video folder.
bool isPlainFileName(const std::string& name) {
    // Both separators are refused on every platform: "intro.mp4" passes, "../intro.mp4" does not.
    // The names "." and ".." contain no separator and need their own tests.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

} // namespace

// The old film ends even when the new name is then refused. playing_ stays false here; the player
// sets it only once it has a decoder.
bool VideoSystem::begin(const std::string& fileName, Color background, VideoCancel cancel) {
    finish();
    fileName_ = fileName;
    if (!isPlainFileName(fileName)) {
        Log::write("Video \"" + fileName + "\" skipped: not a plain file name");
        return false;
    }
    background_ = background;
    cancelMode_ = cancel;
    clock_ = 0;
    return true;
}

void VideoSystem::cancel() {
    if (playing_ && cancelMode_ == VideoCancel::OnInput) finish();
}

void VideoSystem::finish() {
    playing_ = false;
}

// ---- VideoPlayer

VideoPlayer::VideoPlayer() = default;
// Defined here because destroying decoder_ needs the complete VideoDecoder type, which the header
// only declares.
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::play(const std::string& fileName, Color background, VideoCancel cancel) {
    if (!begin(fileName, background, cancel)) return false;
    std::string error;
    decoder_ = VideoDecoder::open(Assets::path("video/" + fileName), error);
    if (!decoder_) {
        Log::write("Video \"" + fileName + "\" skipped: " + error);
        return false;
    }
    length_ = decoder_->duration();
    playing_ = true;
    return true;
}

bool VideoPlayer::advance(float realDt) {
    if (!playing_) return false;
    // A negative step counts as zero, so the clock never runs backwards.
    clock_ += std::max(0.0f, realDt);
    // Every frame that has come due is shown in turn, so a slow pass catches up instead of drifting.
    while (!trackEnded_) {
        // With frames due at 0, 0.04 and 0.08 and the clock at 0.05, the first two are copied and
        // the third stays pending in the decoder. Decoding again before it is shown would
        // overwrite it.
        if (!pending_ && !decoder_->decodeNext()) {
            trackEnded_ = true;
            break;
        }
        pending_ = true;
        if (decoder_->frameTime() > clock_) break;
        decoder_->copyTo(texture_);
        shown_ = true;
        pending_ = false;
    }
    // decodeNext() returns false for a normal end as well as for damage, so only the error text
    // tells them apart. It must be logged before finish() destroys the decoder.
    if (!decoder_->error().empty()) {
        Log::write("Video \"" + fileName() + "\" stopped: " + decoder_->error());
        finish();
        return false;
    }
    // The last frame stays up until the file's stated length has passed.
    if (trackEnded_ && clock_ >= length_) finish();
    return playing_;
}

// The texture keeps its pixels, but with shown_ cleared the next film does not show them before
// its own first frame.
void VideoPlayer::finish() {
    VideoSystem::finish();
    shown_ = false;
    pending_ = false;
    trackEnded_ = false;
    decoder_.reset();
}

// ---- NullVideo

bool NullVideo::play(const std::string& fileName, Color background, VideoCancel cancel) {
    if (!begin(fileName, background, cancel)) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Assets::path("video/" + fileName), ec)) {
        Log::write("Video \"" + fileName + "\" skipped: no such file");
        return false;
    }
    // True means the film was accepted; playing_ was never set, so isPlaying() is already false.
    return true;
}

void VideoSystem::fillDrawList(DrawList& list) const {
    if (!playing_) return;
    auto sw = static_cast<float>(list.screenWidth), sh = static_cast<float>(list.screenHeight);
    UiQuad back;
    back.w = sw;
    back.h = sh;
    back.color = background_;
    list.quads.push_back(back);
    const UiTexture* picture = frame();
    if (!picture || picture->width <= 0 || picture->height <= 0) return;
    // The smaller ratio makes the whole picture fit: 1280x960 on a 1920x1080 screen gives min(1.5,
    // 1.125), so 1440x1080 with 240 pixels of background on either side.
    float scale = std::min(sw / static_cast<float>(picture->width), sh / static_cast<float>(picture->height));
    UiQuad q;
    q.w = static_cast<float>(picture->width) * scale;
    q.h = static_cast<float>(picture->height) * scale;
    q.x = (sw - q.w) / 2;
    q.y = (sh - q.h) / 2;
    q.texture = picture;
    list.quads.push_back(q);
}

// The pass in which the film ends still belongs to the video; the world gets its first frame on
// the next one.
void tickGame(World& world, float realDt) {
    VideoSystem* video = world.service<VideoSystem>();
    if (video && video->isPlaying())
        video->advance(realDt);
    else
        world.frame(realDt);
}

} // namespace vt
