// The frame's animation step behind AnimationSystem.h.
#include "AnimationSystem.h"

#include "Animation.h"
#include "Animator.h"
#include "SkinnedMesh.h"

#include <algorithm>

namespace vt {

// Keeps lists of the animators and clip players switched on in a world and runs them each frame as
// a series of passes, each over a whole list. Removal only nulls a slot, and the nulls are
// squeezed out when the next step begins, so indices hold still while a step runs. Drawing then
// reads the palettes the last passes refreshed, moved into the drawn object's space.
AnimationSystem& AnimationSystem::of(World& world) {
    if (auto* s = world.service<AnimationSystem>()) return *s;
    return world.addSystem<AnimationSystem>();
}

void AnimationSystem::add(Animator& a) {
    // An animator removed and added again in one frame gets a new slot at the end, because its old
    // slot is already null.
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) {
    // Cleared in place: the list may be being walked right now (an event can switch an animator off).
    std::replace(animators_.begin(), animators_.end(), &a, static_cast<Animator*>(nullptr));
}

void AnimationSystem::add(Animation& a) {
    if (std::find(players_.begin(), players_.end(), &a) == players_.end()) players_.push_back(&a);
}

void AnimationSystem::remove(Animation& a) {
    std::replace(players_.begin(), players_.end(), &a, static_cast<Animation*>(nullptr));
}

template <class T> void AnimationSystem::compact(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void AnimationSystem::animate(World&, float dt) {
    compact(animators_);
    compact(players_);
    // Index loops: the lists may grow while events and passes run.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->evaluate(dt);
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->rootMotionPass();
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->ikPass();
    for (size_t i = 0; i < players_.size(); ++i)
        if (Animation* p = players_[i]) p->evaluate(dt);
    // Palettes wait until animators and players have both run, so they include bones moved by the
    // IK pass.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->updatePalette();
    for (size_t i = 0; i < players_.size(); ++i)
        if (Animation* p = players_[i]) p->updatePalette();
}

bool skinningPalette(const GameObject& object, std::vector<Mat4>& out) {
    const std::vector<Mat4>* world = nullptr;
    // An animator without a mesh or with an empty palette does not end the search: the player on
    // the same object is tried next, then the parent.
    for (const Transform* t = &object.transform(); t && !world; t = t->parent()) {
        const GameObject& g = t->gameObject();
        if (auto* a = g.getComponent<Animator>(); a && a->mesh && !a->skinningPalette().empty())
            world = &a->skinningPalette();
        else if (auto* p = g.getComponent<Animation>(); p && p->mesh && !p->skinningPalette().empty())
            world = &p->skinningPalette();
    }
    if (!world) return false;
    const Transform& t = object.transform();
    // With the object at x = 5, unturned and unscaled, a vertex skinned to world x = 7 comes out
    // at 2.
    Mat4 toObject = inverseTrs(t.position(), t.rotation(), t.lossyScale());
    out.resize(world->size());
    for (size_t i = 0; i < world->size(); ++i) out[i] = toObject * (*world)[i];
    return true;
}

} // namespace vt
