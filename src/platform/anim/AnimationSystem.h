// The animation step of the frame: every enabled animator and clip player is evaluated, then the root-motion
// and IK passes run, bones are written and the skinning palettes brought up to date for the renderer.
#pragma once

#include "platform/core/World.h"

#include <vector>

namespace vt {

class Animator;
class Animation;

class AnimationSystem : public System {
public:
    // The world's animation system, added on first use.
    static AnimationSystem& of(World& world);

    void add(Animator& a);
    void remove(Animator& a);
    void add(Animation& a);
    void remove(Animation& a);

    void animate(World& world, float dt) override;

private:
    template <class T> static void compact(std::vector<T*>& list);
    std::vector<Animator*> animators_;
    std::vector<Animation*> players_;
};

// The skinning matrices for a skinned mesh drawn on `object`, from the Animator (or else the Animation) with
// a mesh on `object` or its nearest parent that has one: one matrix per bone of that mesh, each its bone's
// placement times its inverse bind pose, expressed in `object`'s own space, as of the last animation step.
// False, leaving `out` as it was, when there is no such animated character yet. The renderer calls this for
// each skinned mesh it draws.
bool skinningPalette(const GameObject& object, std::vector<Mat4>& out);

} // namespace vt
