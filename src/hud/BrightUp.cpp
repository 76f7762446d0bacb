// The fade of BrightUp. It steps by frames rather than seconds, so a faster machine clears it sooner; that
// is the overlay's look, kept as it is.
#include "hud/BrightUp.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"

namespace {
constexpr float kStep = 2.5f;
}

VT_COMPONENT(BrightUp) {
    t.field("isDestroyed", &BrightUp::isDestroyed);
    t.field("image", &BrightUp::image);
    t.field("currentTrans", &BrightUp::currentTrans);
}

void BrightUp::onEnable() {
    image = getComponent<vt::Image>();
    currentTrans = 255;
    if (vt::Image* i = image.get()) i->setEnabled(true);
}

void BrightUp::lateUpdate() {
    if (currentTrans > 0) {
        if (vt::Image* i = image.get()) i->color = {0, 0, 0, currentTrans / 255};
        currentTrans -= kStep;
    } else if (isDestroyed) {
        world().destroy(&gameObject());
    } else if (vt::Image* i = image.get()) {
        i->setEnabled(false);
    }
}
