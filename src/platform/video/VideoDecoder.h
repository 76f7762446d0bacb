// Reads the picture track of a video file frame by frame and converts frames to RGBA for the interface.
// The container and codec work is FFmpeg's; nothing of it shows in this header.
#pragma once

#include "platform/render/DrawList.h"

#include <memory>
#include <string>

namespace vt {

class VideoDecoder {
public:
    // Opens `path` and readies its first picture track; null, with the reason in `error`, when the file is
    // missing, not a video, or has no decoder.
    static std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& error);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const;
    int height() const;
    // Length of the picture track in seconds, as the file states it; 0 when it states none.
    double duration() const;
    // Nominal frames per second; 0 when unknown.
    double frameRate() const;

    // Decodes the next frame. False at the end of the track, or on a damaged stream (then error() says why).
    bool decodeNext();
    // When the frame last decoded is due, in seconds from the start of the track.
    double frameTime() const;
    // Writes the frame last decoded into `out` as RGBA, top row first, and bumps its version.
    void copyTo(UiTexture& out);
    // Empty unless decoding failed.
    const std::string& error() const;

private:
    struct Impl;
    explicit VideoDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace vt
