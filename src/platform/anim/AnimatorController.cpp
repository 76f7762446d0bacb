// Reading and checking controller files, behind AnimatorController.h.
#include "AnimatorController.h"

#include "AnimFile.h"
#include "platform/core/World.h"

#include <cmath>
#include <map>

namespace vt {

// Turns a controller file into parameters and layers that refer to each other by index, stopping
// at the first mistake with an error that names the item. Parameters are read before layers,
// because blend trees and conditions look them up as they are read; in each layer, states come
// before the default state and the transitions that name them. Sub-state machines exist only while
// reading: their states are flattened into the layer's single list, and a machine's name is
// resolved to indices in it. The lookups by name also serve the animator at run time.
int AnimatorLayer::findState(std::string_view fullPath) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].fullPath == fullPath) return static_cast<int>(i);
    return -1;
}

// The index also addresses the animator's value arrays, which are sized from this list. The reader
// refuses duplicate names, so the first match is the only one.
int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// What a nested machine leaves behind for name lookup: the layer indices of its states, deeper
// levels included, and the one it is entered at. The default is -1 only until a first state has
// been read.
struct SubMachine {
    int defaultState = -1;
    std::vector<int> states;
};

// Appends straight into the lists of the controller being built, so it must not outlive that
// controller or the file reader. Its methods count on f_.fail not returning: they go on to use the
// value just checked.
class ControllerReader {
public:
    ControllerReader(const anim::FileReader& f, std::vector<AnimatorParameter>& params,
                     std::vector<AnimatorLayer>& layers)
        : f_(f), params_(params), layers_(layers) {}

    // Appends each declared parameter after checking it, so a parameter's index is its place in
    // the file.
    void parameters(const Data& list) {
        f_.array(list, "parameters");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string item = "parameter " + std::to_string(i);
            Data p = f_.object(list.at(i), item);
            f_.onlyKeys(p, item, {"name", "type", "default"});
            AnimatorParameter ap;
            ap.name = f_.string(p.get("name"), item + ".name");
            // Once the name is known, later errors use it in place of the number.
            item = "parameter \"" + ap.name + "\"";
            std::string type = f_.string(p.get("type"), item + ".type");
            if (type == "float")
                ap.type = ParameterType::Float;
            else if (type == "int")
                ap.type = ParameterType::Int;
            else if (type == "bool")
                ap.type = ParameterType::Bool;
            else if (type == "trigger")
                ap.type = ParameterType::Trigger;
            else
                f_.fail(item + ".type", "unknown type \"" + type + "\" (float, int, bool or trigger)");
            // Every type keeps its default as a float, true being 1, to match the animator's value
            // array. For an int, -3 passes because its floor is itself, while 2.5 is refused.
            if (Data d = p.get("default"); d.valid()) {
                if (ap.type == ParameterType::Bool || ap.type == ParameterType::Trigger) {
                    if (!d.isBool()) f_.fail(item + ".default", "expected true or false");
                    ap.defaultValue = d.boolean() ? 1.0f : 0.0f;
                } else {
                    ap.defaultValue = f_.number(d, item + ".default");
                    if (ap.type == ParameterType::Int && ap.defaultValue != std::floor(ap.defaultValue))
                        f_.fail(item + ".default", "an int parameter needs a whole number");
                }
            }
            // Runs before the push, so the parameter is not compared with itself.
            for (const auto& other : params_)
                if (other.name == ap.name) f_.fail(item, "the parameter is declared twice");
            params_.push_back(std::move(ap));
        }
    }

    // Reads one layer in the order its names depend on: states, then the default state, then
    // transitions.
    void layer(const Data& d, size_t index) {
        std::string item = "layer " + std::to_string(index);
        f_.object(d, item);
        f_.onlyKeys(
            d, item,
            {"name", "weight", "ikPass", "mask", "defaultState", "states", "transitions", "anyState"});
        // The reference stays valid because no other layer is appended while this one is being
        // read.
        AnimatorLayer& L = layers_.emplace_back();
        L.name = d.has("name") ? f_.string(d.get("name"), item + ".name") : "Layer " + std::to_string(index);
        if (d.has("name")) item = "layer \"" + L.name + "\"";
        // Upper layers without a weight start at 0 and contribute only once SetLayerWeight raises
        // them.
        L.defaultWeight = f_.numberOr(d, "weight", index == 0 ? 1.0f : 0.0f, item);
        if (L.defaultWeight < 0 || L.defaultWeight > 1)
            f_.fail(item + ".weight", "a layer weight lies in 0..1");
        L.ikPass = f_.boolOr(d, "ikPass", false, item);
        if (Data m = d.get("mask"); m.valid()) {
            f_.array(m, item + ".mask");
            for (size_t i = 0; i < m.size(); ++i) L.mask.push_back(f_.string(m.at(i), item + ".mask"));
        }
        // Machine names belong to one layer. An entry left from the previous layer would resolve
        // to indices in the wrong state list.
        subMachines_.clear();
        Data states = d.get("states");
        if (!states.valid() || states.size() == 0) f_.fail(item, "a layer needs at least one state");
        // The empty prefix makes top-level paths bare names; each nested level adds its own name
        // and a dot.
        SubMachine top = stateList(L, states, "", item);
        // The named default may be a sub-state machine, which gives its own entry state. Without
        // one, the first state in the file is used.
        L.defaultState = d.has("defaultState")
                             ? enterState(L, f_.string(d.get("defaultState"), item + ".defaultState"),
                                          item + ".defaultState")
                             : top.defaultState;
        if (Data ts = d.get("transitions"); ts.valid()) {
            f_.array(ts, item + ".transitions");
            for (size_t i = 0; i < ts.size(); ++i)
                transition(L, ts.at(i), false, item + " transition " + std::to_string(i));
        }
        if (Data ts = d.get("anyState"); ts.valid()) {
            f_.array(ts, item + ".anyState");
            for (size_t i = 0; i < ts.size(); ++i)
                transition(L, ts.at(i), true, item + " any-state transition " + std::to_string(i));
        }
    }

private:
    // States of one machine level; returns the states it holds and the one it enters first.
    SubMachine stateList(AnimatorLayer& L, const Data& list, const std::string& prefix,
                         const std::string& item) {
        f_.array(list, item + ".states");
        SubMachine here;
        std::string defaultName;
        for (size_t i = 0; i < list.size(); ++i) {
            Data s = f_.object(list.at(i), item + " state " + std::to_string(i));
            std::string name = f_.string(s.get("name"), item + " state " + std::to_string(i) + ".name");
            std::string path = prefix + name;
            std::string sitem = "state \"" + path + "\"";
            // States and machines share one set of paths, because a transition's ends may name
            // either kind and must find only one.
            if (L.findState(path) >= 0 || subMachines_.count(path)) f_.fail(sitem, "the name is used twice");
            if (s.has("states")) {
                f_.onlyKeys(s, sitem, {"name", "states", "defaultState"});
                // With "Idle" first and then "PunchCombo" holding Punch1 and Punch2, the layer's
                // list becomes Idle 0, PunchCombo.Punch1 1 and PunchCombo.Punch2 2. The nested
                // call returns states {1, 2} with default 1, and this level ends with {0, 1, 2}
                // and default 0.
                SubMachine sub = stateList(L, s.get("states"), path + ".", sitem);
                if (s.has("defaultState")) {
                    // The name is relative to the machine: "Punch2" is looked up as
                    // "PunchCombo.Punch2". Its children are already read at this point, so it may
                    // also name a machine nested inside it.
                    std::string def = path + "." + f_.string(s.get("defaultState"), sitem + ".defaultState");
                    sub.defaultState = enterState(L, def, sitem + ".defaultState");
                }
                subMachines_[path] = sub;
                // Passing nested states upward lets a transition from the outer machine leave from
                // the inner ones too.
                here.states.insert(here.states.end(), sub.states.begin(), sub.states.end());
                if (here.defaultState < 0) here.defaultState = sub.defaultState;
                continue;
            }
            f_.onlyKeys(s, sitem, {"name", "clip", "blendTree", "tag", "speed"});
            AnimatorState st;
            st.fullPath = path;
            st.name = name;
            if (s.has("tag")) st.tag = f_.string(s.get("tag"), sitem + ".tag");
            st.speed = f_.numberOr(s, "speed", 1, sitem);
            // A state with neither is accepted; its clip stays null and its motions empty, which
            // bindController allows for.
            if (s.has("clip") && s.has("blendTree"))
                f_.fail(sitem, "a state has a clip or a blend tree, not both");
            if (s.has("clip")) st.clip = clip(s.get("clip"), sitem + ".clip");
            if (s.has("blendTree")) blendTree(st, s.get("blendTree"), sitem + ".blendTree");
            L.states.push_back(std::move(st));
            int index = static_cast<int>(L.states.size()) - 1;
            here.states.push_back(index);
            if (here.defaultState < 0) here.defaultState = index;
        }
        // The check also runs for each nested level, so a machine that gets recorded has at least
        // one state and a valid default.
        if (here.states.empty()) f_.fail(item, "a state machine needs at least one state");
        return here;
    }

    // Turns a clip's load error into one about the item here that names the clip, keeping the
    // original message as its text.
    AnimationClipPtr clip(const Data& d, const std::string& item) {
        std::string path = f_.string(d, item);
        try {
            return AnimationClip::load(path);
        } catch (const LoadError& e) {
            f_.fail(item, e.what());
        }
    }

    // Reads a tree placed on one or two float parameters. The parameters must come before the
    // motions, as a negative blendY marks a one-parameter tree and decides which form of position
    // is accepted.
    void blendTree(AnimatorState& st, const Data& d, const std::string& item) {
        f_.object(d, item);
        f_.onlyKeys(d, item, {"x", "y", "motions"});
        st.blendX = floatParameter(d.get("x"), item + ".x");
        if (d.has("y")) st.blendY = floatParameter(d.get("y"), item + ".y");
        Data ms = f_.array(d.get("motions"), item + ".motions");
        if (ms.size() == 0) f_.fail(item, "a blend tree needs at least one motion");
        for (size_t i = 0; i < ms.size(); ++i) {
            std::string mitem = item + " motion " + std::to_string(i);
            Data m = f_.object(ms.at(i), mitem);
            f_.onlyKeys(m, mitem, {"clip", "position"});
            BlendMotion bm;
            bm.clip = clip(m.get("clip"), mitem + ".clip");
            Data p = m.get("position");
            // On one parameter, 0.5 is stored as (0.5, 0). With y present a plain number goes to
            // the branch below, where an array of two is required.
            if (p.isNumber() && st.blendY < 0) {
                bm.position = {f_.number(p, mitem + ".position"), 0};
            } else {
                f_.array(p, mitem + ".position");
                if (p.size() != 2 || st.blendY < 0)
                    f_.fail(mitem + ".position", st.blendY < 0
                                                     ? "a tree on one parameter places motions by a number"
                                                     : "a motion's position is [x, y]");
                bm.position = {f_.number(p.at(0), mitem + ".position"),
                               f_.number(p.at(1), mitem + ".position")};
            }
            // The comparison is exact, so motions may lie as close together as wanted but not on
            // the same point.
            for (const auto& other : st.motions)
                if (other.position == bm.position) f_.fail(mitem, "two motions share one position");
            st.motions.push_back(std::move(bm));
        }
    }

    // Unlike findParameter, an unknown name ends the load, so callers can use the index unchecked.
    int parameter(const Data& d, const std::string& item) {
        std::string name = f_.string(d, item);
        for (size_t i = 0; i < params_.size(); ++i)
            if (params_[i].name == name) return static_cast<int>(i);
        f_.fail(item, "unknown parameter \"" + name + "\"");
    }

    int floatParameter(const Data& d, const std::string& item) {
        int p = parameter(d, item);
        if (params_[p].type != ParameterType::Float) f_.fail(item, "a blend tree needs a float parameter");
        return p;
    }

    // A state, or a sub-state machine entered at its default state.
    int enterState(const AnimatorLayer& L, const std::string& path, const std::string& item) {
        // The order of the two searches does not matter, since no path is both a state and a
        // machine. A machine's default is already a plain state index, so nesting needs no further
        // steps.
        int s = L.findState(path);
        if (s >= 0) return s;
        if (auto it = subMachines_.find(path); it != subMachines_.end()) return it->second.defaultState;
        f_.fail(item, "unknown state \"" + path + "\"");
    }

    // Reads one transition and stores it by kind: an any-state one goes to its own list, an
    // ordinary one is stored once for each state it leaves from.
    void transition(AnimatorLayer& L, const Data& d, bool any, const std::string& item) {
        f_.object(d, item);
        // Only any-state transitions accept canTransitionToSelf and only ordinary ones have a
        // from; a key of the other kind is refused.
        if (any)
            f_.onlyKeys(d, item,
                        {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
        else
            f_.onlyKeys(d, item, {"from", "to", "conditions", "exitTime", "duration", "offset"});
        AnimatorTransition t;
        t.to = enterState(L, f_.string(d.get("to"), item + ".to"), item + ".to");
        // Kept apart from the value, because an exit time of 0 is allowed and differs from having
        // none.
        t.hasExitTime = d.has("exitTime");
        t.exitTime = f_.numberOr(d, "exitTime", 0, item);
        if (t.exitTime < 0) f_.fail(item + ".exitTime", "an exit time cannot be negative");
        t.duration = f_.numberOr(d, "duration", 0, item);
        if (t.duration < 0) f_.fail(item + ".duration", "a blend duration cannot be negative");
        t.offset = f_.numberOr(d, "offset", 0, item);
        if (t.offset < 0 || t.offset > 1) f_.fail(item + ".offset", "an offset lies in 0..1");
        t.canTransitionToSelf = f_.boolOr(d, "canTransitionToSelf", true, item);
        if (Data cs = d.get("conditions"); cs.valid()) {
            f_.array(cs, item + ".conditions");
            for (size_t i = 0; i < cs.size(); ++i)
                t.conditions.push_back(condition(cs.at(i), item + " condition " + std::to_string(i)));
        }
        // With neither, nothing would say when the transition is to start.
        if (!t.hasExitTime && t.conditions.empty())
            f_.fail(item, "a transition needs conditions or an exit time");
        if (any) {
            L.anyState.push_back(std::move(t));
            return;
        }
        std::string from = f_.string(d.get("from"), item + ".from");
        std::vector<int> sources;
        // A machine as source stands for all states inside it, whereas as a target it stands only
        // for its default.
        if (int s = L.findState(from); s >= 0)
            sources.push_back(s);
        else if (auto it = subMachines_.find(from); it != subMachines_.end())
            sources = it->second.states;
        else
            f_.fail(item + ".from", "unknown state \"" + from + "\"");
        // Leaving from a machine with states 1 and 2 when the layer has 5 transitions appends
        // numbers 5 and 6, and each state records its own. The transition is copied rather than
        // moved because every source needs it. States keep indices, which stay right as the list
        // grows.
        for (int s : sources) {
            t.from = s;
            L.transitions.push_back(t);
            L.states[s].transitions.push_back(static_cast<int>(L.transitions.size()) - 1);
        }
    }

    // Resolves the parameter and checks that the mode suits its type, so a mismatch is reported at
    // load and not met while playing.
    TransitionCondition condition(const Data& d, const std::string& item) {
        f_.object(d, item);
        f_.onlyKeys(d, item, {"parameter", "mode", "threshold"});
        TransitionCondition c;
        c.parameter = parameter(d.get("parameter"), item + ".parameter");
        // The default suits bools and triggers. A float or int parameter has to name its mode,
        // since "if" is refused for it below.
        std::string mode = d.has("mode") ? f_.string(d.get("mode"), item + ".mode") : "if";
        static const std::map<std::string, ConditionMode> modes = {
            {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
            {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
            {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual}};
        auto it = modes.find(mode);
        if (it == modes.end()) f_.fail(item + ".mode", "unknown mode \"" + mode + "\"");
        c.mode = it->second;
        c.threshold = f_.numberOr(d, "threshold", 0, item);
        ParameterType type = params_[c.parameter].type;
        bool fits = false;
        switch (type) {
        // Floats can only be compared by greater or less; equality is kept for ints.
        case ParameterType::Float:
            fits = c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less;
            break;
        case ParameterType::Int:
            fits = c.mode != ConditionMode::If && c.mode != ConditionMode::IfNot;
            break;
        case ParameterType::Bool:
            fits = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
            break;
        case ParameterType::Trigger:
            // A trigger can be tested for being set, but not for being unset.
            fits = c.mode == ConditionMode::If;
            break;
        }
        if (!fits)
            f_.fail(item, "mode \"" + mode + "\" does not apply to parameter \"" + params_[c.parameter].name +
                              "\"");
        return c;
    }

    const anim::FileReader& f_;
    std::vector<AnimatorParameter>& params_;
    std::vector<AnimatorLayer>& layers_;
    // Keyed by full path and holding the current layer's machines only. A machine is entered here
    // after its own states have been read.
    std::map<std::string, SubMachine> subMachines_;
};

} // namespace

// Loads through the shared asset cache. The controller holds only what the file says, while values
// and playing states live in each Animator, so several characters can use the same one.
AnimatorControllerPtr AnimatorController::load(const std::string& assetPath) {
    return AssetCache::shared().get<AnimatorController>(assetPath, kMaxDataFileBytes, [&](AssetFile&& file) {
        anim::FileReader f(assetPath);
        Document doc = f.parse(file);
        Data root = f.object(doc.root(), "");
        f.onlyKeys(root, "", {"parameters", "layers"});
        auto ctrl = std::make_shared<AnimatorController>();
        ctrl->path_ = assetPath;
        ControllerReader r(f, ctrl->parameters_, ctrl->layers_);
        // Parameters may be left out, but layers may not. They are read first whatever their order
        // in the file.
        if (root.has("parameters")) r.parameters(root.get("parameters"));
        Data layers = f.array(root.get("layers"), "layers");
        if (layers.size() == 0) f.fail("layers", "a controller needs at least one layer");
        for (size_t i = 0; i < layers.size(); ++i) r.layer(layers.at(i), i);
        // Reached only when every layer was read without an error, so a half-built controller is
        // not handed out.
        return ctrl;
    });
}

void readValue(const Data& d, AnimatorControllerPtr& v, ReadContext& c) {
    // Cleared first, so a null value means no controller and a failed load does not leave the
    // previous one in place.
    v = nullptr;
    if (d.isNull()) return;
    if (!d.isString()) c.fail("a controller is named by its asset path, found " + d.kind());
    v = AnimatorController::load(d.string());
}

// Writes the same asset path or null that readValue accepts, so a saved field reads back to the
// same controller file.
void writeValue(DataOut o, const AnimatorControllerPtr& v, WriteContext&) {
    if (v)
        o.setString(v->path());
    else
        o.setNull();
}

} // namespace vt
