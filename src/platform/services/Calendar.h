// The player's calendar: the current time and the local calendar day it falls on, with a clock that tests
// can set.
#pragma once

#include <cstdint>
#include <functional>

namespace vt {

class Calendar {
public:
    // Unix seconds now.
    static int64_t now();
    // Days since 1970-01-01 of the local date at `unixSeconds`: two times on one local day give one number.
    static int64_t localDay(int64_t unixSeconds);
    static int64_t today() { return localDay(now()); }
    // Replaces the system clock; an empty function restores it.
    static void setClock(std::function<int64_t()> clock);
};

} // namespace vt
