// The animator's parameters, state queries, controller swap and IK requests; the frame step is in
// AnimatorStep.cpp.
#include "Animator.h"

#include "AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <cmath>

namespace vt {

// Keeps an animator's run-time data in step with its controller and answers the game's calls on
// it. Parameter values, layer runs and rig slots are indexed like the controller's own lists, so
// calls that take a parameter name or a layer first pass through sync, which rebinds when the
// public controller differs from the active one. All parameter types share one float array and are
// converted on the way in and out. Play and CrossFade start transitions on a layer, while the IK
// setters mostly store requests in fields.
VT_COMPONENT(Animator) {
    t.field("controller", &Animator::controller);
    t.field("applyRootMotion", &Animator::applyRootMotion);
    t.field("speed", &Animator::speed);
    t.field("cullingMode", &Animator::cullingMode);
    t.field("mesh", &Animator::mesh);
    // Parameters read by name, so that scenario scripts can check "Ninja/Animator.Jump".
    t.lookup([](Animator& a, std::string_view name, DataOut out) {
        if (!a.controller) return false;
        // A name the controller does not declare ends at false without reaching parameterIndex, so
        // it logs no warning.
        for (const auto& p : a.controller->parameters()) {
            if (p.name != name) continue;
            switch (p.type) {
            case ParameterType::Float:
                out.setNumber(a.GetFloat(name));
                break;
            case ParameterType::Int:
                out.setInteger(a.GetInteger(name));
                break;
            case ParameterType::Bool:
            case ParameterType::Trigger:
                out.setBool(a.GetBool(name));
                break;
            }
            return true;
        }
        return false;
    });
}

// ---- State info

bool AnimatorStateInfo::IsName(std::string_view name) const {
    if (!controller_ || state_ < 0) return false;
    const AnimatorLayer& L = controller_->layers()[layer_];
    const AnimatorState& s = L.states[state_];
    if (name == s.fullPath || name == s.name) return true;
    // The length test comes first, so the index of the dot is in range and the layer name and path
    // cannot overlap. For layer "Body" and path "PunchCombo.Punch1" the name must have 4 + 1 + 17
    // = 22 characters, with the dot at index 4.
    return name.size() == L.name.size() + 1 + s.fullPath.size() && name.starts_with(L.name) &&
           name[L.name.size()] == '.' && name.ends_with(s.fullPath);
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return controller_ && state_ >= 0 && controller_->layers()[layer_].states[state_].tag == tag;
}

const std::string& AnimatorStateInfo::fullPath() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string none;
    return controller_ && state_ >= 0 ? controller_->layers()[layer_].states[state_].fullPath : none;
}

// ---- Life

Animator::Animator() = default;

Animator::~Animator() {
    // Covers an animator destroyed while still enabled, which would leave a dangling pointer in
    // the system's list. The flag also keeps an unregistered one from calling of(), which could
    // add a system just to remove from it.
    if (registered_) AnimationSystem::of(world()).remove(*this);
}

void Animator::onEnable() {
    AnimationSystem::of(world()).add(*this);
    registered_ = true;
}

void Animator::onDisable() {
    AnimationSystem::of(world()).remove(*this);
    registered_ = false;
}

void Animator::sync() {
    if (active_ != controller) bindController();
}

// Rebuilds the data indexed by the controller; every layer restarts in its default state. With no
// controller the lists stay empty, so getters give 0 or false and layer checks fail. Binding null
// in between drops the old values, and the next controller then starts from its defaults.
void Animator::bindController() {
    // Both the old controller and its values are kept until the loop below has matched them by
    // name, since an index may mean another parameter in the new one.
    AnimatorControllerPtr old = active_;
    std::vector<float> oldValues = values_;
    active_ = controller;
    layers_.clear();
    values_.clear();
    velocities_.clear();
    if (!active_) return;
    const auto& params = active_->parameters();
    values_.resize(params.size());
    velocities_.assign(params.size(), 0);
    for (size_t i = 0; i < params.size(); ++i) {
        values_[i] = params[i].defaultValue;
        if (!old) continue;
        // Values carry over to the new controller where a parameter of the same name and type exists.
        int o = old->findParameter(params[i].name);
        // A float at old index 2 holding 3 arrives at its new index 0 still as 3; a changed type
        // takes the new default.
        if (o >= 0 && old->parameters()[o].type == params[i].type) values_[i] = oldValues[o];
    }
    rig_.bind(transform());
    for (const auto& L : active_->layers())
        for (const auto& s : L.states) {
            // A state with a blend tree has no clip of its own, while the reader gives each motion
            // one. Slots for clips and IK bones are requested before the layer masks are built
            // from the rig below.
            if (s.clip) rig_.slotsFor(*s.clip);
            for (const auto& m : s.motions) rig_.slotsFor(*m.clip);
        }
    // Bones the IK pass moves are reset to their pose every frame like animated ones.
    for (const char* name : {HumanBones::hips, HumanBones::chest, HumanBones::head})
        if (Transform* b = rig_.bone(name)) rig_.slotOf(*b);
    for (const auto& limb : HumanBones::limbs)
        for (const char* name : limb)
            if (Transform* b = rig_.bone(name)) rig_.slotOf(*b);
    // The character's forward in the head bone's own space, taken from the pose at binding.
    // Turning it by the head's later rotation tells where the face points, whatever way the bone's
    // axes lie.
    if (Transform* head = rig_.bone(HumanBones::head))
        headLookAxis_ = head->rotation().inverse() * transform().forward();
    for (const auto& L : active_->layers()) {
        LayerRun& run = layers_.emplace_back();
        run.current.state = L.defaultState;
        run.weight = L.defaultWeight;
        run.mask = rig_.maskSlots(L.mask);
    }
}

// ---- Parameters

int Animator::parameterIndex(std::string_view name, ParameterType type) {
    sync();
    int i = active_ ? active_->findParameter(name) : -1;
    if (i >= 0 && active_->parameters()[i].type == type) return i;
    if (!warned_.count(name)) {
        warned_.emplace(name);
        std::string where = active_ ? active_->path() : "no controller";
        Log::write("Animator on " + gameObject().name + ": parameter '" + std::string(name) +
                   (i >= 0 ? "' has another type in " : "' does not exist in ") + where);
    }
    return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
    int i = parameterIndex(name, ParameterType::Float);
    if (i < 0) return;
    values_[i] = value;
    // A direct set ends any damped motion, so the next damped call starts from rest.
    velocities_[i] = 0;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    int i = parameterIndex(name, ParameterType::Float);
    if (i < 0) return;
    // A zero damp time would divide by zero below, so it means an immediate set.
    if (dampTime <= 0) {
        values_[i] = value;
        velocities_[i] = 0;
        return;
    }
    // x(t) - target = (d + (v + w d) t) e^(-w t), the critically damped spring with w = 2 / dampTime.
    float w = 2.0f / dampTime;
    float d = values_[i] - value;
    float e = std::exp(-w * deltaTime);
    // From rest at 0 toward 1 with dampTime 0.2 and deltaTime 0.1: w = 10, d = -1, e = 0.368 and k
    // = -1, giving the value 1 - 2 * 0.368 = 0.264 and the velocity 3.68. Both d and k must be
    // taken before the value is overwritten.
    float k = (velocities_[i] + w * d) * deltaTime;
    values_[i] = value + (d + k) * e;
    velocities_[i] = (velocities_[i] - w * k) * e;
}

float Animator::GetFloat(std::string_view name) {
    int i = parameterIndex(name, ParameterType::Float);
    return i < 0 ? 0.0f : values_[i];
}

void Animator::SetInteger(std::string_view name, int value) {
    int i = parameterIndex(name, ParameterType::Int);
    if (i >= 0) values_[i] = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view name) {
    int i = parameterIndex(name, ParameterType::Int);
    return i < 0 ? 0 : static_cast<int>(values_[i]);
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = parameterIndex(name, ParameterType::Bool);
    if (i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) {
    int i = parameterIndex(name, ParameterType::Bool);
    return i >= 0 && values_[i] != 0;
}

void Animator::SetTrigger(std::string_view name) {
    int i = parameterIndex(name, ParameterType::Trigger);
    if (i >= 0) values_[i] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = parameterIndex(name, ParameterType::Trigger);
    if (i >= 0) values_[i] = 0;
}

// ---- States

bool Animator::validLayer(int layer) {
    sync();
    return layer >= 0 && layer < static_cast<int>(layers_.size());
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    return validLayer(layer) ? info(layer, layers_[layer].current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    // validLayer has to run first, since its sync may replace layers_.
    if (!validLayer(layer) || !layers_[layer].inTransition) return {};
    return info(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) {
    return validLayer(layer) && layers_[layer].inTransition;
}

int Animator::stateIndex(std::string_view state, int layer) {
    if (!validLayer(layer)) return -1;
    // Only the full path matches here, unlike IsName: "Punch1" inside "PunchCombo" is not found. A
    // bad layer has already returned -1 without a log.
    int s = active_->layers()[layer].findState(state);
    if (s < 0)
        Log::write("Animator on " + gameObject().name + ": no state '" + std::string(state) + "' in layer " +
                   std::to_string(layer));
    return s;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int s = stateIndex(state, layer);
    // A jump is a transition of zero duration, so it shares CrossFade's path; an unknown state
    // changes nothing.
    if (s >= 0) startTransition(layers_[layer], s, 0, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer) {
    int s = stateIndex(state, layer);
    if (s >= 0) startTransition(layers_[layer], s, seconds, 0);
}

int Animator::layerCount() {
    sync();
    return static_cast<int>(layers_.size());
}

float Animator::GetLayerWeight(int layer) {
    if (!validLayer(layer)) return 0;
    // The base layer reports 1 even if its file gave another weight, and SetLayerWeight ignores
    // it.
    return layer == 0 ? 1.0f : layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (validLayer(layer) && layer > 0) layers_[layer].weight = clamp01(weight);
}

// ---- IK requests

void Animator::SetIKPosition(IKGoal goal, Vec3 position) {
    // The enum value is the index into the four goals, so its order must match HumanBones::limbs.
    goals_[static_cast<size_t>(goal)].position = position;
}

void Animator::SetIKPositionWeight(IKGoal goal, float weight) {
    goals_[static_cast<size_t>(goal)].weight = clamp01(weight);
}

Vec3 Animator::GetIKPosition(IKGoal goal) const {
    return goals_[static_cast<size_t>(goal)].position;
}

float Animator::GetIKPositionWeight(IKGoal goal) const {
    return goals_[static_cast<size_t>(goal)].weight;
}

Vec3 Animator::bodyPosition() {
    Transform* hips = boneTransform(HumanBones::hips);
    // Without a hips bone the character's own position is given, while the setter then does
    // nothing.
    return hips ? hips->position() : transform().position();
}

void Animator::setBodyPosition(Vec3 position) {
    if (Transform* hips = boneTransform(HumanBones::hips)) hips->setPosition(position);
}

void Animator::SetLookAtPosition(Vec3 position) {
    lookAtPosition_ = position;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float, float clampWeight) {
    // There are no eye bones: the eyes' share is not used.
    lookWeight_ = weight;
    lookBody_ = bodyWeight;
    lookHead_ = headWeight;
    lookClamp_ = clampWeight;
}

Transform* Animator::boneTransform(std::string_view name) {
    // Binding here lets bones be looked up before a controller has ever been bound.
    rig_.bind(transform());
    return rig_.bone(name);
}

} // namespace vt
