// A scene button's target: loads a scene by its place in the build list.
#pragma once

#include "platform/core/Object.h"

class HUB : public vt::Component {
public:
    // Loads the scene with this build index at once.
    void LoadScene(int buildIndex);
};
