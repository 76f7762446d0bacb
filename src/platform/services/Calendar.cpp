// Local calendar days from the system's time zone.
#include "Calendar.h"

#include "platform/core/ProcessState.h"

#include <chrono>
#include <ctime>

namespace vt {

namespace {
// Holds an optional replacement clock that now() asks before the system clock, and turns Unix
// seconds into a local day number. An empty function means no replacement, which is the state the
// reset puts back.
std::function<int64_t()>& clock() {
    static std::function<int64_t()> c;
    return c;
}
const ProcessReset resetClock([] { clock() = nullptr; });
} // namespace

int64_t Calendar::now() {
    if (clock()) return clock()();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t Calendar::localDay(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // The local date is counted as a plain date, without its time or zone offset: any moment of
    // local 2 January 1970 gives 1.
    const std::chrono::year_month_day ymd{std::chrono::year{local.tm_year + 1900},
                                          std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                          std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    return std::chrono::sys_days{ymd}.time_since_epoch().count();
}

void Calendar::setClock(std::function<int64_t()> c) {
    clock() = std::move(c);
}

} // namespace vt
