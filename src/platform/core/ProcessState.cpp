// The list of process-wide resets behind resetProcessState().
#include "ProcessState.h"

#include <vector>

namespace vt {

namespace {
// Filled by namespace-scope registrations before main, so it must exist before the first of them runs.
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}
} // namespace

ProcessReset::ProcessReset(void (*reset)()) {
    resets().push_back(reset);
}

void resetProcessState() {
    for (auto* reset : resets()) reset();
}

} // namespace vt
