// The animator's frame: state machines step and take their transitions, clips and blend trees mix into a pose
// that is written to the bones, then events fire, root motion is handed over and the IK passes run.
#include "Animator.h"

#include "IK.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

#include <cmath>
#include <limits>
#include <set>

namespace vt {

namespace {

// How far before a state's first time its events start counting, so that an event at that very time fires.
constexpr double kFirstStepEvents = 1e-6;

// A blend tree goes by its first motion alone. A state with neither clip nor motions does not
// loop, so exitReached checks it against its total time.
bool loops(const AnimatorState& s) {
    if (s.clip) return s.clip->loop();
    return s.isBlendTree() && s.motions.front().clip->loop();
}

// Events without a receiver, each reported once per run.
std::set<std::string>& warnedEvents() {
    static std::set<std::string> warned;
    return warned;
}
const ProcessReset resetWarnedEvents([] { warnedEvents().clear(); });

} // namespace

void dispatchAnimationEvent(GameObject& target, const AnimationClip& clip, const AnimationEvent& event) {
    // A copy: an operation may add components.
    std::vector<Component*> comps;
    for (const auto& c : target.components()) comps.push_back(c.get());
    bool received = false;
    for (Component* c : comps) {
        const TypeInfo* t = Registry::of(*c);
        const auto* fn = t ? t->findMethod(event.function) : nullptr;
        if (!fn) continue;
        (*fn)(*c, event.argument);
        received = true;
    }
    // The key joins clip, function and object name, so objects of the same name share one report.
    // The insert runs only for an event nobody received, and succeeds just the first time.
    if (!received && warnedEvents().insert(clip.path() + "#" + event.function + "#" + target.name).second)
        Log::write(clip.path() + ": event '" + event.function + "' has no receiver on " + target.name);
}

// ---- Blend trees

void Animator::motionWeights(const AnimatorState& s, std::vector<float>& out) const {
    // Meant for blend trees only: a state without motions may hold a blendX of -1, which cannot
    // index values_.
    size_t n = s.motions.size();
    out.assign(n, 0);
    if (n == 1) {
        out[0] = 1;
        return;
    }
    // Gradient bands: each motion's weight falls off linearly toward every other motion, the smallest of
    // those falls counts, and the weights are scaled to add up to 1.
    float px = values_[s.blendX], py = s.blendY >= 0 ? values_[s.blendY] : 0;
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec2 pi = s.motions[i].position;
        float h = std::numeric_limits<float>::max();
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            Vec2 pij = s.motions[j].position - pi;
            // Tells how far the parameter point lies from motion i toward motion j: 0 at i, 1 at
            // j. With motions at x = 0, 1 and 3 and px = 2, the weights come out as 0, 0.5 and
            // 0.5.
            float along = ((px - pi.x) * pij.x + (py - pi.y) * pij.y) / (pij.x * pij.x + pij.y * pij.y);
            h = std::min(h, 1 - along);
        }
        out[i] = std::max(h, 0.0f);
        sum += out[i];
    }
    if (sum <= 0) {
        out.assign(n, 0);
        out[0] = 1;
        return;
    }
    // Beyond the outermost motion a fall exceeds 1: px = 5 in a tree at 0, 1 and 3 gives the last
    // about 1.67, which this brings back to 1.
    for (auto& w : out) w /= sum;
}

float Animator::stateLength(const AnimatorState& s) const {
    if (s.clip) return s.clip->length();
    if (!s.isBlendTree()) return 1;
    // Overwrites weightsScratch_, so weights kept there do not outlast this call. The length is
    // their weighted mean: 0.25 and 0.75 on clips of 1 and 2 seconds give 1.75, and it shifts with
    // the parameters.
    motionWeights(s, weightsScratch_);
    float len = 0;
    for (size_t i = 0; i < s.motions.size(); ++i) len += weightsScratch_[i] * s.motions[i].clip->length();
    return len > 0 ? len : 1;
}

// ---- Transitions

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    // An empty list holds at once, leaving the exit time as the only gate. Triggers are just read
    // here; stepLayer resets them once the transition is taken.
    for (const auto& c : t.conditions) {
        float v = values_[c.parameter];
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::If:
            ok = v != 0;
            break;
        case ConditionMode::IfNot:
            ok = v == 0;
            break;
        case ConditionMode::Greater:
            ok = v > c.threshold;
            break;
        case ConditionMode::Less:
            ok = v < c.threshold;
            break;
        case ConditionMode::Equals:
            ok = v == c.threshold;
            break;
        case ConditionMode::NotEqual:
            ok = v != c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::exitReached(const AnimatorState& s, const StateTime& st, const AnimatorTransition& t) const {
    if (!t.hasExitTime) return true;
    // Compares total time, which is not wrapped: an exit time of 2.5 waits two and a half passes.
    if (!loops(s) || t.exitTime >= 1) return st.time >= t.exitTime;
    // An exit time inside a looping state comes round once per pass; a long frame may jump over it.
    double pass = std::floor(st.time);
    // With an exit time of 0.9, a step from 1.85 to 2.05 leaves a fraction of only 0.05, but the
    // pass went from 1 to 2, so the exit counts as reached.
    return st.time - pass >= t.exitTime || pass > std::floor(st.previous);
}

void Animator::startTransition(LayerRun& run, int to, float duration, float offset) {
    StateTime st;
    st.state = to;
    st.time = st.previous = offset;
    // Without a duration the state is swapped at once, so inTransition is set only with a duration
    // above 0, which evaluate divides by.
    if (duration <= 0) {
        run.current = st;
        run.inTransition = false;
        return;
    }
    run.next = st;
    run.inTransition = true;
    run.elapsed = 0;
    run.duration = duration;
}

void Animator::advance(const AnimatorLayer& L, StateTime& st, float dt) {
    const AnimatorState& s = L.states[st.state];
    st.previous = st.time;
    // Time counts passes, not seconds: 0.1 s at speed 2 in a state 0.5 s long adds 0.4. It stays
    // unwrapped because exitReached needs the pass number.
    st.time += dt * s.speed / stateLength(s);
}

void Animator::stepLayer(int layer, float dt) {
    LayerRun& run = layers_[layer];
    const AnimatorLayer& L = active_->layers()[layer];
    advance(L, run.current, dt);
    if (run.inTransition) {
        advance(L, run.next, dt);
        // The fade moves forward even when a negative animator speed runs the states backward.
        run.elapsed += std::abs(dt);
        if (run.elapsed >= run.duration) {
            run.current = run.next;
            run.inTransition = false;
        }
    }
    // A running transition is not interrupted. If one ended just above, the new current state is
    // tested in this same step.
    if (run.inTransition) return;
    auto take = [&](const AnimatorTransition& t) {
        if (!conditionsHold(t) || !exitReached(L.states[run.current.state], run.current, t)) return false;
        // A trigger stays set while its transition still waits for the exit time. The layers share
        // values_, so a later layer finds a used trigger already at 0.
        for (const auto& c : t.conditions)
            if (active_->parameters()[c.parameter].type == ParameterType::Trigger) values_[c.parameter] = 0;
        startTransition(run, t.to, t.duration, t.offset);
        return true;
    };
    for (const auto& t : L.anyState)
        if ((t.canTransitionToSelf || t.to != run.current.state) && take(t)) return;
    for (int i : L.states[run.current.state].transitions)
        if (take(L.transitions[i])) return;
}

AnimatorStateInfo Animator::info(int layer, const StateTime& st) const {
    AnimatorStateInfo out;
    out.controller_ = active_;
    out.layer_ = layer;
    out.state_ = st.state;
    const AnimatorState& s = active_->layers()[layer].states[st.state];
    out.normalizedTime = static_cast<float>(st.time);
    out.length = stateLength(s);
    out.speed = s.speed;
    return out;
}

// ---- Pose

void Animator::addState(const AnimatorState& s, const StateTime& st, float weight, bool rootLayer,
                        float layerWeight) {
    // A state without a share fires no events and adds no root motion either.
    if (weight <= 0) return;
    auto addClip = [&](const AnimationClip& clip, float w) {
        if (w <= 0) return;
        // Motions of a tree share one normalized time: at half, a 1 s clip is sampled at 0.5 s and
        // a 0.6 s clip at 0.3 s, which keeps their cycles in step.
        double len = clip.length();
        blender_.addClip(clip, rig_.slotsFor(clip), clip.localTime(st.time * len), w);
        if (rootLayer) {
            // A clip without root motion holds the character still for its share.
            RootDelta d = clip.rootDelta(st.previous * len, st.time * len);
            root_.position += d.position * w;
            Quat q = d.rotation;
            // q and -q are the same turn; bringing w to the positive side keeps the weighted terms
            // from cancelling.
            float sign = q.w < 0 ? -w : w;
            root_.rotation = {root_.rotation.x + q.x * sign, root_.rotation.y + q.y * sign,
                              root_.rotation.z + q.z * sign, root_.rotation.w + q.w * sign};
        }
        if (layerWeight > 0 && !clip.events().empty()) {
            double from = st.fresh ? st.previous - kFirstStepEvents : st.previous;
            clip.eventsBetween(from * len, st.time * len, [&](const AnimationEvent& e) {
                events_.push_back({&clip, &e});
            });
        }
    };
    if (s.clip) {
        addClip(*s.clip, weight);
        return;
    }
    // An empty state adds nothing to the blender's total, so during a cross-fade the other state's
    // clips fill the whole pose.
    if (!s.isBlendTree()) return;
    motionWeights(s, weightsScratch_);
    for (size_t i = 0; i < s.motions.size(); ++i) addClip(*s.motions[i].clip, weightsScratch_[i] * weight);
}

void Animator::evaluate(float dt) {
    sync();
    // Cleared before the early return, or rootMotionPass would repeat the last frame's motion
    // while the animator is culled.
    deltaPosition_ = Vec3{};
    deltaRotation_ = Quat::identity();
    events_.clear();
    if (!active_ || (cullingMode == AnimatorCullingMode::CullCompletely && !visible_)) return;
    dt *= speed;
    for (size_t i = 0; i < layers_.size(); ++i) stepLayer(static_cast<int>(i), dt);

    // The rotation starts at all zeros, not identity, because weighted turns are summed into it.
    root_ = {Vec3{}, Quat{0, 0, 0, 0}};
    pose_ = rig_.rest();
    for (size_t i = 0; i < layers_.size(); ++i) {
        LayerRun& run = layers_[i];
        const AnimatorLayer& L = active_->layers()[i];
        float layerWeight = i == 0 ? 1.0f : run.weight;
        float toNext = run.inTransition ? clamp01(run.elapsed / run.duration) : 0.0f;
        blender_.begin(rig_.rest());
        addState(L.states[run.current.state], run.current, 1 - toNext, i == 0, layerWeight);
        if (run.inTransition) addState(L.states[run.next.state], run.next, toNext, i == 0, layerWeight);
        blender_.mixInto(pose_, layerWeight, &run.mask);
        // Cleared only once the state has had a share. A transition begun this frame has toNext 0,
        // so its destination stays fresh and an event at its very start still fires next frame.
        if (toNext < 1) run.current.fresh = false;
        if (toNext > 0) run.next.fresh = false;
    }
    // A layer that plays nothing leaves a zero sum, which normalizes to no turn.
    deltaRotation_ = root_.rotation.normalized();
    // Turned from the character's own axes to world axes, since rootMotionPass adds it to the
    // world position.
    deltaPosition_ = transform().rotation() * root_.position;
    // Under CullUpdateTransforms an unseen animator still steps, fires events and yields root
    // motion; only the bones are left alone.
    if (cullingMode != AnimatorCullingMode::CullUpdateTransforms || visible_) rig_.apply(pose_);
    // Fired once the bones are in place, as an operation may read them or switch this animator off.
    for (const auto& e : events_) dispatchAnimationEvent(gameObject(), *e.clip, *e.event);
    events_.clear();
}

std::vector<Component*> Animator::passTargets() const {
    // A copy: a pass may add components to the object.
    std::vector<Component*> comps;
    for (const auto& c : gameObject().components())
        if (c.get() != this) comps.push_back(c.get());
    return comps;
}

void Animator::rootMotionPass() {
    if (!applyRootMotion || !active_) return;
    bool handled = false;
    // The call stands before `|| handled`, so one component taking over the motion does not keep
    // the others from running.
    for (Component* c : passTargets())
        if (c->isActiveAndEnabled()) handled = c->runAnimatorMove() || handled;
    if (handled) return;
    Transform& t = transform();
    t.setPosition(t.position() + deltaPosition_);
    t.setRotation(t.rotation() * deltaRotation_);
}

void Animator::ikPass() {
    if (!active_ || (cullingMode != AnimatorCullingMode::AlwaysAnimate && !visible_)) return;
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (!active_->layers()[i].ikPass) continue;
        // Goals last for one layer's pass, so components must set them again in each onAnimatorIK
        // call.
        goals_ = {};
        lookWeight_ = 0;
        for (Component* c : passTargets())
            if (c->isActiveAndEnabled()) c->onAnimatorIK(static_cast<int>(i));
        for (size_t g = 0; g < goals_.size(); ++g) {
            if (goals_[g].weight <= 0) continue;
            const auto& names = HumanBones::limbs[g];
            Transform *upper = rig_.bone(names[0]), *middle = rig_.bone(names[1]), *end = rig_.bone(names[2]);
            if (upper && middle && end)
                solveTwoBoneIK(*upper, *middle, *end, goals_[g].position, goals_[g].weight);
        }
        if (lookWeight_ > 0)
            if (Transform* head = rig_.bone(HumanBones::head))
                solveLookAt(rig_.bone(HumanBones::chest), *head, headLookAxis_, lookAtPosition_, lookWeight_,
                            lookBody_, lookHead_, lookClamp_);
    }
}

void Animator::updatePalette() {
    // Reads the bones as they stand, so it belongs after the pose and IK have been written.
    if (mesh && rig_.bound()) rig_.computePalette(*mesh, palette_);
}

} // namespace vt
