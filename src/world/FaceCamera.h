// Turns its object about the vertical to face the main camera every frame: a guard's health bar reads across
// the screen from wherever the player looks, rather than end-on when the guard stands side-on to the view.
#pragma once

#include "platform/core/Object.h"
#include "platform/render/Camera.h"

class FaceCamera : public vt::Component {
public:
    void lateUpdate() override;

private:
    // The main camera as last found: looking it up scans the scene, too much for every bar every frame.
    vt::Ref<vt::Camera> camera_;
};
