// The lock-up gate's opening.
#include "world/Door.h"

#include "platform/physics/Collider.h"
#include "sound/SoundManager.h"

VT_COMPONENT(Door) {
    t.field("isKeyExist", &Door::isKeyExist);
    t.field("isGateOpen", &Door::isGateOpen);
}

void Door::OpenDoor(SoundManager* pSoundManager) {
    if (!isKeyExist) return;
    if (auto* box = getComponent<vt::BoxCollider>()) box->setEnabled(false);
    isGateOpen = true;
    // Swung open at once on its hinge; there is no opening animation.
    transform().setLocalEulerAngles({0, 90, 0});
    if (pSoundManager) pSoundManager->PlaySound(1);
}
