// The player's view around the hero: a third-person follow camera that turns the hero with it, a free orbit
// around a standing hero, and a first-person view at his head; the distant modes keep out of walls.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace vt {
class TouchPad;
class PhysicsWorld;
struct RaycastHit;
} // namespace vt

// What the camera reads of the hero controller on its object. The hero controller implements it; the camera
// finds it among the object's components when it starts.
class HeroCameraLink {
public:
    virtual ~HeroCameraLink() = default;
    // The hero's movement axes of this step, sideways and forward; exactly 0 without movement input.
    virtual float cameraAxisH() const = 0;
    virtual float cameraAxisV() const = 0;
    // The HUD's map-camera object and look pad, null while the hero has no HUD.
    virtual vt::GameObject* cameraMapCam() const = 0;
    virtual vt::TouchPad* cameraTouchPad() const = 0;
    // Whether the view may turn the hero; not while a handhold sets his heading.
    virtual bool cameraTurnsHero() const { return true; }
    // Whether he holds the bow drawn, which puts the distant view over his right shoulder.
    virtual bool cameraAimsBow() const { return false; }
};

class HeroCamera : public vt::Component {
public:
    enum class CameraState { FirstPerson = 0, ThirdPerson = 1, Orbit = 2 };

    // This frame's camera input, sampled at the start of the late update.
    struct CamInput {
        float mX = 0;
        float mY = 0;
        // Zoom; nothing writes it, so the distance only ever clamps.
        float mSW = 0;
        bool doFPS = false;
        bool do3rdP = false;
        bool doOrbit = false;
        bool doLShift = false;
    };

    vt::LayerMask collisionLayers = vt::LayerMask::all();
    float heroHeight = 2;
    float heroDistance = 5;
    float minDistance = 2;
    float maxDistance = 10;
    int zoomRate = 200;
    // Per second: the share of the remaining gap that the distance closes while easing out.
    float zoomDampening = 5;
    float xSpeed = 100;
    float ySpeed = 100;
    bool invertMouseY = false;
    float offsetFromWall = 0.1f;
    // Along the camera's forward axis; negative puts the eye in front of the head.
    float fpsCamDist = -0.15f;
    bool useIdleOrbit = true;
    CameraState camState = CameraState::ThirdPerson;
    vt::Ref<vt::Transform> cam;
    vt::Ref<vt::Transform> mapCam;
    vt::Ref<vt::Transform> headBone;
    int minAngleY = -50;
    int maxAngleY = 60;
    CamInput camInput;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    // The hero's camera button: sets the field of view for `pCamState`, takes that mode and places the
    // camera at once.
    void ChangeGameControls(CameraState pCamState);
    // Wraps once by a full turn when beyond ±360, then clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);

    // Orbit while the hero stands still; back to the follow camera, hero turned, once he moves.
    void IdleOrbit();
    // At the head bone, looking where the hero looks; the hero turns with the view.
    void FirstPerson();
    // Behind the hero, turning him to the camera's heading.
    void ThirdPerson();
    // Around the hero, who keeps his heading; the map view stays where it was.
    void Orbit();

private:
    struct Pose {
        vt::Quat rotation;
        vt::Vec3 position;
    };
    // Field of view and mode together, as every mode change sets them.
    void setMode(CameraState state);
    // The placement routine of the current mode.
    void placeForMode();
    // The follow and orbit placement up to the camera's pose: zoom, yaw input, pitch clamp and the wall cast.
    Pose placeDistant(bool lowerCastEnd);
    // This frame's pitch change by the vertical look input; it shows from the next frame.
    void applyPitchInput(float verticalInput);
    // How far to the view's right the distant camera sits this frame: eased toward the shoulder while the
    // bow is drawn and back behind him otherwise, and never farther than a wall at his side allows.
    float shoulderShift(vt::PhysicsWorld* physics, vt::Vec3 pivot, vt::Vec3 right);
    // The hero keeps his own pitch and roll and takes the yaw of `view`.
    void turnHeroTo(vt::Quat view);
    void poseCameras(const Pose& pose, bool withMapCam);
    // Leaves the hero's meshes out of the view while it is inside him (first person, or pulled in to his
    // head by a wall behind him), and shows them again once it is out.
    void hideHeroWhenInside();
    bool viewInsideHero() const;
    // The first wall from `from` to `to` on the collision layers, the hero's own colliders left out.
    bool wallCast(vt::PhysicsWorld& physics, vt::Vec3 from, vt::Vec3 to, vt::RaycastHit& hit) const;

    vt::Transform* hero = nullptr;
    float xAngl = 0;
    float yAngl = 0;
    float curDist = 0;
    float desDist = 0;
    float finalDist = 0;
    float shoulder_ = 0;
    HeroCameraLink* hCtrl = nullptr;
    // The look pad lives with the play controls, which a level may replace while the camera stays.
    vt::Ref<vt::TouchPad> touchPad;
    // The look speeds as the scene set them, which the player's sensitivity scales, and the settings'
    // version last applied.
    float baseXSpeed_ = 0, baseYSpeed_ = 0;
    uint64_t settingsVersion_ = 0;
    void followSettings();
};

template <> struct vt::EnumNames<HeroCamera::CameraState> {
    static constexpr std::array<const char*, 3> names{"FirstPerson", "ThirdPerson", "Orbit"};
};
VT_RECORD(HeroCamera::CamInput)
