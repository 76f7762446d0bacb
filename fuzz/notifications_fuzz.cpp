// Fuzz target: any bytes as the notification schedule file must load as a schedule or be rebuilt empty with
// one log line, never crash; what was loaded must survive a save and a reload unchanged.
#include "FuzzSupport.h"
#include "platform/services/Notifications.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quiet();
    const std::string path = vt::fuzz::scratch() + "/notifications.json";
    vt::fuzz::writeInput(path, data, size);
    vt::RecordingNotifications first(path, [] { return int64_t{0}; });
    size_t damaged = 0;
    for (const auto& l : vt::Log::captured()) damaged += l.find("is damaged") != std::string::npos;
    if (damaged > 1 || (damaged == 1 && !first.pending().empty())) std::abort();
    // A change writes the file anew; reading it back gives the same schedule.
    first.cancel(-1);
    vt::RecordingNotifications second(path, [] { return int64_t{0}; });
    if (second.pending().size() != first.pending().size()) std::abort();
    for (size_t i = 0; i < first.pending().size(); ++i)
        if (second.pending()[i].id != first.pending()[i].id ||
            second.pending()[i].dueUnixSeconds != first.pending()[i].dueUnixSeconds ||
            second.pending()[i].message != first.pending()[i].message)
            std::abort();
    return 0;
}
