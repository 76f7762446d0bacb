// Several sources (on-screen stick, keyboard, gamepad, touch pad, mouse) feed the same named axes and
// buttons. The mixer keeps each source's share and writes InputState only when the combined value changes, so
// that a value written directly (by the scenario runner) stays until a source really moves.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vt {

class InputState;

class InputMixer {
public:
    explicit InputMixer(InputState& input) : input_(input) {}

    // The combined axis is the share with the largest magnitude.
    void setAxis(std::string_view axis, std::string_view source, float value);
    // A button is held while any source holds it.
    void setButton(std::string_view button, std::string_view source, bool held);
    // Drops every share of a source (a control that went away, a window that lost focus).
    void releaseSource(std::string_view source);

private:
    using Shares = std::map<std::string, float, std::less<>>;
    void writeAxis(const std::string& axis, const Shares& shares);
    void writeButton(const std::string& button, const Shares& holders);
    InputState& input_;
    std::map<std::string, Shares, std::less<>> axes_;
    std::map<std::string, Shares, std::less<>> buttons_;
};

} // namespace vt
