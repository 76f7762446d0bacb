// Flight and lifetime of thrown weapons.
#include "world/DestoryWeapon.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

using namespace vt;

// Drives a thrown weapon by force along one of its own axes, with timed routines for its release,
// camera and removal. Collisions before release are ignored; the first accepted one sets
// isCollide, which ends the push. The lifetime started here counts from the throw, not from a hit.
void DestoryWeapon::start() {
    isReleased = false;
    startRoutine(release());
    if (!isSurriken) {
        startRoutine(innerCamera());
        moveDirection = Vec3::forward();
    } else {
        // The star spins flat, so it flies along its own negative right axis.
        moveDirection = Vec3::left();
    }
    startRoutine(lifetime());
}

Routine DestoryWeapon::release() {
    co_await WaitForSeconds(releaseTime);
    isReleased = true;
}

Routine DestoryWeapon::innerCamera() {
    Transform* view = transform().getChild(1);
    if (!view) co_return;
    // The arrow's view is a cut of the same scene: the player's sky behind it and the layers he sees (the
    // map's plan, which only the map camera draws, stays out of it).
    Camera* own = view->gameObject().getComponent<Camera>();
    if (const Camera* player = Camera::main(world()); own && player) {
        own->backgroundColor = player->backgroundColor;
        own->clearFlags = player->clearFlags;
        own->cullingMask = player->cullingMask;
    }
    view->gameObject().setActive(true);
    co_await camDelay;
    view->gameObject().setActive(false);
}

Routine DestoryWeapon::lifetime() {
    co_await WaitForSeconds(DestroyTime);
    world().destroy(&gameObject());
}

void DestoryWeapon::fixedUpdate() {
    if (isCollide) return;
    // The force is relative to the body, so the push turns with the weapon.
    if (auto* body = getComponent<Rigidbody>()) body->addRelativeForce(moveDirection * 100.0f);
}

void DestoryWeapon::onCollisionEnter(const Collision& collision) {
    if (!isReleased || isCollide) return;
    // Striking an object named exactly "Enemy" does not count, so the push goes on.
    if (collision.gameObject && collision.gameObject->name == "Enemy") return;
    isCollide = true;
    startRoutine(lifetime());
}

VT_COMPONENT(DestoryWeapon) {
    t.field("DestroyTime", &DestoryWeapon::DestroyTime);
    t.field("releaseTime", &DestoryWeapon::releaseTime);
    t.field("isSurriken", &DestoryWeapon::isSurriken);
}
