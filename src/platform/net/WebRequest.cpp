// libcurl transfers on worker threads, handed back to the main thread by the frame.
#include "WebRequest.h"

#include "platform/core/Log.h"
#include "platform/core/Os.h"

#include <curl/curl.h>
#include <mutex>

namespace vt {

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Lives on the heap behind a unique_ptr, so its address holds while the jobs_ vector grows or
// erases, and the worker can keep a plain pointer to it.
struct CurlWeb::Job {
    std::shared_ptr<WebRequest> request;
    std::thread thread;
    std::atomic<bool> finished{false};
    // Written by the worker, read by the main thread only after `finished`.
    std::string text, error;
};

namespace {

struct Transfer {
    std::string* body;
    size_t maxBytes;
    bool tooLarge = false;
    std::atomic<bool>* cancel;
};

// Curl calls this for each piece of the body. A body of exactly maxBytes passes: with 65536
// allowed and 65000 held, a piece of 536 bytes is kept and one of 537 ends the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body->size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    t->body->append(data, n);
    return n;
}

// A non-zero result makes curl abort, which is how the destructor's flag reaches a transfer that
// is waiting for data.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

// Runs on the worker thread and blocks until the transfer ends. It leaves either the text or an
// error, not both.
void fetch(const std::string& url, WebLimits limits, std::atomic<bool>* cancel, std::string& text,
           std::string& error) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "cannot start a transfer";
        return;
    }
    Transfer t{&text, limits.maxBytes, false, cancel};
    char message[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets never pass through isWebAddress, so the allowed schemes are set here again.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.timeoutMs);
    // Signals would reach the game's threads; the timeouts work without them.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Turns HTTP statuses of 400 and above into errors; otherwise the server's error page would
    // arrive as the text.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Stops early when the server announces too long a body; onBody covers replies that announce
    // no length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // Curl skips the progress callback by default, and cancelling depends on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    CURLcode rc = curl_easy_perform(curl);
    // Tested before the general case, because a stop by onBody comes back as a plain write error
    // that says nothing of the size.
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        error = "the reply is larger than " + std::to_string(limits.maxBytes) + " bytes";
    else if (rc != CURLE_OK)
        error = message[0] ? message : curl_easy_strerror(rc);
    // Drops the part of the body that came in before the failure.
    if (!error.empty()) text.clear();
    curl_easy_cleanup(curl);
}

} // namespace

CurlWeb::CurlWeb() : cancel_(std::make_shared<std::atomic<bool>>(false)) {
    // Not thread-safe itself, so it runs here, before any worker starts; curl counts the calls.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlWeb::~CurlWeb() {
    // Set before the first join, so that all the workers stop together instead of each running to
    // its own timeout. Results not yet handed over are dropped, and their requests stay not done.
    cancel_->store(true);
    for (auto& job : jobs_) job->thread.join();
    jobs_.clear();
    curl_global_cleanup();
}

// Returns at once with a request that is not done. A refused address takes the same way through
// jobs_, so its error also arrives in frameUpdate.
std::shared_ptr<WebRequest> CurlWeb::getText(const std::string& url, WebLimits limits) {
    auto request = std::make_shared<WebRequest>();
    request->url_ = url;
    auto job = std::make_unique<Job>();
    job->request = request;
    if (!isWebAddress(url)) {
        job->error = "not an http or https address";
        job->finished = true;
    } else {
        Job* j = job.get();
        std::atomic<bool>* cancel = cancel_.get();
        // The address and limits are copied because the caller's may be gone before the worker
        // reads them. The flag's plain pointer holds because the destructor joins before cancel_
        // is released.
        j->thread = std::thread([j, url, limits, cancel] {
            fetch(url, limits, cancel, j->text, j->error);
            j->finished.store(true, std::memory_order_release);
        });
    }
    jobs_.push_back(std::move(job));
    return request;
}

void CurlWeb::frameUpdate(World&, float) {
    // The index stays put after an erase, since the next job moves into the freed place.
    for (size_t i = 0; i < jobs_.size();) {
        Job& j = *jobs_[i];
        // Pairs with the worker's release store: once true is seen, text and error are completely
        // written.
        if (!j.finished.load(std::memory_order_acquire)) {
            ++i;
            continue;
        }
        // A refused address never had a thread.
        if (j.thread.joinable()) j.thread.join();
        j.request->text_ = std::move(j.text);
        j.request->error_ = std::move(j.error);
        j.request->done_ = true;
        jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool CurlWeb::openLink(const std::string& url) {
    if (!isWebAddress(url)) {
        Log::write("Links: refused to open \"" + url + "\", which is no web address");
        return false;
    }
    // The opener hands the address to the browser and exits.
    if (!startProgram({"xdg-open", url})) {
        Log::write("Links: cannot start xdg-open for " + url);
        return false;
    }
    return true;
}

std::shared_ptr<WebRequest> WebRequest::answered(std::string url, std::string text, std::string error) {
    auto request = std::make_shared<WebRequest>();
    request->url_ = std::move(url);
    request->text_ = std::move(text);
    request->error_ = std::move(error);
    request->done_ = true;
    return request;
}

// Done on return, so unlike with CurlWeb no frame has to pass.
std::shared_ptr<WebRequest> OfflineWeb::getText(const std::string& url, WebLimits) {
    return WebRequest::answered(url, "", "no network");
}

} // namespace vt
