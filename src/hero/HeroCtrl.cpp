// The hero controller's frame: start-up, the per-step driver with input and ground test, the animator
// parameters it writes every step, root motion and the late update's camera toggle.
#include "hero/HeroCtrl.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/TouchPad.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using vt::Vec3;

VT_RECORD_FIELDS(HeroCtrl::Weapons) {
    using W = HeroCtrl::Weapons;
    r.field("sword_Hand", &W::sword_Hand).field("sword_Holster", &W::sword_Holster);
    r.field("bow_Hand", &W::bow_Hand).field("bow_Holster", &W::bow_Holster);
    r.field("bow_Quiver", &W::bow_Quiver).field("bow_Arrow", &W::bow_Arrow);
    r.field("rifle_Hand", &W::rifle_Hand).field("rifle_Holster", &W::rifle_Holster);
    r.field("pistol_Hand", &W::pistol_Hand).field("pistol_Holster", &W::pistol_Holster);
    r.field("surrikens", &W::surrikens);
}

VT_RECORD_FIELDS(HeroCtrl::AnimControllers) {
    using C = HeroCtrl::AnimControllers;
    r.field("baseC", &C::baseC).field("climb", &C::climb).field("swim", &C::swim);
}

VT_COMPONENT(HeroCtrl) {
    using H = HeroCtrl;
    t.field("maxArrowContains", &H::maxArrowContains);
    t.field("maxSurrikenContains", &H::maxSurrikenContains);
    t.field("currentHealth", &H::currentHealth);
    t.field("isDied", &H::isDied);
    t.field("mapArrow", &H::mapArrow);
    t.field("groundLayers", &H::groundLayers);
    t.field("wallRunLayers", &H::wallRunLayers);
    t.field("baseDrag", &H::baseDrag);
    t.field("animSpeed", &H::animSpeed);
    t.field("moveSpeed", &H::moveSpeed);
    t.field("canJump", &H::canJump);
    t.field("jumpHeight", &H::jumpHeight);
    t.field("groundedDistance", &H::groundedDistance);
    t.field("setFloatDampTime", &H::setFloatDampTime);
    t.field("canWallRun", &H::canWallRun);
    t.field("baseState", &H::baseState);
    t.field("weaponState", &H::weaponState);
    t.field("weapons", &H::weapons);
    t.field("Arrow", &H::Arrow);
    t.field("ArrowPosition", &H::ArrowPosition);
    t.field("surrikenHandPosition", &H::surrikenHandPosition);
    t.field("grounded", &H::grounded);
    t.field("canNextWeapon", &H::canNextWeapon);
    t.field("canDrawHolster", &H::canDrawHolster);
    t.field("h", &H::h).field("v", &H::v);
    t.field("doJumpDown", &H::doJumpDown).field("doAtk1Down", &H::doAtk1Down).field("doAtk1", &H::doAtk1);
    t.field("doAtk2Down", &H::doAtk2Down).field("doAtk2", &H::doAtk2).field("doCombat", &H::doCombat);
    t.field("doClimb", &H::doClimb).field("doWalk", &H::doWalk).field("doThrow", &H::doThrow);
    t.field("changeCamState", &H::changeCamState);
    t.field("animCtrl", &H::animCtrl);
    t.field("canClimb", &H::canClimb);
    t.field("climbLayers", &H::climbLayers);
    t.field("climbSpeed", &H::climbSpeed);
    t.field("climbCheckRadius", &H::climbCheckRadius);
    t.field("climbCheckDistance", &H::climbCheckDistance);
    t.field("climbOffsetToWall", &H::climbOffsetToWall);
    t.field("heightOffsetToEdge", &H::heightOffsetToEdge);
    t.field("smoothDistanceSpeed", &H::smoothDistanceSpeed);
    t.field("climbState", &H::climbState);
    t.field("curT", &H::curT).field("nextPoint", &H::nextPoint).field("cacheDist", &H::cacheDist);
    t.field("reset", &H::reset).field("isTop", &H::isTop).field("isOverhang", &H::isOverhang);
    t.field("cornerReach", &H::cornerReach);
    t.field("jumpOffNext", &H::jumpOffNext);
    t.field("canSwim", &H::canSwim);
    t.field("swimSpeed", &H::swimSpeed);
    t.field("diveRotSpeed", &H::diveRotSpeed);
    t.field("waterDrag", &H::waterDrag);
    t.field("offsetToSurf", &H::offsetToSurf);
    t.field("liftVector", &H::liftVector);
    t.field("groundTime", &H::groundTime);
    t.field("canRagdoll", &H::canRagdoll);
    t.field("startRagTime", &H::startRagTime);
    t.field("endRagForce", &H::endRagForce);
    t.field("startRagdoll", &H::startRagdoll);
    t.field("endRagdoll", &H::endRagdoll);
    t.field("distY", &H::distY);
    t.field("curAngle", &H::curAngle);
    t.field("useIdleFeetPlacement", &H::useIdleFeetPlacement);
    t.field("rootBone", &H::rootBone);
    t.field("startingPosition", &H::startingPosition);
    t.field("swords", &H::swords);
    t.field("swordCovers", &H::swordCovers);
    t.field("isSurrikenThrow", &H::isSurrikenThrow);
    t.field("isArrowReleased", &H::isArrowReleased);
    t.field("bloodParticle", &H::bloodParticle);
    t.field("delayGotHit", &H::delayGotHit);
    t.field("shieldParticle", &H::shieldParticle);
    t.field("shieldIndicator", &H::shieldIndicator);
    t.method("SetWeaponStatus", &H::SetWeaponStatus);
    t.method("NextWeapon", &H::NextWeapon);
    t.method("WallGround", &H::WallGround);
    t.method("WallRun", &H::WallRun);
    t.method("GotHit", &H::GotHit);
    t.method("Died", &H::Died);
    t.method("ResetPlayerAllStates", &H::ResetPlayerAllStates);
    t.method("StartRagdoll", &H::StartRagdoll);
    t.method("showShieldOnPlayer", &H::showShieldOnPlayer);
    t.routine("DeActiveActions", &H::DeActiveActions);
    t.routine("offAliveStatus", &H::offAliveStatus);
    t.routine("showShieldEffectOnPlayer", &H::showShieldEffectOnPlayer);
    t.routine("JustHolster", &H::JustHolster);
    t.routine("showSurrikenThrow", &H::showSurrikenThrow);
    t.routine("HideArrow", &H::HideArrow);
    t.routine("WallRunCoolDown", static_cast<vt::Routine (H::*)()>(&H::WallRunCoolDown));
}

void HeroCtrl::start() {
    a = getComponent<vt::Animator>();
    col = getComponent<vt::CapsuleCollider>();
    hero = &transform();
    rb = getComponent<vt::Rigidbody>();
    startingPosition = hero->localPosition();
    if (vt::GameObject* sm = world().findWithTag("SoundManager"))
        mSoundManager = sm->getComponent<SoundManager>();
    totalHealth = currentHealth;
    if (a) a->speed = animSpeed;
    if (!rootBone)
        vt::Log::write(
            "Root Bone not assigned! -  Please assign your character's root bone to the Root Bone field");
    if (a && a->layerCount() > 1) a->SetLayerWeight(1, 1);
    if (rb) {
        rb->mass = 3;
        rb->setFreezeRotation(true);
    }
    if (vt::PhysicsWorld* physics = vt::PhysicsWorld::of(*this)) physics->ignoreLayerCollision(8, 9);
    cacheDist = climbCheckDistance;
    cam = world().findWithTag("MainCamera");
    bones.clear();
    collectBones(*hero);
    liftVector = Vec3(0, 2, 0);
    if (vt::GameObject* hud = world().findWithTag("HUD")) mHUD = hud->getComponent<HeroHudLink>();
    // The stick is the HUD's; without a HUD the stick axes are read, which a practice scene's own on-screen
    // stick also feeds. The camera's look pad has no such axes of its own, so there the scene's pad serves.
    leftStick = mHUD ? mHUD->leftStick() : nullptr;
    touchPad_ = mHUD ? mHUD->touchPad() : world().findObjectOfType<vt::TouchPad>();
    if (weapons.sword_Hand)
        if (auto* blade = weapons.sword_Hand->getComponent<vt::BoxCollider>()) blade->setEnabled(false);
    SetWeaponStatus();
}

void HeroCtrl::collectBones(vt::Transform& t) {
    bones.push_back(&t);
    for (auto* body : t.gameObject().getComponents<vt::Rigidbody>())
        if (body != rb) body->isKinematic = true;
    for (auto* c : t.gameObject().getComponents<vt::Collider>())
        if (c != col) c->isTrigger = true;
    for (int i = 0; i < t.childCount(); ++i) collectBones(*t.getChild(i));
}

void HeroCtrl::sampleInput() {
    vt::InputState& in = world().input();
    h = leftStick ? leftStick->horizontal() : in.axis("Horizontal");
    v = leftStick ? leftStick->vertical() : in.axis("Vertical");
    // The on-screen buttons and the bound keys feed the same named buttons.
    doJumpDown = in.buttonDown("Jump");
    doAtk1Down = in.buttonDown("Punch") || in.keyDown("1");
    doAtk1 = in.button("Punch") || in.key("1");
    doAtk2Down = in.buttonDown("Kick") || in.keyDown("2");
    doAtk2 = in.button("Kick") || in.key("2");
    doCombat = in.buttonDown("SelectWeapon") || in.keyDown("c");
    doClimb = in.buttonDown("Climb") || in.keyDown("e");
    doWalk = in.keyDown("x");
    doThrow = in.buttonDown("Throw") || in.keyDown("g");
    // Held until the late update takes it, so that a frame with two physics steps does not lose a press.
    changeCamState = changeCamState || in.buttonDown("CamControl");
}

void HeroCtrl::fixedUpdate() {
    if (GameConstants::currentGameState != GameConstants::GameState::GamePlay) {
        if (mSoundManager) mSoundManager->PlayExtraSound(0, 0);
        return;
    }
    sampleInput();
    if (!a) return;

    const float dt = time().deltaTime();
    const float capsuleMid = col ? col->center.y : 0.0f;
    // His own layer holds his capsule and the ragdoll's limbs, which are never ground to stand on.
    vt::LayerMask ground = groundLayers;
    ground.value &= ~(1u << gameObject().layer);
    grounded =
        probe(hero->position() + hero->up() * capsuleMid, -hero->up(), groundedDistance, ground, groundHit);
    if (!grounded) groundHit = {};
    keepInsideLevel();
    standOnPassableGround();

    a->SetFloat("AxisY", v, setFloatDampTime, dt);
    a->SetFloat("AxisX", h, setFloatDampTime, dt);
    if (mSoundManager) mSoundManager->PlayExtraSound(3, (std::abs(v) + std::abs(h)) / 1.8f);
    a->SetBool("Grounded", grounded);

    switch (baseState) {
    case BaseState::Base:
        _Base();
        break;
    case BaseState::Combat:
        _Combat();
        break;
    case BaseState::Climb:
        _Climb();
        break;
    case BaseState::Swim:
        _Swim();
        break;
    case BaseState::PhysX:
        _PhysX();
        break;
    // Flying never happens.
    case BaseState::Fly:
        break;
    }
}

void HeroCtrl::onAnimatorMove() {
    if (!a || (baseState != BaseState::Base && baseState != BaseState::Combat)) return;
    // From the transform, which also holds any placement made since the last simulation step.
    const Vec3 moved = hero->position() + unblockedMove(a->deltaPosition() * moveSpeed);
    if (rb)
        rb->setPosition(moved);
    else
        hero->setPosition(moved);
    hero->setRotation(hero->rotation() * a->deltaRotation());
}

void HeroCtrl::lateUpdate() {
    // The dive tilt owns the body's pitch while swimming; a camera press there is dropped, not kept for
    // later.
    if (canSwim && baseState == BaseState::Swim) {
        changeCamState = false;
        DiveRotation(diveRotSpeed);
        return;
    }
    if (!changeCamState) return;
    changeCamState = false;
    auto* camera = getComponent<HeroCamera>();
    if (!camera) return;
    // The orbit around a standing hero is the follow view at rest, so the button takes both to first person.
    if (camera->camState == HeroCamera::CameraState::FirstPerson)
        camera->ChangeGameControls(HeroCamera::CameraState::ThirdPerson);
    else
        camera->ChangeGameControls(HeroCamera::CameraState::FirstPerson);
}

vt::GameObject* HeroCtrl::cameraMapCam() const {
    return mHUD ? mHUD->mapCam() : nullptr;
}

vt::TouchPad* HeroCtrl::cameraTouchPad() const {
    return touchPad_;
}

Vec3 HeroCtrl::unblockedMove(Vec3 delta) {
    // Clips climb small steps on their own, so only what stands above knee height stops the body.
    constexpr float kStepHeight = 0.3f;
    constexpr float kSkin = 0.02f;
    // A wall met at a slant stops only the part of the step that goes into it: the rest carries him along
    // the wall. A second sweep along the wall finds a corner ahead.
    constexpr int kSweeps = 2;
    vt::PhysicsWorld* physics = vt::PhysicsWorld::of(*this);
    const Vec3 up = hero->up();
    const Vec3 across = delta - up * dot(delta, up);
    if (!physics || !col || across.length() < 1e-5f) return delta;
    // What he can stand on he cannot walk through: the beam and the climbables sit on a layer his capsule
    // passes (so that he can hang on them), yet they stop him as walls do. His own layer holds his capsule
    // and the ragdoll's limbs, which never block him.
    vt::LayerMask mask = physics->collisionMask(gameObject().layer);
    mask.value |= groundLayers.value;
    mask.value &= ~(1u << gameObject().layer);
    const float r = col->radius;
    Vec3 moved{};
    Vec3 rest = across;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        const float length = rest.length();
        if (length < 1e-5f) break;
        const Vec3 dir = rest / length;
        // From a radius behind him: a capsule already pushed into a wall (a run up it) would start its sweep
        // inside the wall, which the sweep skips, and the step would carry him through.
        const Vec3 feet = hero->position() + moved - dir * r;
        vt::RaycastHit hit;
        if (!physics->capsuleCast(feet + up * (r + kStepHeight), feet + up * (col->center.y * 2 - r), r, dir,
                                  hit, r + length + kSkin, mask)) {
            moved = moved + rest;
            break;
        }
        const float allowed = std::max(0.0f, hit.distance - r - kSkin);
        moved = moved + dir * allowed;
        rest = rest - dir * allowed;
        Vec3 wall = hit.normal - up * dot(hit.normal, up);
        if (wall.length() < 1e-3f) break;
        wall = wall / wall.length();
        if (dot(wall, dir) > 0) wall = -wall;
        rest = rest - wall * dot(rest, wall);
    }
    return delta - across + moved;
}

void HeroCtrl::keepInsideLevel() {
    if (!rb) return;
    if (!floorKnown) {
        levelFloor = lowestGround();
        floorKnown = true;
    }
    const Vec3 at = hero->position();
    if (grounded && groundHit.collider && !groundHit.collider->isTrigger) {
        lastSafeGround = at;
        hasSafeGround = true;
    }
    constexpr float kBelowLevel = 2.0f;
    if (at.y > levelFloor - kBelowLevel) return;
    const Vec3 back = hasSafeGround ? lastSafeGround : startingPosition;
    auto text = [](Vec3 p) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
        return std::string(buf);
    };
    vt::Log::write("Hero fell below the level at " + text(at) + "; put back on the last safe ground " +
                   text(back));
    // A ragdoll falling out of the world would drag him down again: he gets up where he is put back.
    if (baseState == BaseState::PhysX) EndRagdoll(1);
    // At rest: a kept fall speed would carry him through the ground in the next step.
    rb->setVelocity(Vec3{});
    rb->setPosition(back);
    hero->setPosition(back);
}

bool HeroCtrl::isOwn(const vt::Collider& c) const {
    return &c.transform() == hero || c.transform().isChildOf(*hero);
}

float HeroCtrl::lowestGround() const {
    float lowest = kNoFloor;
    bool any = false;
    for (vt::Collider* c : world().all<vt::Collider>()) {
        if (c->isTrigger || !c->gameObject().activeInHierarchy() || isOwn(*c)) continue;
        const float y = c->bounds().min().y;
        lowest = any ? std::min(lowest, y) : y;
        any = true;
    }
    return lowest;
}

bool HeroCtrl::probe(Vec3 origin, Vec3 direction, float length, vt::LayerMask mask, vt::RaycastHit& hit) {
    vt::PhysicsWorld* physics = vt::PhysicsWorld::of(*this);
    return physics && physics->raycast(origin, direction.normalized(), hit, length, mask);
}

bool HeroCtrl::probe(Vec3 origin, Vec3 direction, float length, vt::LayerMask mask) {
    vt::RaycastHit ignored;
    return probe(origin, direction, length, mask, ignored);
}

void HeroCtrl::playSound(int slot) {
    if (mSoundManager) mSoundManager->PlaySound(slot);
}
