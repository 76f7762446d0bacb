// JSON-lines analytics sink.
#include "Analytics.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace vt {

// Appends one JSON object per event to a file, and forwards the game's static calls to whichever
// service is installed. The file is opened by the first event and stays open; each line is flushed
// at once, so a failed write throws from the event that caused it.
void JsonLinesAnalytics::logEvent(std::string_view name) {
    if (!out_.is_open()) {
        std::error_code ec;
        // The error code is not looked at, because a folder that could not be made shows up as a
        // failed open below.
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
        out_.open(path_, std::ios::app);
        if (!out_) throw std::runtime_error("cannot open " + path_);
    }
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    nlohmann::json line = {{"name", std::string(name)}, {"time", stamp}};
    out_ << line.dump() << '\n';
    out_.flush();
    if (!out_) throw std::runtime_error("cannot write " + path_);
}

namespace {
AnalyticsService*& current() {
    static AnalyticsService* service = nullptr;
    return service;
}
} // namespace

// Only the pointer is kept, so the service must outlive its use here; passing null makes logEvent
// throw again.
void Analytics::use(AnalyticsService* service) {
    current() = service;
}

void Analytics::logEvent(std::string_view name) {
    if (!current()) throw std::runtime_error("no analytics service is set up");
    current()->logEvent(name);
}

} // namespace vt
