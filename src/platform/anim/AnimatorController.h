// Animator controller data: parameters, layers, states with full path names and tags, two-float blend trees,
// transitions with conditions, exit times and blend durations, and any-state transitions. Read from JSON
// files under assets/anim/ (format in docs/animation.md).
#pragma once

#include "AnimationClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    // The starting value; ints and bools are held as floats here.
    float defaultValue = 0;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    // Index of the state it leaves, or -1 for an any-state transition.
    int from = -1;
    int to = -1;
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    // Normalized time of the source state at which the transition may start.
    float exitTime = 0;
    // Cross-fade length in seconds.
    float duration = 0;
    // Normalized time at which the destination starts.
    float offset = 0;
    // For any-state transitions: whether one may restart the state that is already playing.
    bool canTransitionToSelf = true;
};

// A motion of a blend tree, placed at a point of the plane of its two parameters.
struct BlendMotion {
    AnimationClipPtr clip;
    Vec2 position;
};

struct AnimatorState {
    // "PunchCombo.Punch1" for a state inside the sub-state machine "PunchCombo".
    std::string fullPath;
    std::string name;
    std::string tag;
    float speed = 1;
    // A plain state plays one clip; a blend tree mixes its motions by the parameters blendX and blendY (-1
    // for a tree on one parameter); a state with neither is empty and lasts one second.
    AnimationClipPtr clip;
    int blendX = -1, blendY = -1;
    std::vector<BlendMotion> motions;
    // Indices into the layer's transitions, in the file's order of priority.
    std::vector<int> transitions;

    bool isBlendTree() const { return !motions.empty(); }
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;
    // Whether the animator runs the IK pass (Component::onAnimatorIK) for this layer.
    bool ikPass = false;
    // Bones this layer may move; empty means every bone.
    std::vector<std::string> mask;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimatorTransition> anyState;

    int findState(std::string_view fullPath) const;
};

class AnimatorController;
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

class AnimatorController {
public:
    // The controller file at `assetPath`, loaded once and shared, with all its clips. Throws LoadError naming
    // the file and the item: an unknown state or parameter, a condition that does not fit its parameter, an
    // exit time or offset out of range, a clip that cannot be read.
    static AnimatorControllerPtr load(const std::string& assetPath);

    const std::string& path() const { return path_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    int findParameter(std::string_view name) const;

private:
    std::string path_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
};

// A controller field is written as its asset path, or null.
void readValue(const Data& d, AnimatorControllerPtr& v, ReadContext& c);
void writeValue(DataOut o, const AnimatorControllerPtr& v, WriteContext& c);

} // namespace vt
