// Calls bound in scene data, made through the field registry's operations.
#include "UiEvent.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace vt {

// Reads and writes bound calls as scene data and runs them when a widget is used. Each call finds
// its target's component by name and the operation in that component's registered type, then
// passes its own argument or the widget's value. A call that cannot be made is logged and the rest
// still run.
VT_RECORD_FIELDS(vt::UiCall) {
    r.field("target", &UiCall::target);
    r.field("component", &UiCall::component);
    r.field("method", &UiCall::method);
    r.field("arg", &UiCall::arg);
}

void readValue(const Data& d, MethodArg& v, ReadContext& c) {
    // Null passes the check, because a call may leave its argument out.
    if (!d.isNull() && !d.isNumber() && !d.isBool() && !d.isString())
        c.fail("expected a number, a boolean or a string, found " + d.kind());
    v = methodArgFrom(d);
}

void writeValue(DataOut o, const MethodArg& v, WriteContext&) {
    if (auto* i = std::get_if<int>(&v))
        o.setInteger(*i);
    else if (auto* f = std::get_if<float>(&v))
        o.setNumber(*f);
    else if (auto* b = std::get_if<bool>(&v))
        o.setBool(*b);
    else if (auto* s = std::get_if<std::string>(&v))
        o.setString(*s);
    else
        o.setNull();
}

void readValue(const Data& d, UiEvent& v, ReadContext& c) {
    // An event is stored as the bare list of its calls; listeners added in code are not part of
    // the data.
    readValue(d, v.calls, c);
}

void writeValue(DataOut o, const UiEvent& v, WriteContext& c) {
    writeValue(o, v.calls, c);
}

void UiEvent::invoke(const GameObject& from, const MethodArg& value) const {
    auto fail = [&](const UiCall& call, const std::string& why) {
        Log::write("Widget " + objectPath(from) + ": cannot call " + call.component + "." + call.method +
                   ": " + why);
    };
    // A call may change the widget's own lists (a menu rebuilding itself); work on a copy.
    auto snapshot = calls;
    for (const UiCall& call : snapshot) {
        // A slider at 0.4 passes 0.4 to a call without an argument, while a call bound with 2 gets
        // 2.
        const MethodArg& arg = std::holds_alternative<std::monostate>(call.arg) ? value : call.arg;
        // Checked just before each call, since an earlier one may have destroyed this target.
        if (!call.target || call.target->isDestroyed()) {
            fail(call, "no target");
            continue;
        }
        if (call.component == "GameObject" && call.method == "SetActive") {
            bool on = false;
            if (!methodArgTo(arg, on))
                fail(call, "needs a boolean");
            else
                call.target->setActive(on);
            continue;
        }
        Component* comp = call.target->getComponent(call.component);
        // A missing component leaves info and fn null as well, so the single test below covers
        // each case and comp picks the message.
        const TypeInfo* info = comp ? Registry::of(*comp) : nullptr;
        const auto* fn = info ? info->findMethod(call.method) : nullptr;
        if (!fn) {
            fail(call, comp ? "no such operation" : "no such component on " + call.target->name);
            continue;
        }
        (*fn)(*comp, arg);
    }
    // Copied because a listener may add or clear listeners. The copy is taken after the bound
    // calls, so a listener added by one of them already runs this time.
    auto listeners = listeners_;
    for (const auto& fn : listeners) fn(value);
}

} // namespace vt
