// Dialogs that slide in from a random screen edge when shown and out past a random edge when closed.
#pragma once

#include "platform/core/Object.h"

class DialogAnimation : public vt::Component {
public:
    void onEnable() override { playAnimation(); }

    // From the middle of its parent: a two-second slide in from one edge, chosen at random.
    void playAnimation();
    // A slide of 1.25 seconds out past one edge, chosen anew, then hideObject.
    void exitAnimation();
    void hideObject();
};
