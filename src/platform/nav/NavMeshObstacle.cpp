// The obstacle's fields and its sign-up with the navigation system.
#include "NavMeshObstacle.h"

#include "NavMeshSystem.h"

namespace vt {

VT_COMPONENT(NavMeshObstacle) {
    t.field("radius", &NavMeshObstacle::radius);
    t.field("height", &NavMeshObstacle::height);
}

void NavMeshObstacle::onEnable() {
    if (NavMeshSystem* s = world().service<NavMeshSystem>()) s->attach(*this);
}

void NavMeshObstacle::onDisable() {
    if (system_) system_->detach(*this);
}

} // namespace vt
