// The analytics service that records named design events. The desktop build keeps them as JSON lines in the
// user data folder; a phone build would hand them to its analytics network instead.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace vt {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Records one event by name; throws std::runtime_error when it cannot.
    virtual void logEvent(std::string_view name) = 0;
};

// Appends {"name": ..., "time": ...} lines to a file.
class JsonLinesAnalytics : public AnalyticsService {
public:
    explicit JsonLinesAnalytics(std::string path) : path_(std::move(path)) {}
    void logEvent(std::string_view name) override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::ofstream out_;
};

// The service the running game uses; the app installs it at start-up.
class Analytics {
public:
    static void use(AnalyticsService* service);
    // Throws when no service is installed or the service fails.
    static void logEvent(std::string_view name);
};

} // namespace vt
