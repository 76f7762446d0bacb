// Back button: the first scene of the build list.
#include "state/UI_Back.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

void UI_Back::LoadHUB() {
    world().loadScene(0);
}

VT_COMPONENT(UI_Back) {
    t.method("LoadHUB", &UI_Back::LoadHUB);
}
