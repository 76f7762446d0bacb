// Web requests for text, the reachability query and the link opener. CurlWeb fetches with libcurl on a
// worker thread per request, bounded in time and size, and completes each request on the main thread in
// the frame after its transfer ended; OfflineWeb, for headless runs, has no network and records the links
// it was asked to open.
#pragma once

#include "platform/core/Routine.h"
#include "platform/core/World.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vt {

struct WebLimits {
    // The whole transfer, connection included.
    long timeoutMs = 8000;
    // A longer body is cut off and the request fails: the game never holds a page it cannot use.
    size_t maxBytes = size_t{64} << 10;
};

// One request; wait for it with WaitFor in a routine. Its results are read on the main thread once done.
class WebRequest : public AsyncOperation {
public:
    bool isDone() const override { return done_; }
    // Empty when the text arrived; else why not (timeout, refused, HTTP status, too large).
    const std::string& error() const { return error_; }
    const std::string& text() const { return text_; }
    const std::string& url() const { return url_; }
    // A request already answered, for stand-in services that have no transfer to make.
    static std::shared_ptr<WebRequest> answered(std::string url, std::string text, std::string error);

private:
    friend class CurlWeb;
    std::string url_, error_, text_;
    bool done_ = false;
};

class WebService : public System {
public:
    using ServiceInterface = WebService;
    // Starts fetching the text at `url` (http or https only).
    virtual std::shared_ptr<WebRequest> getText(const std::string& url, WebLimits limits = {}) = 0;
    // Whether the device reports any network at all.
    virtual bool reachable() const = 0;
    // Opens an http or https address in the system's browser; false when it cannot.
    virtual bool openLink(const std::string& url) = 0;
};

class CurlWeb : public WebService {
public:
    CurlWeb();
    // Cancels transfers still running and waits for their threads.
    ~CurlWeb() override;
    std::shared_ptr<WebRequest> getText(const std::string& url, WebLimits limits = {}) override;
    bool reachable() const override { return true; }
    bool openLink(const std::string& url) override;
    void frameUpdate(World& world, float dt) override;
    // Transfers whose thread has not been collected yet.
    size_t running() const { return jobs_.size(); }

private:
    struct Job;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::shared_ptr<std::atomic<bool>> cancel_;
};

class OfflineWeb : public WebService {
public:
    std::shared_ptr<WebRequest> getText(const std::string& url, WebLimits limits = {}) override;
    bool reachable() const override { return false; }
    bool openLink(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// Whether `url` is an http or https address, the only kinds the game fetches or opens.
bool isWebAddress(const std::string& url);

} // namespace vt
