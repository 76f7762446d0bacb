// What a widget does when it is used: calls bound by name in scene data
// ([{"target": {"ref": "id"}, "component": "HUB", "method": "LoadScene", "arg": 2}]) and listeners added in
// code.
#pragma once

#include "platform/core/Registry.h"

#include <functional>
#include <string>
#include <vector>

namespace vt {

// One bound call. "component": "GameObject" with "method": "SetActive" shows or hides the target itself.
struct UiCall {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    // Absent: the widget's own value (a slider's) is passed, or nothing.
    MethodArg arg;
};

void readValue(const Data& d, MethodArg& v, ReadContext& c);
void writeValue(DataOut o, const MethodArg& v, WriteContext& c);

class UiEvent {
public:
    std::vector<UiCall> calls;

    void addListener(std::function<void(const MethodArg&)> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    // Runs the bound calls, then the listeners. `value` stands in for a call's absent argument. `from` names
    // the widget in the log line of a call that cannot be made.
    void invoke(const GameObject& from, const MethodArg& value = {}) const;

private:
    std::vector<std::function<void(const MethodArg&)>> listeners_;
};

void readValue(const Data& d, UiEvent& v, ReadContext& c);
void writeValue(DataOut o, const UiEvent& v, WriteContext& c);

} // namespace vt

VT_RECORD(vt::UiCall)
