// The priest's walk, the backdrop switch, the kneel and the blessing.
#include "menu/PriestMenuController.h"

#include "menu/MainMenu.h"
#include "platform/anim/Animation.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <algorithm>

// Each update moves the object toward `target` until it is within kArrived. It then cross-fades
// from the walking clip and starts the coroutine that reveals the first two `animations` entries
// and hands control back to the menu. Two one-way flags keep the backdrop switch and the arrival
// from happening twice. The clip component fetched here is needed for the arrival: without it the
// walk ends but the blessing does not begin.
void PriestMenuController::start() {
    mAnimat = getComponent<vt::Animation>();
}

void PriestMenuController::update() {
    vt::Transform* goal = target.get();
    if (!goal) return;
    const vt::Vec3 here = transform().position();
    const vt::Vec3 to = goal->position() - here;
    const float distance = to.length();
    if (distance > kArrived && !isStopWalking) {
        // The cap keeps a long frame from overshooting the target. At speed 2 and a 0.5 s frame
        // the step is 1, so with 4 units left the object covers a quarter of `to`.
        const float step = std::min(speed * time().deltaTime(), distance);
        transform().setPosition(here + to * (step / distance));
        // Measured after the move, so even a step that lands inside kArrived switches the
        // backdrop; the next update no longer enters this branch.
        if ((goal->position() - transform().position()).length() < kBackdropSwitch && !isBGVisible) {
            isBGVisible = true;
            // The menu's priest overlay: child 0 the first backdrop, child 1 the second.
            MainMenu* menu = mMainMenu.get();
            if (vt::Transform* o = menu ? menu->transform().getChild(MainMenu::kPriestOverlay) : nullptr) {
                if (vt::Transform* first = o->getChild(0)) first->gameObject().setActive(false);
                if (vt::Transform* second = o->getChild(1)) second->gameObject().setActive(true);
            }
        }
        return;
    }
    vt::Animation* clips = mAnimat.get();
    if (clips && clips->IsPlaying("walking") && !isStopWalking) {
        // Set before the routine starts, so later updates cannot start it again.
        isStopWalking = true;
        clips->CrossFade("dua");
        if (MainMenu* menu = mMainMenu.get()) menu->showNinjaLiveCrouchAnimation();
        startRoutine(StartPriestingOnNinja());
    }
}

void PriestMenuController::show(int element) {
    if (element < static_cast<int>(animations.size()))
        if (vt::GameObject* g = animations[static_cast<size_t>(element)].get()) g->setActive(true);
}

vt::Routine PriestMenuController::StartPriestingOnNinja() {
    // Counted from arrival, entry 0 appears after 3 seconds, entry 1 after 5, and the role ends
    // after 7.
    co_await vt::WaitForSeconds(3);
    show(0);
    co_await vt::WaitForSeconds(2);
    show(1);
    co_await vt::WaitForSeconds(2);
    if (MainMenu* menu = mMainMenu.get()) menu->EndPriestRole();
}

VT_COMPONENT(PriestMenuController) {
    t.field("target", &PriestMenuController::target)
        .field("speed", &PriestMenuController::speed)
        .field("mMainMenu", &PriestMenuController::mMainMenu)
        .field("animations", &PriestMenuController::animations);
}
