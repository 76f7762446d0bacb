// Background load with a turning spinner.
#include "state/Loading.h"

#include "platform/core/Registry.h"
#include "state/GameConstants.h"

void Loading::start() {
    startRoutine(LoadNewScene(GameConstants::currentScene));
    // The scene just left is gone; whatever only it used can go too.
    world().unloadUnusedAssets();
}

vt::Routine Loading::LoadNewScene(std::string sceneName) {
    operation_ = world().loadSceneAsync(sceneName);
    operation_->allowSceneActivation = true;
    while (!operation_->isDone()) {
        // 500 degrees per second of frame time over passes of at least two frames: about 250 degrees a
        // second at a steady rate.
        if (mStart) mStart->rotate(vt::Vec3{0, 0, time().deltaTime() * 500.0f});
        co_await delay;
        co_await vt::nextFrame;
    }
}

VT_COMPONENT(Loading) {
    t.field("mStart", &Loading::mStart);
    t.field("delay", &Loading::delay);
}
