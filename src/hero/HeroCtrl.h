// The hero's controller on the "Ninja" object: input once per physics step, the ground test, the base-state
// machine and root motion. Member functions are split by concern over HeroCtrl.cpp, HeroLocomotion.cpp,
// HeroCombat.cpp, HeroHealth.cpp, HeroWallRun.cpp, HeroSwim.cpp, HeroRagdoll.cpp and HeroIK.cpp.
#pragma once

#include "camera/HeroCamera.h"
#include "hero/HeroHudLink.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

#include <array>
#include <utility>
#include <vector>

namespace vt {
class Rigidbody;
class Joystick;
class TouchPad;
} // namespace vt
class SoundManager;

class HeroCtrl : public vt::Component, public HeroCameraLink {
public:
    enum class BaseState { Base = 0, Climb = 1, Swim = 2, Fly = 3, Combat = 4, PhysX = 5 };
    enum class WeaponState { None = 0, Sword = 1, Bow = 2, Rifle = 3, Pistol = 4 };
    enum class ClimbState { Climb = 0, Top = 1, Corner = 2, Wall = 3, Area = 4, Edge = 5, None = 6 };

    // The weapon objects as held (_Hand) and as carried (_Holster); any may be unassigned.
    struct Weapons {
        vt::Ref<vt::GameObject> sword_Hand;
        vt::Ref<vt::GameObject> sword_Holster;
        vt::Ref<vt::GameObject> bow_Hand;
        vt::Ref<vt::GameObject> bow_Holster;
        vt::Ref<vt::GameObject> bow_Quiver;
        vt::Ref<vt::GameObject> bow_Arrow;
        vt::Ref<vt::GameObject> rifle_Hand;
        vt::Ref<vt::GameObject> rifle_Holster;
        vt::Ref<vt::GameObject> pistol_Hand;
        vt::Ref<vt::GameObject> pistol_Holster;
        // Template of a thrown star.
        vt::Ref<vt::GameObject> surrikens;
    };

    // The controllers the animator runs on foot and armed, while climbing and while swimming.
    struct AnimControllers {
        vt::AnimatorControllerPtr baseC;
        vt::AnimatorControllerPtr climb;
        vt::AnimatorControllerPtr swim;
    };

    int maxArrowContains = 5;
    int maxSurrikenContains = 5;
    int currentHealth = 100;

private:
    int totalHealth = 0;

public:
    bool isDied = false;
    vt::Ref<vt::GameObject> mapArrow;
    vt::LayerMask groundLayers = vt::LayerMask::all();
    vt::LayerMask wallRunLayers = vt::LayerMask::all();
    float baseDrag = 0;
    float animSpeed = 1.2f;
    float moveSpeed = 1.5f;
    bool canJump = true;
    float jumpHeight = 4;
    float groundedDistance = 1.5f;
    float setFloatDampTime = 0.15f;
    bool canWallRun = true;
    BaseState baseState = BaseState::Base;
    WeaponState weaponState = WeaponState::None;
    Weapons weapons;
    vt::Ref<vt::GameObject> Arrow;
    vt::Ref<vt::GameObject> ArrowPosition;
    vt::Ref<vt::GameObject> surrikenHandPosition;

    bool grounded = false;
    vt::Animator* a = nullptr;
    vt::Transform* hero = nullptr;
    vt::Rigidbody* rb = nullptr;
    vt::CapsuleCollider* col = nullptr;
    vt::RaycastHit groundHit;
    bool canNextWeapon = true;
    bool canDrawHolster = true;
    bool climbUp = false, climbLong = false, isClimb = false;
    float h = 0, v = 0;
    bool doJumpDown = false, doAtk1Down = false, doAtk1 = false, doAtk2Down = false, doAtk2 = false,
         doCombat = false, doClimb = false, doWalk = false, doThrow = false, changeCamState = false;
    vt::AnimatorStateInfo st;
    AnimControllers animCtrl;

    bool canClimb = true;
    vt::LayerMask climbLayers = vt::LayerMask::only(9);
    float climbSpeed = 0.7f;
    float climbCheckRadius = 0.4f;
    float climbCheckDistance = 3;
    float climbOffsetToWall = 0.2f;
    float heightOffsetToEdge = 2.12f;
    float smoothDistanceSpeed = 2;
    ClimbState climbState = ClimbState::None;
    vt::Ref<vt::Transform> curT;
    vt::Vec3 nextPoint;
    float cacheDist = 0;
    bool reset = false;
    bool isTop = false;
    bool isOverhang = false;
    bool jumpOffNext = false;
    float cornerReach = 0.4f;

    bool canSwim = true;
    float swimSpeed = 2.5f;
    float diveRotSpeed = 1;
    float waterDrag = 1.4f;
    float offsetToSurf = 1.6f;
    vt::Vec3 liftVector;

    vt::GameObject* cam = nullptr;
    float distY = 0, curAngle = 0;
    std::vector<vt::Transform*> bones;
    float groundTime = 0;

    bool canRagdoll = true;
    float startRagTime = 0.4f;
    float endRagForce = 0.1f;
    bool startRagdoll = false;
    bool endRagdoll = false;

    bool useIdleFeetPlacement = true;
    vt::Ref<vt::Transform> rootBone;
    vt::Joystick* leftStick = nullptr;
    SoundManager* mSoundManager = nullptr;
    HeroHudLink* mHUD = nullptr;
    vt::Vec3 startingPosition;
    std::vector<vt::Ref<vt::GameObject>> swords;
    std::vector<vt::Ref<vt::GameObject>> swordCovers;
    bool isSurrikenThrow = false;
    bool isArrowReleased = false;
    vt::Ref<vt::GameObject> bloodParticle;
    vt::WaitForSeconds delayGotHit{2};
    vt::Ref<vt::GameObject> shieldParticle;
    vt::Ref<vt::GameObject> shieldIndicator;
    vt::GameObject* shield = nullptr;

    // ---- Engine hooks (HeroCtrl.cpp)
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onAnimatorMove() override;

    bool Grounded() const { return grounded; }
    HeroHudLink* getHUD() const { return mHUD; }
    int getTotalHealth() const { return totalHealth; }

    // ---- The camera's view of the hero
    float cameraAxisH() const override { return h; }
    float cameraAxisV() const override { return v; }
    vt::GameObject* cameraMapCam() const override;
    vt::TouchPad* cameraTouchPad() const override;
    bool cameraTurnsHero() const override { return baseState != BaseState::Climb; }
    bool cameraAimsBow() const override {
        return weaponState == WeaponState::Bow && baseState == BaseState::Combat;
    }

    // ---- On foot (HeroLocomotion.cpp)
    // The ground step of the `Base` state.
    void _Base();

    // ---- Weapons and combat (HeroCombat.cpp)
    // Claw and mask parts by what the player owns, the bought sword and scabbard, all hidden unarmed.
    void SetWeaponStatus();
    // Selects the next weapon whose holster the hero carries, after the last one no weapon, and shows it
    // holstered.
    void NextWeapon();
    // After `sec`, shows `on` and hides `off` (hand and holster); the weapon button waits meanwhile.
    vt::Routine DrawHolster(float sec, vt::GameObject* on, vt::GameObject* off);
    // Puts the weapon in hand away, keeping the selection, before climbing, swimming or a ragdoll.
    vt::Routine JustHolster();
    // After holstering: waits `delay`, then draws the next weapon through the ground step.
    vt::Routine showNextWeapon(float delay);
    // Releases a throwing star from the hand once the throw has swung through.
    vt::Routine showSurrikenThrow();
    // The bow shot: the arrow shows on the bow, then flies from the bow one second after the press.
    vt::Routine HideArrow();
    // The ground step of the `Combat` state, armed.
    void _Combat();
    // A guard's weapon part touching the hero during one of the hero's attacks strikes that guard.
    void onCollisionEnter(const vt::Collision& collision) override;

    // ---- Health, shield and level volumes (HeroHealth.cpp)
    // A guard's blow of `hittingAmount` (already halved by the weapon code); nothing while dead or shielded.
    void GotHit(int hittingAmount);
    void Died();
    // Revival: back at the start position, alive, with "isRealive" for three seconds.
    void ResetPlayerAllStates();
    // The priest's blessing: no damage for the next 122 seconds, the indicator for the last 120.
    void showShieldOnPlayer();
    vt::Routine DeActiveActions();
    vt::Routine offAliveStatus();
    vt::Routine showShieldEffectOnPlayer();
    void onTriggerEnter(vt::Collider& other) override;
    void onTriggerExit(vt::Collider& other) override;

    // ---- Swimming, ragdoll and the IK pass (HeroSwim.cpp, HeroRagdoll.cpp, HeroIK.cpp)
    // Entering a water volume: the surface height from its bounds, a plunge, and the swimming controller.
    void startSwimming(vt::Collider& water);
    // Leaving it: gravity back and the base controller.
    void stopSwimming();
    // The swim step of the `Swim` state.
    void _Swim();
    // Eases the velocity towards `liftVec` while deeper than `offsetToSurf`, towards its negation above.
    void Floating(float distToSurf, vt::Vec3 liftVec);
    // Tilts the root bone towards the camera's pitch while swimming, back upright on ground.
    void DiveRotation(float speed);
    // The skeleton's bodies take over from the animator.
    void StartRagdoll();
    // The ragdoll step of the `PhysX` state.
    void _PhysX();
    // Turns the hero, at its own height, towards the point `f` along the root bone's right axis.
    void MainRotationRagDoll(float f);
    // The animator takes the bones back and stand-up variant `s` plays.
    void EndRagdoll(int s);
    void onAnimatorIK(int layer) override;
    void FeetPlacementIK();
    void AimLookIK();
    // Where the camera aims: the point the look-at turns him to and the bow shoots at.
    vt::Vec3 aimPoint() const;

private:
    // The ground step's ragdoll test, on the state sampled in the step before.
    void ragdollTest();
    // Keeps his feet on ground that his capsule passes through (the beam), which only the ray finds.
    void standOnPassableGround();
    // Degrees between two directions; 0 when either has no length.
    static float angleDegrees(vt::Vec3 a, vt::Vec3 b);
    // True when the root bone carries a body that can fall; logs once when it cannot.
    bool ragdollReady();
    bool ragdollRefusalLogged_ = false;

public:
    // ---- Walls (HeroWallRun.cpp)
    // Low and high wall in front of a running hero, for the vault and the stop at a wall.
    void WallGround();
    // Runs along a wall beside the hero or up one ahead while in the air.
    void WallRun();
    // Lets a wall run go on for a quarter of `sec`, then switches wall running off for `sec`.
    vt::Routine WallRunCoolDown(float sec);
    // The pause after a run as started by name: three seconds.
    vt::Routine WallRunCoolDown();

private:
    // The step's input while the game is in play, in the order the controls are read.
    void sampleInput();
    // Walks the hero's hierarchy into `bones`, making every other body passive and every other collider a
    // trigger.
    void collectBones(vt::Transform& t);
    // A ray from `origin` along `direction` (any length) reaching `length` on `mask`; rays start inside the
    // hero's capsule, which the casts skip.
    bool probe(vt::Vec3 origin, vt::Vec3 direction, float length, vt::LayerMask mask, vt::RaycastHit& hit);
    bool probe(vt::Vec3 origin, vt::Vec3 direction, float length, vt::LayerMask mask);
    void playSound(int slot);
    // The root-motion step `delta` shortened where a wall stands in the way across the ground, so that a
    // running hero stops at walls instead of passing into them.
    vt::Vec3 unblockedMove(vt::Vec3 delta);
    // Remembers the last solid ground he stood on and puts him back there, at rest, should he ever fall
    // below the lowest of the level's colliders (a hole in the level, its open edge).
    void keepInsideLevel();
    // The bottom of the lowest solid collider of the level, the hero's own left out.
    float lowestGround() const;
    // Whether the collider is his own: his capsule, or one on his limbs and weapons.
    bool isOwn(const vt::Collider& c) const;
    static constexpr float kNoFloor = -1e30f;
    float levelFloor = kNoFloor;
    bool floorKnown = false;
    vt::Vec3 lastSafeGround;
    bool hasSafeGround = false;
    // What the ground and combat steps share once the side actions are done: on ground or in the air, then
    // the flags whose states have begun.
    void footStep(bool armed);
    // The jump, attacks, walk toggle and landing timer while on ground; `armed` for the combat step.
    void groundedStep(float dt, bool armed);
    // The animator flags that end once the states they started have begun.
    void clearStartedFlags(bool armed);
    // The ground step's weapon button: cycles and draws; true when the step ends there (no weapon).
    bool drawNextWeapon();
    // The ground step's throw button: a star from the hand, or the offer of more when none is left.
    void throwSurriken();
    // The combat step's first attack with the bow: a shot, or the offer of arrows when none is left.
    void shootArrow();
    // Starts an attack's animator flag and stops walking, sprinting and sneaking.
    void startAttack(const char* flag);
    // The animator bool of a weapon in hand, null for no weapon.
    static const char* weaponBool(WeaponState w);
    // The weapon's objects in hand and in the holster (either may be unassigned).
    std::pair<vt::GameObject*, vt::GameObject*> weaponParts(WeaponState w) const;
    // Puts the weapon in hand into its holster over its holster time.
    vt::Routine holsterWeapon(WeaponState w);
    vt::Ref<vt::TouchPad> touchPad_;

    // ---- Climbing (HeroClimb.cpp)
public:
    // The climb button's search for a handhold above (stick forward) or below (stick back): sets `curT`,
    // `nextPoint` and `climbState` by the name of the object found, and makes the body kinematic.
    void CheckClimb();
    // The climb step of the `Climb` state.
    void _Climb();
    // Moves up or down to the handhold found, after the start of the climb has played.
    void ClimbTo();
    // Hanging at a ledge: keeps the hang distance, shimmies, turns corners, pulls up, drops off the ends.
    void EdgeClimb();
    // Goes round a corner onto the ledge the shimmy met, turning to it.
    void CornerLerp(float speed);
    // Up or down a climbing wall or area, until the top edge is in reach.
    void WallClimb();
    // Onto the top, as the pull-up plays: up, forward, then standing on his own feet.
    void PullUp();
    // Nudges the hero along `positive` or `negative` so that `dist` comes to `desiredDist`.
    void MatchP(float dist, float desiredDist, vt::Vec3 positive, vt::Vec3 negative);
    // Back on foot: the body under physics again, upright, with the ground controller.
    void ExitClimb();

private:
    // The hero's position in the climbed object's local, scaled space.
    vt::Vec3 climbLocal() const;
    // Whether an object can be measured as a handhold at all; a zero scale cannot (reported once each).
    bool measurable(const vt::Transform& t);
    // Climbables already reported for their scale, by instance id.
    std::vector<uint64_t> scaleReported_;
    // Sets the capsule back by `back` behind his origin (0: where it rests); with `keepPlace` the origin
    // moves instead, so that the capsule stays where it is.
    void setCapsuleBack(float back, bool keepPlace);
    float capsuleBack_ = 0;
};

template <> struct vt::EnumNames<HeroCtrl::BaseState> {
    static constexpr std::array<const char*, 6> names{"Base", "Climb", "Swim", "Fly", "Combat", "PhysX"};
};
template <> struct vt::EnumNames<HeroCtrl::WeaponState> {
    static constexpr std::array<const char*, 5> names{"None", "Sword", "Bow", "Rifle", "Pistol"};
};
template <> struct vt::EnumNames<HeroCtrl::ClimbState> {
    static constexpr std::array<const char*, 7> names{"Climb", "Top",  "Corner", "Wall",
                                                      "Area",  "Edge", "None"};
};
VT_RECORD(HeroCtrl::Weapons)
VT_RECORD(HeroCtrl::AnimControllers)
