// The wait of DisableMe.
#include "hud/DisableMe.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

VT_COMPONENT(DisableMe) {
    t.field("destroy", &DisableMe::destroy);
    t.field("time", &DisableMe::time);
    t.routine("Disable", &DisableMe::Disable);
}

// onEnable starts this at each showing, so a deactivated object that is shown again waits the full
// `time` anew.
vt::Routine DisableMe::Disable() {
    co_await vt::WaitForSeconds(time);
    if (destroy)
        world().destroy(&gameObject());
    else
        gameObject().setActive(false);
}
