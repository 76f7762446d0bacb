// Share bookkeeping behind InputMixer.h.
#include "InputMixer.h"

#include "platform/core/InputState.h"

#include <cmath>

namespace vt {

namespace {

// Returns true when the share changed.
bool putShare(std::map<std::string, float, std::less<>>& shares, std::string_view source, float value) {
    auto it = shares.find(source);
    // Zero is stored as no entry at all, so a button's map is empty exactly when nobody holds it.
    // writeButton() relies on this.
    if (value == 0) {
        if (it == shares.end()) return false;
        shares.erase(it);
        return true;
    }
    // Repeating the same value counts as no change, so a source polled every frame does not
    // overwrite a value written directly.
    if (it != shares.end() && it->second == value) return false;
    shares[std::string(source)] = value;
    return true;
}

} // namespace

void InputMixer::setAxis(std::string_view axis, std::string_view source, float value) {
    auto it = axes_.find(axis);
    // A new name gets an empty entry; a zero share on it still writes nothing.
    if (it == axes_.end()) it = axes_.emplace(std::string(axis), Shares{}).first;
    if (putShare(it->second, source, value)) writeAxis(it->first, it->second);
}

void InputMixer::setButton(std::string_view button, std::string_view source, bool held) {
    auto it = buttons_.find(button);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(button), Shares{}).first;
    if (putShare(it->second, source, held ? 1.0f : 0.0f)) writeButton(it->first, it->second);
}

void InputMixer::releaseSource(std::string_view source) {
    for (auto& [axis, shares] : axes_)
        if (putShare(shares, source, 0)) writeAxis(axis, shares);
    for (auto& [button, holders] : buttons_)
        if (putShare(holders, source, 0)) writeButton(button, holders);
}

void InputMixer::writeAxis(const std::string& axis, const Shares& shares) {
    float best = 0;
    // Shares of -1 and 0.4 give -1. On equal magnitudes the first source in name order wins, and
    // with no shares left the axis returns to 0.
    for (const auto& [_, v] : shares)
        if (std::fabs(v) > std::fabs(best)) best = v;
    input_.setAxis(axis, best);
}

void InputMixer::writeButton(const std::string& button, const Shares& holders) {
    input_.setButton(button, !holders.empty());
}

} // namespace vt
