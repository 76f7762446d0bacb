// The loading scene: loads the scene that the game state names in the background while a spinner turns.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

#include <memory>
#include <string>

class Loading : public vt::Component {
public:
    // The spinner image.
    vt::Ref<vt::Transform> mStart;
    // One wait object for every pass of the loading loop.
    vt::WaitForSeconds delay{0.01f};

    void start() override;
    // Loads `sceneName` in the background, turning the spinner until the load is done.
    vt::Routine LoadNewScene(std::string sceneName);

    // The background load under way, null before start.
    const std::shared_ptr<vt::SceneLoad>& operation() const { return operation_; }

private:
    std::shared_ptr<vt::SceneLoad> operation_;
};
