// The engine's log: plain lines to stderr and to an in-memory capture that tests read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Log {
public:
    static void write(std::string_view line);
    // Lines written since the last clear, oldest first.
    static const std::vector<std::string>& captured();
    static void clearCapture();
    // Keeps stderr quiet, for tests and benchmarks that check the capture instead.
    static void setEcho(bool echo);
    // True when some captured line contains `text`.
    static bool contains(std::string_view text);
};

} // namespace vt
