// Script steps of the scenario runner.
#include "app/ScenarioRunner.h"

#include "app/PlayMonkey.h"
#include "app/ScratchDataDir.h"
#include "app/Shot.h"
#include "platform/core/Data.h"
#include "platform/core/FieldPath.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Os.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Registry.h"
#include "platform/ui/TouchPad.h"
#include "platform/video/VideoSystem.h"
#include "state/GameConstants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace vt {

namespace {

// Means the script cannot go on, as against an expectation that merely fails: a failure is counted
// and the run continues, while this unwinds to runText, which prints an error line and returns
// CannotRun.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown from inside a step when the frame hook ends the run.
struct StoppedByHook {};

// What an expectation compares with; "tolerance" goes with any of them.
constexpr std::array<const char*, 5> kComparisons{"equals", "notEquals", "near", "atLeast", "atMost"};

// Puts the kind's own keys first, so {"timeout"} gives timeout, equals, notEquals, near, atLeast,
// atMost, tolerance. The views point at string literals, which outlive the static table that holds
// them.
std::vector<std::string_view> comparisonKeys(std::vector<std::string_view> more) {
    more.insert(more.end(), kComparisons.begin(), kComparisons.end());
    more.push_back("tolerance");
    return more;
}

// Stops the script on a key that `allowed` does not list, naming the key and what `where` takes.
void refuseUnknownKeys(const Data& object, const std::vector<std::string_view>& allowed,
                       const std::string& where) {
    for (const std::string& key : object.keys()) {
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        // The list is built only once a key is refused. For a misspelt "fro" the message reads:
        // unknown key "fro" in a "hold" step (it takes "hold", "for").
        std::string takes;
        for (std::string_view a : allowed)
            takes += std::string(takes.empty() ? "" : ", ") + "\"" + std::string(a) + "\"";
        throw ScriptError("unknown key \"" + key + "\" in " + where + " (it takes " + takes + ")");
    }
}

class Run {
public:
    using Handler = void (Run::*)(const Data&, const char* key);
    // A step is named by the first of these keys it has; it may carry only the keys listed with it, so that
    // a misspelt "fro" or "tolerence" stops the script instead of being ignored.
    struct StepKind {
        const char* key;
        std::vector<std::string_view> extras;
        Handler run;
    };
    static const std::vector<StepKind>& stepKinds();

    Run(GameSession& session, std::ostream& out, float frameRate,
        const ScenarioRunner::FrameHook& beforeFrame)
        : world_(session.world()), out_(out), dt_(1.0f / frameRate), beforeFrame_(beforeFrame) {}

    int failures = 0;
    int expectations = 0;
    int framesRun = 0;

    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(dt_);
    }
    void frame(float dt) {
        if (beforeFrame_ && !beforeFrame_(world_, framesRun)) throw StoppedByHook{};
        // While a video plays it holds the game, as on the desktop.
        tickGame(world_, dt);
        ++framesRun;
    }
    void seconds(double s) { frames(static_cast<int>(std::ceil(s / dt_ - 1e-6))); }

    void step(size_t index, const Data& s) {
        // Kept for the output lines, which name the step they come from.
        index_ = index;
        // The matched key goes to the handler as well, because some handlers serve two kinds and
        // tell them apart by it, such as "press" and "key".
        const StepKind& kind = kindOf(s);
        (this->*kind.run)(s, kind.key);
    }

    // The kind of a step, once its keys are checked; throws on a step that no kind names or on a key that
    // its kind does not take. The whole timeline is checked before the first step runs.
    static const StepKind& kindOf(const Data& s) {
        if (!s.isObject()) throw ScriptError("a step must be an object");
        // Table order decides when a step holds two naming keys, and the other is then refused:
        // {"wait": 1, "frames": 3} matches "wait", which does not take "frames".
        for (const StepKind& k : stepKinds()) {
            if (!s.has(k.key)) continue;
            // A copy, so that adding the naming key leaves the shared table as it is.
            std::vector<std::string_view> allowed = k.extras;
            allowed.insert(allowed.begin(), k.key);
            refuseUnknownKeys(s, allowed, std::string("a \"") + k.key + "\" step");
            return k;
        }
        throw ScriptError("unknown step " + s.dump());
    }

    // Flushed line by line, so that results already reported are out even if a later step brings
    // the process down.
    void emit(const OwnedData& line) { out_ << line.dump() << "\n" << std::flush; }

private:
    void waitStep(const Data& s, const char*) { seconds(number(s, "wait")); }
    void framesStep(const Data& s, const char*) { frames(static_cast<int>(s.get("frames").integer())); }
    void pressStep(const Data& s, const char* key) {
        bool isKey = std::string_view(key) == "key";
        std::string name = text(s, key);
        setButton(name, isKey, true);
        frames(1);
        setButton(name, isKey, false);
        frames(1);
    }
    void holdStep(const Data& s, const char* key) {
        bool isKey = std::string_view(key) == "holdKey";
        std::string name = text(s, key);
        setButton(name, isKey, true);
        seconds(number(s, "for"));
        setButton(name, isKey, false);
        frames(1);
    }
    void axisStep(const Data& s, const char*) {
        std::string name = text(s, "axis");
        world_.input().setAxis(name, static_cast<float>(number(s, "value")));
        if (s.has("for")) {
            seconds(number(s, "for"));
            world_.input().setAxis(name, 0);
        }
    }
    // A bot's stick: every frame the stick points the hero (the object tagged "Player") at the target object,
    // in the main camera's frame as a player's thumb does, while he is farther than `stop` metres from it;
    // the stick is let go at the end.
    void towardStep(const Data& s, const char*) {
        const std::string path = text(s, "toward");
        const float stop = s.has("stop") ? static_cast<float>(number(s, "stop")) : 1.0f;
        const int n = static_cast<int>(std::ceil(number(s, "for") / dt_ - 1e-6));
        for (int i = 0; i < n; ++i) {
            const GameObject* target = world_.findAny(path);
            if (!target) throw ScriptError("\"toward\": no object " + path);
            steer(target->transform().position(), stop);
            frames(1);
        }
        letGoOfStick();
    }
    // A bot's walk along a plan: the stick steers at each way point in turn (a point [x, z] of the level's
    // ground, or an object path) until the hero is within `stop` metres of it. Not reaching the last one
    // within `for` seconds fails like an expectation, naming the way point he was heading for.
    void routeStep(const Data& s, const char*) {
        const Data points = s.get("route");
        if (!points.isArray() || points.size() == 0)
            throw ScriptError("\"route\" must be a list of way points");
        const float stop = s.has("stop") ? static_cast<float>(number(s, "stop")) : 1.0f;
        const int limit = static_cast<int>(std::ceil(number(s, "for") / dt_ - 1e-6));
        // Each way point is read once, when it becomes the next one: an object that goes away as the hero
        // arrives (a ring he collects) leaves its place behind.
        size_t next = 0;
        Vec3 target = wayPoint(points.at(0));
        for (int frame = 0; next < points.size() && frame < limit;) {
            const GameObject* hero = world_.findWithTag("Player");
            if (!hero) throw ScriptError("\"route\": no hero");
            Vec3 to = target - hero->transform().position();
            to.y = 0;
            if (to.length() <= stop) {
                if (++next < points.size()) target = wayPoint(points.at(next));
                continue;
            }
            steer(target, stop);
            frames(1);
            ++frame;
        }
        letGoOfStick();
        OwnedData line;
        line.out().member("step").setInteger(static_cast<int64_t>(index_));
        line.out().member("time").setNumber(world_.time().time);
        line.out().member("route").setInteger(static_cast<int64_t>(points.size()));
        line.out().member("reached").setInteger(static_cast<int64_t>(next));
        const bool ok = next == points.size();
        if (!ok) line.out().member("headingFor").setString(points.at(next).dump());
        line.out().member("ok").setBool(ok);
        emit(line);
        ++expectations;
        if (!ok) ++failures;
    }
    // A bot's fight: the stick steers at a moving target and, whenever the hero is within `stop` metres of
    // it (or within `reach`, default half a metre more), the button is pressed every `every` seconds; after
    // each combo of `combo` presses (default 3) he steps back for `back` seconds (default 0.8), as a player
    // does, so that the next blows land afresh. It ends when the condition holds; not meeting it within
    // `timeout` seconds fails like an expectation.
    void chaseStep(const Data& s, const char*) {
        const std::string path = text(s, "chase"), button = text(s, "button"), until = text(s, "until");
        const float stop = s.has("stop") ? static_cast<float>(number(s, "stop")) : 1.0f;
        const float reach = s.has("reach") ? static_cast<float>(number(s, "reach")) : stop + 0.5f;
        const int every = std::max(2, framesOf(number(s, "every")));
        const int combo = s.has("combo") ? static_cast<int>(number(s, "combo")) : 3;
        const int back = framesOf(s.has("back") ? number(s, "back") : 0.8);
        const int limit = framesOf(s.has("timeout") ? number(s, "timeout") : 10.0);
        const bool look = s.has("look") && s.get("look").isBool() && s.get("look").boolean();
        InputState& in = world_.input();
        bool ok = false;
        OwnedData v;
        // Blows come from a standing hero: the stick rests a moment before the first of a combo.
        const int settle = framesOf(0.15);
        int sincePress = every, presses = 0, backing = 0, still = 0;
        for (int i = 0; i <= limit; ++i) {
            v = read(until);
            if ((ok = check(s, v.view()))) break;
            const GameObject* target = world_.findAny(path);
            const GameObject* hero = world_.findWithTag("Player");
            if (!target || !hero) throw ScriptError("\"chase\": no hero or no object " + path);
            const Vec3 at = target->transform().position(), from = hero->transform().position();
            Vec3 to = at - from;
            to.y = 0;
            bool press = false;
            if (backing > 0) {
                --backing;
                steer(from - to * 4.0f, 0);
            } else {
                steer(at, stop);
                // Pressed against him the hero may stay a little beyond `stop`; blows reach that far.
                still = to.length() <= reach ? still + 1 : 0;
                press = still > settle && sincePress >= every;
            }
            if (look) turnViewTo(at);
            in.setButton(button, press);
            sincePress = press ? 0 : sincePress + 1;
            if (press && ++presses % combo == 0) {
                backing = every + back;
                still = 0;
            }
            frames(1);
        }
        in.setButton(button, false);
        if (look) setLook(0);
        letGoOfStick();
        report(s, until, v.view(), ok);
    }
    int framesOf(double seconds) const { return static_cast<int>(std::ceil(seconds / dt_ - 1e-6)); }
    Vec3 wayPoint(const Data& p) {
        if (p.isString()) {
            const GameObject* g = world_.findAny(p.string());
            if (!g) throw ScriptError("\"route\": no object " + p.string());
            return g->transform().position();
        }
        if (p.isArray() && p.size() == 2 && p.at(0).isNumber() && p.at(1).isNumber())
            return {static_cast<float>(p.at(0).number()), 0, static_cast<float>(p.at(1).number())};
        throw ScriptError("\"route\": a way point is [x, z] or an object path, not " + p.dump());
    }
    // Points the stick from the hero (the object tagged "Player") at a place, in the main camera's frame as
    // a player's thumb does; it is let go once he is within `stop` metres.
    void steer(Vec3 target, float stop) {
        const GameObject* hero = world_.findWithTag("Player");
        if (!hero) throw ScriptError("no hero (an object tagged \"Player\") to steer");
        const GameObject* camera = world_.findWithTag("MainCamera");
        const Transform& frame = camera ? camera->transform() : hero->transform();
        Vec3 to = target - hero->transform().position();
        Vec3 ahead = frame.forward(), right = frame.right();
        to.y = ahead.y = right.y = 0;
        const float distance = to.length();
        float h = 0, v = 0;
        if (distance > stop && ahead.length() > 0 && right.length() > 0) {
            h = dot(to, right) / (distance * right.length());
            v = dot(to, ahead) / (distance * ahead.length());
        }
        world_.input().setAxis("Horizontal", h);
        world_.input().setAxis("Vertical", v);
    }
    // Turns the view toward a place with the look axis, as a player's mouse keeps an opponent ahead: the
    // armed hero faces where the camera looks, and his cuts carry him that way.
    void turnViewTo(Vec3 target) {
        const GameObject* hero = world_.findWithTag("Player");
        const GameObject* camera = world_.findWithTag("MainCamera");
        if (!hero || !camera) return;
        Vec3 to = target - hero->transform().position(), ahead = camera->transform().forward();
        Vec3 right = camera->transform().right();
        to.y = ahead.y = right.y = 0;
        const float off = std::atan2(dot(to, right), dot(to, ahead)) * kRad2Deg;
        setLook(std::clamp(off / 45.0f, -1.0f, 1.0f));
    }
    void setLook(float x) {
        const TouchPad* pad = world_.findObjectOfType<TouchPad>();
        world_.input().setAxis(pad ? pad->horizontalAxis : "Mouse X", x);
    }
    void letGoOfStick() {
        world_.input().setAxis("Horizontal", 0);
        world_.input().setAxis("Vertical", 0);
        frames(1);
    }
    // Recorded play: one frame of the recorded length, and buttons and keys held or let go.
    void frameStep(const Data& s, const char*) { frame(static_cast<float>(number(s, "frame"))); }
    void heldStep(const Data& s, const char* key) {
        const Data held = s.get("held");
        if (!held.isBool()) throw ScriptError("\"held\" must be true or false");
        setButton(text(s, key), std::string_view(key) == "setKey", held.boolean());
    }
    void setStep(const Data& s, const char*) {
        std::string error;
        if (!writeFieldPath(world_, text(s, "set"), s.get("value"), error)) throw ScriptError(error);
    }
    void loadStep(const Data& s, const char*) {
        if (!world_.loadSceneNow(text(s, "load")))
            throw ScriptError("scene \"" + text(s, "load") + "\" failed");
    }
    void timeScaleStep(const Data& s, const char*) {
        world_.time().timeScale = static_cast<float>(number(s, "timeScale"));
    }
    void printStep(const Data& s, const char*) {
        OwnedData v = read(text(s, "print"));
        OwnedData line;
        line.out().member("step").setInteger(static_cast<int64_t>(index_));
        line.out().member("time").setNumber(world_.time().time);
        line.out().member("print").setString(text(s, "print"));
        copyData(v.view(), line.out().member("value"));
        emit(line);
    }
    void expectStep(const Data& s, const char*) {
        OwnedData v = read(text(s, "expect"));
        report(s, text(s, "expect"), v.view(), check(s, v.view()));
    }
    void untilStep(const Data& s, const char*) {
        std::string path = text(s, "until");
        double timeout = s.has("timeout") ? number(s, "timeout") : 10.0;
        int limit = static_cast<int>(std::ceil(timeout / dt_));
        bool ok = false;
        OwnedData v;
        for (int i = 0; i <= limit; ++i) {
            v = read(path);
            if ((ok = check(s, v.view()))) break;
            frames(1);
        }
        report(s, path, v.view(), ok);
    }
    void shotStep(const Data& s, const char*) {
        // A picture of this moment, off-screen, for reviewing a run.
        int w = s.has("width") ? static_cast<int>(s.get("width").integer()) : 960;
        int h = s.has("height") ? static_cast<int>(s.get("height").integer()) : 540;
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
            throw ScriptError("\"width\" and \"height\" must be 1 to 8192");
        std::string error;
        if (!writeShot(world_, w, h, text(s, "shot"), error)) throw ScriptError(error);
    }
    void expectLogStep(const Data& s, const char*) {
        std::string want = text(s, "expectLog");
        bool ok = Log::contains(want);
        OwnedData line;
        line.out().member("step").setInteger(static_cast<int64_t>(index_));
        line.out().member("expectLog").setString(want);
        line.out().member("ok").setBool(ok);
        emit(line);
        ++expectations;
        if (!ok) ++failures;
    }

    // Random play for a time; the first broken invariant is a failed expectation with what it takes to
    // replay it (the seed and the frame).
    void monkeyStep(const Data& s, const char*) {
        const double forSeconds = number(s, "monkey");
        // Seeds the monkey's own generator only; the session's random seed comes from the script's
        // top level.
        const uint64_t seed = s.has("seed") ? static_cast<uint64_t>(number(s, "seed")) : 1;
        // The monkey plays through frames(), so it runs at the script's frame rate.
        PlayMonkey monkey(world_, seed, [this] { frames(1); });
        MonkeyResult r = monkey.play(static_cast<int>(std::ceil(forSeconds / dt_ - 1e-6)));
        const bool ok = r.violation.empty();
        ++expectations;
        if (!ok) ++failures;
        OwnedData line;
        line.out().member("step").setInteger(static_cast<int64_t>(index_));
        line.out().member("time").setNumber(world_.time().time);
        line.out().member("monkey").setNumber(forSeconds);
        line.out().member("seed").setInteger(static_cast<int64_t>(seed));
        line.out().member("frames").setInteger(r.frames);
        if (!ok) {
            line.out().member("violation").setString(r.violation);
            // Counted from 0, whereas "frames" is how many were played: an invariant broken on the
            // very first frame gives frames 1 and frame 0.
            line.out().member("frame").setInteger(r.violationFrame);
        }
        line.out().member("ok").setBool(ok);
        emit(line);
    }

    // Strict about type, so that a wrong or absent value stops the script with the key's name.
    // number() below does the same for numbers.
    std::string text(const Data& s, const char* key) {
        Data v = s.get(key);
        if (!v.isString()) throw ScriptError(std::string("\"") + key + "\" must be a string");
        return v.string();
    }
    double number(const Data& s, const char* key) {
        Data v = s.get(key);
        if (!v.isNumber()) throw ScriptError(std::string("\"") + key + "\" must be a number");
        return v.number();
    }

    void setButton(const std::string& name, bool isKey, bool held) {
        if (isKey)
            world_.input().setKey(name, held);
        else
            world_.input().setButton(name, held);
    }

    // An unreadable path is an error in the script, not a failed expectation, so it ends the run.
    OwnedData read(const std::string& path) {
        OwnedData v;
        std::string error;
        if (!readFieldPath(world_, path, v, error)) throw ScriptError(path + ": " + error);
        return v;
    }

    // "click": a widget's click operation; "call": any registered operation, "Path/Component.Operation".
    void invoke(const Data& s, const char* key) {
        bool isClick = std::string_view(key) == "click";
        std::string path = text(s, isClick ? "click" : "call");
        std::string objectPath = path, typeName, method = "click";
        if (!isClick) {
            // The last slash ends the object's path, and the dot is sought only after it, so dots
            // in object names do no harm: "Yard/Gate 1.2/Door.Open" splits into object "Yard/Gate
            // 1.2", component "Door" and operation "Open".
            size_t slash = path.rfind('/');
            size_t dot = path.find('.', slash == std::string::npos ? 0 : slash);
            if (slash == std::string::npos || dot == std::string::npos)
                throw ScriptError("\"call\" takes \"Object/Component.Operation\"");
            objectPath = path.substr(0, slash);
            typeName = path.substr(slash + 1, dot - slash - 1);
            method = path.substr(dot + 1);
        }
        GameObject* g = world_.findAny(objectPath);
        if (!g) throw ScriptError("no object \"" + objectPath + "\"");
        // The first component that fits and has the operation gets the call, and later ones are
        // not tried. For a click the type name is empty, so any component with a "click" operation
        // will do.
        for (const auto& c : g->components()) {
            if (!typeName.empty() && c->typeName() != typeName) continue;
            const TypeInfo* info = Registry::of(*c);
            const auto* fn = info ? info->findMethod(method) : nullptr;
            if (!fn) continue;
            (*fn)(*c, methodArgFrom(s.get("arg")));
            // Gives the game a frame to react before the next step. Returning straight after
            // matters too, because the operation or the frame may have changed the component list
            // being looped over.
            frames(1);
            return;
        }
        throw ScriptError("\"" + objectPath + "\" has no " +
                          (isClick ? "clickable widget" : "operation " + method));
    }

    // Only the first comparison found in this order decides. "equals" and "notEquals" are exact
    // unless a tolerance is given, "near" allows 0.001 by default, and "atLeast" and "atMost" do
    // not use the tolerance.
    bool check(const Data& s, const Data& actual) {
        double tol = s.has("tolerance") ? number(s, "tolerance") : 0;
        if (s.has("equals")) return dataEquals(actual, s.get("equals"), tol);
        if (s.has("notEquals")) return !dataEquals(actual, s.get("notEquals"), tol);
        if (s.has("near")) return dataEquals(actual, s.get("near"), s.has("tolerance") ? tol : 1e-3);
        // A value that is not a number fails the expectation, while a bound that is not a number
        // stops the script.
        if (s.has("atLeast")) return actual.isNumber() && actual.number() >= number(s, "atLeast");
        if (s.has("atMost")) return actual.isNumber() && actual.number() <= number(s, "atMost");
        // The check of the timeline looks only at keys that are present, so a missing comparison
        // comes to light here, when the step runs.
        throw ScriptError("an expectation needs equals, notEquals, near, atLeast or atMost");
    }

    // Writes the actual value beside what was wanted, so that a failed line can be understood
    // without the script.
    void report(const Data& s, const std::string& path, const Data& actual, bool ok) {
        ++expectations;
        if (!ok) ++failures;
        OwnedData line;
        line.out().member("step").setInteger(static_cast<int64_t>(index_));
        line.out().member("time").setNumber(world_.time().time);
        line.out().member("expect").setString(path);
        copyData(actual, line.out().member("value"));
        for (const char* k : kComparisons)
            if (s.has(k)) copyData(s.get(k), line.out().member(k));
        line.out().member("ok").setBool(ok);
        emit(line);
    }

    World& world_;
    std::ostream& out_;
    float dt_;
    const ScenarioRunner::FrameHook& beforeFrame_;
    size_t index_ = 0;
};

const std::vector<Run::StepKind>& Run::stepKinds() {
    static const std::vector<StepKind> kinds = {
        {"wait", {}, &Run::waitStep},
        {"frames", {}, &Run::framesStep},
        {"press", {}, &Run::pressStep},
        {"key", {}, &Run::pressStep},
        {"hold", {"for"}, &Run::holdStep},
        {"holdKey", {"for"}, &Run::holdStep},
        {"axis", {"value", "for"}, &Run::axisStep},
        {"toward", {"for", "stop"}, &Run::towardStep},
        {"route", {"for", "stop"}, &Run::routeStep},
        {"chase",
         comparisonKeys({"button", "every", "combo", "back", "stop", "reach", "until", "timeout", "look"}),
         &Run::chaseStep},
        {"click", {}, &Run::invoke},
        {"call", {"arg"}, &Run::invoke},
        {"set", {"value"}, &Run::setStep},
        {"load", {}, &Run::loadStep},
        {"timeScale", {}, &Run::timeScaleStep},
        {"print", {}, &Run::printStep},
        {"expect", comparisonKeys({}), &Run::expectStep},
        {"until", comparisonKeys({"timeout"}), &Run::untilStep},
        {"shot", {"width", "height"}, &Run::shotStep},
        {"expectLog", {}, &Run::expectLogStep},
        {"monkey", {"seed"}, &Run::monkeyStep},
        {"frame", {}, &Run::frameStep},
        {"setButton", {"held"}, &Run::heldStep},
        {"setKey", {"held"}, &Run::heldStep},
    };
    return kinds;
}

void startAt(GameSession& session, const Data& start) {
    World& world = session.world();
    // Without "start" no scene is loaded here; the script can still open one with a "load" step.
    if (!start.valid()) return;
    if (!start.isObject()) throw ScriptError("\"start\" must be an object");
    if (start.has("scene")) {
        refuseUnknownKeys(start, {"scene"}, "\"start\"");
        std::string name = start.get("scene").string();
        if (!world.loadSceneNow(name)) throw ScriptError("scene \"" + name + "\" could not be loaded");
        return;
    }
    if (start.has("level")) {
        refuseUnknownKeys(start, {"level", "dungeon", "dungeonLevel"}, "\"start\"");
        // These are set ahead of the load, so that they already hold for whatever reads them while
        // the scene is being built.
        GameConstants::currentLevel = static_cast<int>(start.get("level").integer());
        GameConstants::isDungeonModeActivated = start.get("dungeon").boolean();
        GameConstants::currentDungeonLevel = static_cast<int>(start.get("dungeonLevel").integer());
        GameConstants::currentScene = GameConstants::GAMEPLAY_SCREEN;
        if (!world.loadSceneNow(GameConstants::GAMEPLAY_SCREEN))
            throw ScriptError("the gameplay scene could not be loaded");
        return;
    }
    throw ScriptError("\"start\" needs \"scene\" or \"level\"");
}

} // namespace

int ScenarioRunner::runFile(const std::string& path, SessionOptions options, std::ostream& out,
                            const FrameHook& beforeFrame) {
    std::string text, error;
    if (!readFile(path, text, error, kMaxSettingsFileBytes)) {
        out << "{\"error\":\"cannot read " << path << " (" << error << ")\"}\n";
        return CannotRun;
    }
    return runText(text, path, std::move(options), out, beforeFrame);
}

int ScenarioRunner::runText(const std::string& text, const std::string& name, SessionOptions options,
                            std::ostream& out, const FrameHook& beforeFrame) {
    auto fail = [&](const std::string& msg) {
        OwnedData line;
        line.out().member("error").setString(msg);
        out << line.dump() << "\n";
        return CannotRun;
    };
    Document doc;
    try {
        doc = Document::parse(text);
    } catch (const DataError& e) {
        return fail(name + ": " + e.what());
    }
    Data root = doc.root();
    if (!root.isObject() || !root.get("steps").isArray())
        return fail(name + ": a script needs a \"steps\" array");
    try {
        refuseUnknownKeys(root, {"start", "prefs", "seed", "frameRate", "steps"}, "the script");
    } catch (const ScriptError& e) {
        return fail(name + ": " + e.what());
    }

    const ScratchDataDir scratch(options.dataDir, "vanteroth-sim-");
    if (!scratch.ok()) return fail("cannot make a temporary data folder");
    options.headless = true;
    if (!options.seedGiven && root.get("seed").isInteger())
        options.seed = static_cast<uint64_t>(root.get("seed").integer());
    float frameRate =
        root.get("frameRate").isNumber() ? static_cast<float>(root.get("frameRate").number()) : 60.0f;
    if (frameRate <= 0) return fail(name + ": \"frameRate\" must be above 0");

    Data steps = root.get("steps");
    for (size_t i = 0; i < steps.size(); ++i) {
        try {
            Run::kindOf(steps.at(i));
        } catch (const ScriptError& e) {
            return fail(name + ": step " + std::to_string(i) + ": " + e.what());
        }
    }

    // Each script starts from a fresh process's state, so scripts run in one process stay independent.
    resetProcessState();
    int code = Passed;
    {
        GameSession session(options);
        Run run(session, out, frameRate, beforeFrame);
        size_t index = 0;
        try {
            Data prefs = root.get("prefs");
            for (const auto& key : prefs.keys()) {
                if (!prefs.get(key).isInteger())
                    throw ScriptError("preference \"" + key + "\" must be an integer");
                session.prefs().setInt(key, static_cast<int>(prefs.get(key).integer()));
            }
            session.prefs().save();
            startAt(session, root.get("start"));
            bool stopped = false;
            try {
                for (index = 0; index < steps.size(); ++index) run.step(index, steps.at(index));
            } catch (const StoppedByHook&) {
                stopped = true;
            }
            OwnedData line;
            line.out().member("result").setString(run.failures ? "failed" : stopped ? "stopped" : "passed");
            if (stopped) {
                line.out().member("step").setInteger(static_cast<int64_t>(index));
                line.out().member("frames").setInteger(run.framesRun);
            }
            line.out().member("expectations").setInteger(run.expectations);
            line.out().member("failed").setInteger(run.failures);
            run.emit(line);
            code = run.failures ? Failed : Passed;
        } catch (const ScriptError& e) {
            code = fail(name + ": step " + std::to_string(index) + ": " + e.what());
        }
    }
    return code;
}

} // namespace vt
