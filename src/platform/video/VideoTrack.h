// A video file's picture track as the decoding back-end gives it. FFmpeg's back-end is a module of its own
// (libvt_ffmpeg.so, beside the game), loaded the first time a video plays: FFmpeg brings in about a hundred
// libraries, and loading them with the game made every start-up slow, the ones without a video too.
#pragma once

#include "platform/render/DrawList.h"

#include <string>

namespace vt {

class VideoTrack {
public:
    virtual ~VideoTrack() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual double duration() const = 0;
    virtual double frameRate() const = 0;
    virtual bool decodeNext() = 0;
    virtual double frameTime() const = 0;
    virtual void copyTo(UiTexture& out) = 0;
    virtual const std::string& error() const = 0;
};

// The back-end module's entry point, found by this name: the track of the file at `path`, or null with the
// reason in `error`.
using OpenVideoTrack = VideoTrack* (*)(const std::string& path, std::string& error);
inline constexpr const char* kOpenVideoTrack = "vtOpenVideoTrack";
inline constexpr const char* kVideoBackEnd = "libvt_ffmpeg.so";

} // namespace vt
