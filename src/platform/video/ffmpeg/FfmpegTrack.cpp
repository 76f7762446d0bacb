// The picture track of a video file through libavformat (demuxing), libavcodec (decoding) and libswscale
// (conversion to RGBA): the back-end module that VideoDecoder loads when a video first plays.
#include "platform/video/VideoTrack.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <mutex>

namespace vt {

namespace {

// The buffer starts zeroed and av_strerror writes a generic message even for a code it doesn't
// know, so the result is readable text either way.
std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A time base is the length of one tick in seconds: 180000 ticks at 1/90000 give 2.0.
double seconds(int64_t ticks, AVRational base) {
    return static_cast<double>(ticks) * av_q2d(base);
}

} // namespace

// Owns its five FFmpeg objects through raw pointers. openTrack fills them, decodeNext refills
// `packet` and `frame` in turn, and copyTo reads whatever picture `frame` holds.
struct FfmpegTrack final : VideoTrack {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    int64_t startTicks = 0;
    double duration_ = 0;
    double frameRate_ = 0;
    double frameTime_ = 0;
    // Set when the end of the file is first met, so the decoder is told of it only once.
    bool draining = false;
    // Once this is non-empty, decodeNext returns false for good.
    std::string error_;

    // Each of these calls accepts a null object, so a track abandoned halfway through openTrack is
    // released by the same code as a full one.
    ~FfmpegTrack() override {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    bool fail(const std::string& what, int code) {
        error_ = what + ": " + describe(code);
        return false;
    }

    // `codec` is never null in a track the caller receives: openTrack hands one out only after
    // checking for a positive size.
    int width() const override { return codec->width; }
    int height() const override { return codec->height; }
    double duration() const override { return duration_; }
    double frameRate() const override { return frameRate_; }
    double frameTime() const override { return frameTime_; }
    bool decodeNext() override;
    void copyTo(UiTexture& out) override;
    const std::string& error() const override { return error_; }
};

// The track stays in a unique_ptr until the last line, so each early return frees what was built
// so far. On success the caller owns the raw pointer.
VideoTrack* openTrack(const std::string& path, std::string& error) {
    // The player reports its own failures in one line; the library's running commentary would only bury it.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    auto d = std::make_unique<FfmpegTrack>();
    auto failed = [&](const std::string& what, int code) -> VideoTrack* {
        d->fail(what, code);
        // The reason is copied out because `d`, and its own error text with it, is destroyed on
        // return.
        error = d->error_;
        return nullptr;
    };
    if (int r = avformat_open_input(&d->format, path.c_str(), nullptr, nullptr); r < 0)
        return failed("cannot open", r);
    if (int r = avformat_find_stream_info(d->format, nullptr); r < 0)
        return failed("cannot read the streams", r);
    const AVCodec* decoder = nullptr;
    int stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0) return failed("no playable picture track", stream);
    d->stream = stream;
    AVStream* s = d->format->streams[stream];
    d->codec = avcodec_alloc_context3(decoder);
    if (!d->codec) return failed("cannot make a decoder", AVERROR(ENOMEM));
    if (int r = avcodec_parameters_to_context(d->codec, s->codecpar); r < 0)
        return failed("bad codec parameters", r);
    if (int r = avcodec_open2(d->codec, decoder, nullptr); r < 0)
        return failed("cannot start the decoder", r);
    if (d->codec->width <= 0 || d->codec->height <= 0) return failed("no picture size", AVERROR_INVALIDDATA);
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (!d->packet || !d->frame) return failed("out of memory", AVERROR(ENOMEM));

    d->timeBase = s->time_base;
    // Frame times count from the track's own start: with a start of 9000 ticks at 1/90000, a frame
    // stamped 99000 is at 1.0 second.
    d->startTicks = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    // The stream's duration is in its own time base, the container's in microseconds (12500000 is
    // 12.5 seconds). With neither known, the duration stays 0.
    if (s->duration != AV_NOPTS_VALUE)
        d->duration_ = seconds(s->duration, s->time_base);
    else if (d->format->duration != AV_NOPTS_VALUE)
        d->duration_ = static_cast<double>(d->format->duration) / AV_TIME_BASE;
    AVRational rate = av_guess_frame_rate(d->format, s, nullptr);
    if (rate.num > 0 && rate.den > 0) d->frameRate_ = av_q2d(rate);
    return d.release();
}

bool FfmpegTrack::decodeNext() {
    FfmpegTrack& d = *this;
    if (!d.error_.empty()) return false;
    for (;;) {
        // Finished pictures are taken before more input is read, since one packet may yield
        // several pictures or none.
        int r = avcodec_receive_frame(d.codec, d.frame);
        if (r == 0) {
            int64_t pts = d.frame->best_effort_timestamp;
            // A frame without a timestamp is placed one frame after the last: at 25 frames a
            // second, 2.00 becomes 2.04. With no known rate the time stays put.
            if (pts != AV_NOPTS_VALUE)
                d.frameTime_ = seconds(pts - d.startTicks, d.timeBase);
            else if (d.frameRate_ > 0)
                d.frameTime_ += 1.0 / d.frameRate_;
            return true;
        }
        if (r == AVERROR_EOF) return false;
        if (r != AVERROR(EAGAIN)) return d.fail("damaged picture", r);
        // The decoder wants more input: feed it the next packet of our track, or tell it the file has ended.
        r = av_read_frame(d.format, d.packet);
        if (r == AVERROR_EOF) {
            if (d.draining) return false;
            d.draining = true;
            // A null packet starts draining: the decoder gives out the pictures it still holds,
            // then answers AVERROR_EOF, which ends the loop above.
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (r < 0) return d.fail("cannot read the file", r);
        if (d.packet->stream_index == d.stream) r = avcodec_send_packet(d.codec, d.packet);
        // Released before the result is checked, so an error return leaks nothing. For a packet of
        // another stream `r` is still av_read_frame's success, and the loop goes on.
        av_packet_unref(d.packet);
        if (r < 0 && r != AVERROR(EAGAIN)) return d.fail("damaged picture", r);
    }
}

// Call it after a decodeNext that returned true, since the next decodeNext clears `frame`.
void FfmpegTrack::copyTo(UiTexture& out) {
    FfmpegTrack& d = *this;
    int w = d.frame->width, h = d.frame->height;
    // The context is reused while size and pixel format stay the same and replaced when the stream
    // changes either.
    d.scaler = sws_getCachedContext(d.scaler, w, h, static_cast<AVPixelFormat>(d.frame->format), w, h,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler) {
        d.error_ = "cannot convert the picture to RGBA";
        return;
    }
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding, matching the buffer size above: a 1920 by 1080 picture has
    // strides of 7680 bytes and 8294400 bytes in all.
    int strides[4] = {w * 4, 0, 0, 0};
    sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, h, planes, strides);
    ++out.version;
}

} // namespace vt

// C linkage keeps the symbol unmangled, so it can be looked up as kOpenVideoTrack. The signature
// must stay in step with OpenVideoTrack.
extern "C" vt::VideoTrack* vtOpenVideoTrack(const std::string& path, std::string& error) {
    return vt::openTrack(path, error);
}
