// Camera modes, wall avoidance and look input of the hero camera.
#include "camera/HeroCamera.h"

#include "platform/anim/Rig.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TouchPad.h"
#include "state/GameSettings.h"

#include <algorithm>
#include <cmath>

using vt::Quat;
using vt::Vec3;

namespace {

// Look speed is in degrees per frame per unit of axis, so a slow frame does not turn the view further.
constexpr float kLookRate = 0.02f;
// Over the right shoulder while the bow is drawn, far enough aside that the view's centre clears his head
// and shoulder from looking well up to well down; the view slides there and back in a quarter second.
constexpr float kShoulderOffset = 0.65f;
constexpr float kShoulderEaseSeconds = 0.25f;

// The last transform of that name in hierarchy order, `root` included.
vt::Transform* lastNamed(vt::Transform& root, std::string_view name) {
    vt::Transform* found = root.gameObject().name == name ? &root : nullptr;
    for (int i = 0; i < root.childCount(); ++i)
        if (vt::Transform* t = lastNamed(*root.getChild(i), name)) found = t;
    return found;
}

} // namespace

VT_RECORD_FIELDS(HeroCamera::CamInput) {
    r.field("mX", &HeroCamera::CamInput::mX).field("mY", &HeroCamera::CamInput::mY);
    r.field("mSW", &HeroCamera::CamInput::mSW);
    r.field("doFPS", &HeroCamera::CamInput::doFPS).field("do3rdP", &HeroCamera::CamInput::do3rdP);
    r.field("doOrbit", &HeroCamera::CamInput::doOrbit).field("doLShift", &HeroCamera::CamInput::doLShift);
}

VT_COMPONENT(HeroCamera) {
    t.field("collisionLayers", &HeroCamera::collisionLayers);
    t.field("heroHeight", &HeroCamera::heroHeight);
    t.field("heroDistance", &HeroCamera::heroDistance);
    t.field("minDistance", &HeroCamera::minDistance);
    t.field("maxDistance", &HeroCamera::maxDistance);
    t.field("zoomRate", &HeroCamera::zoomRate);
    t.field("zoomDampening", &HeroCamera::zoomDampening);
    t.field("xSpeed", &HeroCamera::xSpeed);
    t.field("ySpeed", &HeroCamera::ySpeed);
    t.field("invertMouseY", &HeroCamera::invertMouseY);
    t.field("offsetFromWall", &HeroCamera::offsetFromWall);
    t.field("fpsCamDist", &HeroCamera::fpsCamDist);
    t.field("useIdleOrbit", &HeroCamera::useIdleOrbit);
    t.field("camState", &HeroCamera::camState);
    t.field("cam", &HeroCamera::cam);
    t.field("mapCam", &HeroCamera::mapCam);
    t.field("headBone", &HeroCamera::headBone);
    t.field("minAngleY", &HeroCamera::minAngleY);
    t.field("maxAngleY", &HeroCamera::maxAngleY);
    t.field("camInput", &HeroCamera::camInput);
    t.method("ChangeGameControls", &HeroCamera::ChangeGameControls);
    t.method("IdleOrbit", &HeroCamera::IdleOrbit);
    t.method("FirstPerson", &HeroCamera::FirstPerson);
    t.method("ThirdPerson", &HeroCamera::ThirdPerson);
    t.method("Orbit", &HeroCamera::Orbit);
}

void HeroCamera::start() {
    hero = &transform();
    hCtrl = getComponent<HeroCameraLink>();
    if (!cam)
        if (vt::Camera* main = vt::Camera::main(world())) cam = &main->transform();
    if (!mapCam && hCtrl)
        if (vt::GameObject* map = hCtrl->cameraMapCam()) {
            mapCam = &map->transform();
            // Switching it off and on again restarts whatever the map camera's object runs.
            map->setActive(false);
            map->setActive(true);
        }
    if (cam) {
        Vec3 e = cam->eulerAngles();
        xAngl = e.y;
        yAngl = e.x;
    }
    curDist = desDist = finalDist = heroDistance;
    if (!headBone) headBone = lastNamed(*hero, "head");
    // His meshes go on his own layer, so that the view can leave them out while it is inside him. Parts
    // with colliders keep theirs: their layer decides what they hit.
    if (gameObject().layer != 0)
        for (vt::Renderer* r : gameObject().getComponentsInChildren<vt::Renderer>(true))
            if (!r->gameObject().getComponent<vt::Collider>()) r->gameObject().layer = gameObject().layer;
    // The camera stops this far short of walls; a near plane beyond that would cut the wall open.
    if (cam)
        if (auto* lens = cam->gameObject().getComponentInChildren<vt::Camera>())
            lens->nearClipPlane = std::min(lens->nearClipPlane, offsetFromWall * 0.5f);
    touchPad = hCtrl ? hCtrl->cameraTouchPad() : nullptr;
    baseXSpeed_ = xSpeed;
    baseYSpeed_ = ySpeed;
    followSettings();
}

void HeroCamera::followSettings() {
    const SettingsStore* store = world().service<SettingsStore>();
    if (!store || store->version() == settingsVersion_) return;
    settingsVersion_ = store->version();
    const GameSettings& s = store->settings();
    invertMouseY = s.invertY;
    xSpeed = baseXSpeed_ * s.lookSensitivity;
    ySpeed = baseYSpeed_ * s.lookSensitivity;
}

void HeroCamera::onEnable() {
    // The mouse looks around while this camera runs; without it (menus, another scene) it is a pointer.
    world().input().setCursorVisible(false);
}

void HeroCamera::onDisable() {
    world().input().setCursorVisible(true);
}

void HeroCamera::lateUpdate() {
    followSettings();
    vt::InputState& in = world().input();
    // Buttons of their own: the number keys punch and kick, and a blow must never flip the view.
    camInput.doFPS = in.buttonDown("FirstPersonCam");
    camInput.doOrbit = in.buttonDown("OrbitCam");
    camInput.do3rdP = in.buttonDown("ThirdPersonCam");
    camInput.doLShift = in.key("LeftShift");
    camInput.mX = touchPad.get() ? touchPad->horizontal() : 0.0f;
    camInput.mY = touchPad.get() ? touchPad->vertical() : 0.0f;

    if (camInput.doFPS)
        setMode(CameraState::FirstPerson);
    else if (camInput.doOrbit)
        setMode(CameraState::Orbit);
    else if (camInput.do3rdP)
        setMode(CameraState::ThirdPerson);
    else if (useIdleOrbit)
        IdleOrbit();
    placeForMode();
    hideHeroWhenInside();
}

void HeroCamera::ChangeGameControls(CameraState pCamState) {
    setMode(pCamState);
    placeForMode();
    hideHeroWhenInside();
}

bool HeroCamera::viewInsideHero() const {
    if (camState == CameraState::FirstPerson) return true;
    auto* capsule = getComponent<vt::CapsuleCollider>();
    if (!cam || !capsule) return false;
    // Within his capsule, with a hand's width to spare for the near plane and the head that sticks out.
    constexpr float kSpare = 0.15f;
    const Vec3 up = hero->up();
    const Vec3 base = hero->position() + up * capsule->radius;
    const Vec3 top = hero->position() + up * (capsule->center.y * 2 - capsule->radius);
    const Vec3 eye = cam->position();
    const Vec3 axis = top - base;
    const float t = vt::clamp01(dot(eye - base, axis) / std::max(dot(axis, axis), 1e-9f));
    return vt::distance(eye, base + axis * t) < capsule->radius + kSpare;
}

void HeroCamera::hideHeroWhenInside() {
    const int layer = gameObject().layer;
    vt::Camera* lens = cam ? cam->gameObject().getComponentInChildren<vt::Camera>() : nullptr;
    // On the default layer the hero shares it with the level, which must never go.
    if (!lens || layer == 0) return;
    if (viewInsideHero())
        lens->cullingMask.value &= ~(1u << layer);
    else
        lens->cullingMask.value |= 1u << layer;
}

float HeroCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return vt::clamp(angle, min, max);
}

void HeroCamera::IdleOrbit() {
    if (!hCtrl || !cam) return;
    // First person is the player's own choice and stays while he stands; only the follow view rests as an
    // orbit.
    if (camState == CameraState::FirstPerson) return;
    if (hCtrl->cameraAxisV() == 0.0f && hCtrl->cameraAxisH() == 0.0f) {
        camState = CameraState::Orbit;
    } else if (camState == CameraState::Orbit) {
        Quat heading = Quat::euler(0, cam->eulerAngles().y, 0);
        if (hCtrl->cameraTurnsHero())
            hero->setRotation(vt::nlerp(hero->rotation(), heading, vt::clamp01(time().deltaTime() * 35.0f)));
        camState = CameraState::ThirdPerson;
    }
}

void HeroCamera::ThirdPerson() {
    if (!cam) return;
    Pose pose = placeDistant(true);
    if (!camInput.doLShift) applyPitchInput(camInput.mY);
    turnHeroTo(pose.rotation);
    poseCameras(pose, true);
}

void HeroCamera::Orbit() {
    if (!cam) return;
    Pose pose = placeDistant(false);
    if (!camInput.doLShift) applyPitchInput(world().input().axis("Mouse Y"));
    poseCameras(pose, false);
}

void HeroCamera::FirstPerson() {
    // Without a head bone in the level data there is nowhere to put the eye.
    if (!cam || !headBone) return;
    xAngl += camInput.mX * xSpeed * kLookRate;
    yAngl = ClampAngle(yAngl, static_cast<float>(minAngleY) / 1.5f, static_cast<float>(maxAngleY) / 1.1f);
    desDist = fpsCamDist;
    // Back in a distant view, the shoulder view slides in again rather than appearing.
    shoulder_ = 0;
    Quat view = Quat::euler(yAngl, xAngl, 0);
    // The camera's axes as last frame left them: the eye trails the turn by a frame.
    Vec3 eye = headBone->position() - cam->forward() * desDist + cam->up() * (heroHeight / 4.0f);
    applyPitchInput(camInput.mY);
    turnHeroTo(view);
    poseCameras({view, eye}, true);
}

void HeroCamera::setMode(CameraState state) {
    if (cam)
        if (auto* lens = cam->gameObject().getComponentInChildren<vt::Camera>())
            lens->fieldOfView = state == CameraState::FirstPerson ? 80.0f : 70.0f;
    camState = state;
}

void HeroCamera::placeForMode() {
    switch (camState) {
    case CameraState::FirstPerson:
        FirstPerson();
        break;
    case CameraState::ThirdPerson:
        ThirdPerson();
        break;
    case CameraState::Orbit:
        Orbit();
        break;
    }
}

HeroCamera::Pose HeroCamera::placeDistant(bool lowerCastEnd) {
    const float dt = time().deltaTime();
    desDist = vt::clamp(desDist - camInput.mSW * dt * static_cast<float>(zoomRate) * std::abs(desDist),
                        minDistance, maxDistance);
    finalDist = desDist;
    xAngl += camInput.mX * xSpeed * kLookRate;
    yAngl = ClampAngle(yAngl, static_cast<float>(minAngleY), static_cast<float>(maxAngleY));
    Quat view = Quat::euler(yAngl, xAngl, 0);

    const Vec3 heroPos = hero->position();
    const Vec3 pivotOffset{0, -heroHeight / 1.2f, 0};
    vt::PhysicsWorld* physics = vt::PhysicsWorld::of(*this);
    // Aside along the view's level right, so that the look direction stays what the player chose.
    const Vec3 right = view * Vec3::right();
    const Vec3 aside = right * shoulderShift(physics, heroPos - pivotOffset, right);
    const Vec3 wanted = heroPos - (view * Vec3::forward() * desDist + pivotOffset) + aside;
    // From above the hero's head, so that the floor he stands on stays out of the cast; moved aside with
    // the view, so that the cast runs where the camera will be.
    const Vec3 castStart = heroPos + Vec3{0, heroHeight, 0} + aside;
    const Vec3 castEnd = lowerCastEnd ? wanted - Vec3::up() + Vec3::forward() : wanted;

    const float ease = vt::clamp01(dt * zoomDampening);
    vt::RaycastHit hit;
    if (physics && wallCast(*physics, castStart, castEnd, hit)) {
        // In at once, so that no wall ever stands in front of the hero; out gently, so the view does not
        // jump.
        float d = vt::distance(castStart, hit.point) - offsetFromWall;
        finalDist = d;
        curDist = d > curDist ? vt::lerpf(curDist, d, ease) : d;
    } else {
        curDist = vt::lerpf(curDist, finalDist, ease);
    }
    return {view, heroPos - (view * Vec3::forward() * curDist + pivotOffset) + aside};
}

float HeroCamera::shoulderShift(vt::PhysicsWorld* physics, Vec3 pivot, Vec3 right) {
    const float wanted = hCtrl && hCtrl->cameraAimsBow() ? kShoulderOffset : 0.0f;
    const float step = kShoulderOffset * time().deltaTime() / kShoulderEaseSeconds;
    shoulder_ = wanted > shoulder_ ? std::min(wanted, shoulder_ + step) : std::max(wanted, shoulder_ - step);
    // A wall at his right side takes the view back in at once, short of the wall by the usual gap.
    vt::RaycastHit hit;
    if (shoulder_ > 0 && physics &&
        wallCast(*physics, pivot, pivot + right * (shoulder_ + offsetFromWall), hit))
        shoulder_ = std::max(0.0f, vt::distance(pivot, hit.point) - offsetFromWall);
    return shoulder_;
}

bool HeroCamera::wallCast(vt::PhysicsWorld& physics, Vec3 from, Vec3 to, vt::RaycastHit& hit) const {
    const Vec3 along = to - from;
    const float length = along.length();
    if (length < 1e-6f) return false;
    // The hero's own capsule and limbs are never a wall to stop at: the slanted cast of a near camera
    // passes through his shoulders.
    for (const vt::RaycastHit& h : physics.raycastAll(from, along / length, length, collisionLayers)) {
        if (h.collider && h.collider->transform().isChildOf(*hero)) continue;
        if (h.collider && &h.collider->transform() == hero) continue;
        hit = h;
        return true;
    }
    return false;
}

void HeroCamera::applyPitchInput(float verticalInput) {
    float step = verticalInput * ySpeed * kLookRate;
    yAngl += invertMouseY ? step : -step;
}

void HeroCamera::turnHeroTo(Quat view) {
    // A climbing hero faces his handhold; turned to the view he would shimmy off the ledge at an angle.
    if (hCtrl && !hCtrl->cameraTurnsHero()) return;
    Vec3 own = hero->eulerAngles();
    hero->setRotation(Quat::euler(own.x, view.eulerAngles().y, own.z));
}

void HeroCamera::poseCameras(const Pose& pose, bool withMapCam) {
    cam->setRotation(pose.rotation);
    cam->setPosition(pose.position);
    if (withMapCam && mapCam) {
        mapCam->setRotation(pose.rotation);
        mapCam->setPosition(pose.position);
    }
}
