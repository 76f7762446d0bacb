// Button latches behind InputState.h.
#include "InputState.h"

#include "World.h"

#include <cmath>
#include <utility>

namespace vt {

namespace {

// Keys are the buttons of this name space (InputState::keyName).
constexpr std::string_view kKeySpace = "key:";

bool isKey(std::string_view name) {
    return name.substr(0, kKeySpace.size()) == kKeySpace;
}

} // namespace

// Only a first write or a different value is logged, but the peak is checked on every write. An
// axis that goes 0, 1, 0 within a frame reads 0 from axis and 1 from axisPeak. At equal magnitude
// the earlier reading stays.
void InputState::setAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        axes_.emplace(std::string(name), value);
        logChange(InputChange::Kind::Axis, name, value, false);
    } else if (it->second != value) {
        it->second = value;
        logChange(InputChange::Kind::Axis, name, value, false);
    }
    auto peak = peaks_.find(name);
    if (peak == peaks_.end())
        peaks_.emplace(std::string(name), value);
    else if (std::fabs(value) > std::fabs(peak->second))
        peak->second = value;
}

float InputState::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

float InputState::axisPeak(std::string_view name) const {
    auto it = peaks_.find(name);
    return it == peaks_.end() ? 0.0f : it->second;
}

void InputState::setButton(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
    Button& b = it->second;
    // Repeating the current state sets no latch and logs nothing, so a key reported as held again
    // and again counts as one press.
    if (b.held == held) return;
    b.held = held;
    if (keepChanges_) {
        if (isKey(name))
            logChange(InputChange::Kind::Key, name.substr(kKeySpace.size()), 0, held);
        else
            logChange(InputChange::Kind::Button, name, 0, held);
    }
    if (held) {
        // Frame and step latches are set together but cleared apart, so a press in a frame without
        // a physics step still waits for the next step.
        b.downFrame = b.downStep = true;
    } else {
        b.upFrame = b.upStep = true;
    }
}

bool InputState::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}

bool InputState::buttonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return false;
    return time_.inFixedStep ? it->second.downStep : it->second.downFrame;
}

bool InputState::buttonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return false;
    return time_.inFixedStep ? it->second.upStep : it->second.upFrame;
}

void InputState::endFrame() {
    for (auto& [_, b] : buttons_) b.downFrame = b.upFrame = false;
    // Peaks restart from the current values rather than zero, so an axis held at 0.7 without new
    // writes still peaks at 0.7.
    peaks_ = axes_;
}

void InputState::endPhysicsStep() {
    for (auto& [_, b] : buttons_) b.downStep = b.upStep = false;
}

// Latches go with the buttons, so buttonUp does not report this release. Logged changes stay,
// followed by the Cleared entry.
void InputState::clear() {
    buttons_.clear();
    axes_.clear();
    peaks_.clear();
    logChange(InputChange::Kind::Cleared, "", 0, false);
}

void InputState::keepChanges(bool keep) {
    keepChanges_ = keep;
    if (!keep) changes_.clear();
}

std::vector<InputChange> InputState::takeChanges() {
    // Leaves an empty log behind, and logging carries on.
    return std::exchange(changes_, {});
}

void InputState::logChange(InputChange::Kind kind, std::string_view name, float value, bool held) {
    if (keepChanges_) changes_.push_back({kind, std::string(name), value, held});
}

} // namespace vt
