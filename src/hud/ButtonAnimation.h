// One full turn of a button about its own z axis when shown, in real time so that it also turns while the
// game is slowed or stopped.
#pragma once

#include "platform/core/Object.h"

class ButtonAnimation : public vt::Component {
public:
    void onEnable() override;
    // Back to no rotation at the end of the turn.
    void resetObject();
};
