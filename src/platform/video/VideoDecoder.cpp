// The picture track of a video file, through the decoding back-end module, which is loaded on first use.
#include "platform/video/VideoDecoder.h"

#include "platform/video/VideoTrack.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace vt {

namespace {

// The folder of the running program, where the back-end module is installed beside it.
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    const std::string p(path, static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

// The back-end's entry point, looked for beside the program and then in the build's output folder (the
// benchmarks run from a folder below it); null, with why, when neither has it.
OpenVideoTrack backEnd(std::string& error) {
    static std::string failure;
    static const OpenVideoTrack open = []() -> OpenVideoTrack {
        for (const std::string& folder : {programFolder(), std::string(VT_MODULE_DIR)}) {
            void* module = dlopen((folder + "/" + kVideoBackEnd).c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!module) {
                failure = dlerror();
                continue;
            }
            if (void* entry = dlsym(module, kOpenVideoTrack)) return reinterpret_cast<OpenVideoTrack>(entry);
            failure = std::string(kVideoBackEnd) + " has no " + kOpenVideoTrack;
        }
        return nullptr;
    }();
    if (!open) error = "no video decoder: " + failure;
    return open;
}

} // namespace

struct VideoDecoder::Impl {
    std::unique_ptr<VideoTrack> track;
};

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, std::string& error) {
    OpenVideoTrack openTrack = backEnd(error);
    std::unique_ptr<VideoTrack> track(openTrack ? openTrack(path, error) : nullptr);
    if (!track) return nullptr;
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::make_unique<Impl>(Impl{std::move(track)})));
}

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::width() const {
    return impl_->track->width();
}
int VideoDecoder::height() const {
    return impl_->track->height();
}
double VideoDecoder::duration() const {
    return impl_->track->duration();
}
double VideoDecoder::frameRate() const {
    return impl_->track->frameRate();
}
double VideoDecoder::frameTime() const {
    return impl_->track->frameTime();
}
const std::string& VideoDecoder::error() const {
    return impl_->track->error();
}
bool VideoDecoder::decodeNext() {
    return impl_->track->decodeNext();
}
void VideoDecoder::copyTo(UiTexture& out) {
    impl_->track->copyTo(out);
}

} // namespace vt
