// Log sink behind Log.h.
#include "Log.h"

#include "ProcessState.h"

#include <cstdio>

namespace vt {

namespace {
std::vector<std::string>& store() {
    static std::vector<std::string> lines;
    return lines;
}
bool& echo() {
    static bool on = true;
    return on;
}
// A run's expectations on the log see only its own lines; echo is the process's own setting and stays.
const ProcessReset resetCapture([] { store().clear(); });
} // namespace

void Log::write(std::string_view line) {
    // A capture that grows without bound would be a leak in a long play session.
    constexpr size_t kMaxCaptured = 10000;
    if (store().size() >= kMaxCaptured) store().erase(store().begin(), store().begin() + kMaxCaptured / 2);
    store().emplace_back(line);
    if (echo()) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

const std::vector<std::string>& Log::captured() {
    return store();
}
void Log::clearCapture() {
    store().clear();
}
void Log::setEcho(bool on) {
    echo() = on;
}

bool Log::contains(std::string_view text) {
    for (const auto& l : store())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace vt
