// A back button's target: returns to the first scene of the build list.
#pragma once

#include "platform/core/Object.h"

class UI_Back : public vt::Component {
public:
    // Loads the scene with build index 0 at once.
    void LoadHUB();
};
