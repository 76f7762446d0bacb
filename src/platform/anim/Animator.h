// The parameter-driven animator: runs a controller's state machines on the character's bones, hands root
// motion to the character and offers the IK pass. The animation system drives it once per frame.
#pragma once

#include "AnimatorController.h"
#include "Rig.h"
#include "SkinnedMesh.h"
#include "platform/core/Object.h"

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };
template <> struct EnumNames<AnimatorCullingMode> {
    static constexpr std::array<const char*, 3> names{"AlwaysAnimate", "CullUpdateTransforms",
                                                      "CullCompletely"};
};

enum class IKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

// The bone names the IK pass looks for under the character (the character tool names its skeleton so).
struct HumanBones {
    static constexpr const char* hips = "hips";
    static constexpr const char* chest = "chest";
    static constexpr const char* head = "head";
    // Upper, middle and end bone of each IK goal's limb, in the order of IKGoal.
    static constexpr std::array<std::array<const char*, 3>, 4> limbs{
        {{"upperLeg.L", "lowerLeg.L", "foot.L"},
         {"upperLeg.R", "lowerLeg.R", "foot.R"},
         {"upperArm.L", "lowerArm.L", "hand.L"},
         {"upperArm.R", "lowerArm.R", "hand.R"}}};
};

// What a layer plays, as the game reads it: the state's names and tag, and how far it has played.
struct AnimatorStateInfo {
    // Passes of the state's motion so far: 0.5 halfway through the first, 2.25 a quarter into the third (a
    // looping state keeps counting, a state that does not loop too, holding its last pose).
    float normalizedTime = 0;
    // Seconds of one pass at speed 1.
    float length = 0;
    float speed = 1;

    // True for the state's full path ("PunchCombo.Punch1"), its own name ("Punch1"), or the path after the
    // layer's name ("Body.PunchCombo.Punch1").
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
    // Empty when the layer plays nothing (an info taken from an animator without controller).
    const std::string& fullPath() const;

private:
    friend class Animator;
    AnimatorControllerPtr controller_;
    int layer_ = -1;
    int state_ = -1;
};

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    // Designer fields. Assigning another controller at run time switches to it at the next call or frame;
    // parameters whose name and type the new controller shares keep their values.
    AnimatorControllerPtr controller;
    bool applyRootMotion = false;
    // Playback speed of every state.
    float speed = 1;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    // The character's skinned mesh, whose skinning palette the animation system keeps up to date.
    SkinnedMeshPtr mesh;

    // ---- Parameters. An undeclared name logs once and does nothing (getters give 0 or false).
    void SetFloat(std::string_view name, float value);
    // Moves the parameter toward `value` as a critically damped spring that takes about `dampTime` seconds,
    // exactly integrated over `deltaTime`, so the result does not depend on how the time is cut into steps.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    // A trigger stays set until a transition that tests it starts, or until reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // ---- States
    // During a transition the current state is the one being left.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer);
    bool IsInTransition(int layer);
    // Jumps to a state (full path) at a normalized time, or cross-fades to it over `seconds`.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    void CrossFade(std::string_view state, float seconds, int layer = 0);
    int layerCount();
    // Layer 0 always counts fully; weights are held within 0..1.
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);

    // ---- Root motion of the last frame: the world displacement, and the turn to apply as rotation * delta.
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }

    // ---- IK, for the IK pass (Component::onAnimatorIK). Goals are cleared before each layer's pass.
    void SetIKPosition(IKGoal goal, Vec3 position);
    void SetIKPositionWeight(IKGoal goal, float weight);
    Vec3 GetIKPosition(IKGoal goal) const;
    float GetIKPositionWeight(IKGoal goal) const;
    // World position of the hips; setting it moves the whole body.
    Vec3 bodyPosition();
    void setBodyPosition(Vec3 position);
    void SetLookAtPosition(Vec3 position);
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);

    // A bone under the character by name, null when there is none.
    Transform* boneTransform(std::string_view name);
    // Set by the renderer: an animator culled out of view stops writing bones (CullUpdateTransforms) or stops
    // entirely (CullCompletely).
    void setVisible(bool visible) { visible_ = visible; }
    // World-space skinning matrices of `mesh`, one per mesh bone, as of the last frame (see skinningPalette).
    const std::vector<Mat4>& skinningPalette() const { return palette_; }

    void onEnable() override;
    void onDisable() override;

    // The animation system's steps, in this order every frame.
    void evaluate(float dt);
    void rootMotionPass();
    void ikPass();
    void updatePalette();

private:
    struct StateTime {
        int state = -1;
        // Normalized time now and before this frame's step.
        double time = 0, previous = 0;
        // Events at the very start of a state fire on its first step.
        bool fresh = true;
    };
    struct LayerRun {
        StateTime current, next;
        bool inTransition = false;
        float elapsed = 0, duration = 0;
        float weight = 1;
        std::vector<uint8_t> mask;
    };
    struct Goal {
        Vec3 position;
        float weight = 0;
    };
    struct PendingEvent {
        const AnimationClip* clip;
        const AnimationEvent* event;
    };

    void sync();
    void bindController();
    int parameterIndex(std::string_view name, ParameterType type);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitReached(const AnimatorState& s, const StateTime& st, const AnimatorTransition& t) const;
    void startTransition(LayerRun& run, int to, float duration, float offset);
    void stepLayer(int layer, float dt);
    void advance(const AnimatorLayer& L, StateTime& st, float dt);
    float stateLength(const AnimatorState& s) const;
    void motionWeights(const AnimatorState& s, std::vector<float>& out) const;
    void addState(const AnimatorState& s, const StateTime& st, float weight, bool rootLayer,
                  float layerWeight);
    AnimatorStateInfo info(int layer, const StateTime& st) const;
    bool validLayer(int layer);
    // The state's index in the layer, logging when there is none (-1).
    int stateIndex(std::string_view state, int layer);
    // The object's other components, for the root-motion and IK passes.
    std::vector<Component*> passTargets() const;

    AnimatorControllerPtr active_;
    std::vector<float> values_;
    std::vector<float> velocities_;
    std::vector<LayerRun> layers_;
    std::set<std::string, std::less<>> warned_;
    Rig rig_;
    PoseBlender blender_;
    std::vector<BonePose> pose_;
    mutable std::vector<float> weightsScratch_;
    std::vector<PendingEvent> events_;
    RootDelta root_{};
    Vec3 deltaPosition_;
    Quat deltaRotation_;
    std::array<Goal, 4> goals_{};
    Vec3 lookAtPosition_;
    float lookWeight_ = 0, lookBody_ = 0, lookHead_ = 1, lookClamp_ = 0.5f;
    Vec3 headLookAxis_ = Vec3::forward();
    std::vector<Mat4> palette_;
    bool visible_ = true;
    bool registered_ = false;
};

// Calls the operation named by an event of `clip` on every component of `target` that has it; when none has
// it, logs so once per clip, operation and object name.
void dispatchAnimationEvent(GameObject& target, const AnimationClip& clip, const AnimationEvent& event);

} // namespace vt
