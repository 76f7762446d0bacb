// Scene button: load by build index.
#include "state/HUB.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

void HUB::LoadScene(int buildIndex) {
    world().loadScene(buildIndex);
}

VT_COMPONENT(HUB) {
    t.method("LoadScene", &HUB::LoadScene);
}
