// The hero camera in a headless world with real physics: angle clamping, wall avoidance, modes and their
// fields of view, first-person placement, look input and the idle orbit.
#include "camera/HeroCamera.h"
#include "common/TempDir.h"

#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TouchPad.h"
#include "state/GameSettings.h"

#include <gtest/gtest.h>

namespace {

using vt::Quat;
using vt::Vec3;
using State = HeroCamera::CameraState;

// The hero controller's side of the camera, with the axes and HUD objects a test sets.
class StandInHero : public vt::Component, public HeroCameraLink {
public:
    float h = 0, v = 0;
    bool bowDrawn = false;
    vt::GameObject* mapCamObject = nullptr;
    vt::TouchPad* pad = nullptr;
    float cameraAxisH() const override { return h; }
    float cameraAxisV() const override { return v; }
    vt::GameObject* cameraMapCam() const override { return mapCamObject; }
    vt::TouchPad* cameraTouchPad() const override { return pad; }
    bool cameraAimsBow() const override { return bowDrawn; }
};

// Degrees in (-180, 180].
float signedAngle(float deg) {
    return deg > 180.0f ? deg - 360.0f : deg;
}

// A hero with a head bone, the main and map cameras, the look pad and real physics. Cameras start level,
// looking along world forward from behind the hero.
struct HeroScene {
    explicit HeroScene(bool withHeroController = true) : physics(world.addSystem<vt::PhysicsWorld>()) {
        vt::Log::setEcho(false);
        vt::GameObject& mainCam = world.createObject("Main Camera");
        mainCam.tag = "MainCamera";
        lens = &mainCam.addComponent<vt::Camera>();
        cam = &mainCam.transform();
        mapCamObject = &world.createObject("MapCamera");
        pad = &world.createObject("LookPad").addComponent<vt::TouchPad>();

        vt::GameObject& ninja = world.createObject("Ninja");
        hero = &ninja.transform();
        if (withHeroController) {
            link = &ninja.addComponent<StandInHero>();
            link->mapCamObject = mapCamObject;
            link->pad = pad;
        }
        // Two bones named "head": the later one in hierarchy order is the eye's anchor.
        vt::GameObject& hips = world.createObject("Hips", hero);
        world.createObject("head", &hips.transform()).transform().setPosition({0, 1.2f, 0});
        vt::GameObject& neck = world.createObject("Neck", &hips.transform());
        head = &world.createObject("head", &neck.transform()).transform();
        head->setPosition({0, 1.7f, 0.1f});
        heroCam = &ninja.addComponent<HeroCamera>();
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60.0f);
    }
    // One frame with a key held down in it.
    // The camera's own mode buttons: "1" first person, "2" orbit, "3" third person in these tables.
    void pressKey(const char* key) {
        const char* button = std::string_view(key) == "1"   ? "FirstPersonCam"
                             : std::string_view(key) == "2" ? "OrbitCam"
                                                            : "ThirdPersonCam";
        world.input().setButton(button, true);
        frames();
        world.input().setButton(button, false);
    }
    // How far the camera sits from the pivot above the hero, along its own view axis.
    float camDistance() const {
        Vec3 pivot = hero->position() + Vec3{0, heroCam->heroHeight / 1.2f, 0};
        return vt::dot(pivot - cam->position(), cam->forward());
    }
    float camPitch() const { return signedAngle(cam->eulerAngles().x); }
    float camYaw() const { return signedAngle(cam->eulerAngles().y); }
    float ease() const { return world.time().frameDeltaTime * heroCam->zoomDampening; }
    // A wide wall across the view behind the hero, its near face at z = `face`.
    vt::GameObject& wall(float face) {
        vt::GameObject& g = world.createObject("Wall");
        g.transform().setPosition({0, 1, face - 0.1f});
        g.addComponent<vt::BoxCollider>().size = {20, 8, 0.2f};
        return g;
    }
    // Where the level third-person view at the starting distance ends its wall cast: one down and one along
    // world forward from the wanted spot; the orbit ends it at the spot itself.
    Vec3 wantedSpot() const { return {0, heroCam->heroHeight / 1.2f, -heroCam->heroDistance}; }
    Vec3 followCastEnd() const { return wantedSpot() - Vec3::up() + Vec3::forward(); }
    // The camera distance that a wall face at z = `face` leaves when the cast runs to `castEnd`.
    float wallLimited(float face, Vec3 castEnd) const {
        Vec3 start{0, heroCam->heroHeight, 0};
        return (start.z - face) / (start.z - castEnd.z) * vt::distance(start, castEnd) -
               heroCam->offsetFromWall;
    }

    vt::World world;
    vt::PhysicsWorld& physics;
    vt::Camera* lens = nullptr;
    vt::Transform* cam = nullptr;
    vt::GameObject* mapCamObject = nullptr;
    vt::TouchPad* pad = nullptr;
    vt::Transform* hero = nullptr;
    vt::Transform* head = nullptr;
    StandInHero* link = nullptr;
    HeroCamera* heroCam = nullptr;
};

TEST(ClampAngle, WrapsOnceByAFullTurnThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    const Case cases[] = {
        {370, -50, 60, 10},
        {-400, -50, 60, -40},
        {725, -50, 60, 60},
        {-725, -50, 60, -50},
        {360, -50, 60, 60},
        {-360, -50, 60, -50},
        {361, -50, 60, 1},
        {-361, -50, 60, -1},
        {0, -50, 60, 0},
        {59.5f, -50, 60, 59.5f},
        {100, -50, 60, 60},
        {-50.5f, -50, 60, -50},
        {50, -50 / 1.5f, 60 / 1.1f, 50},
        {57, -50 / 1.5f, 60 / 1.1f, 60 / 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(HeroCamera::ClampAngle(c.angle, c.min, c.max), c.expected);
    }
}

TEST(HeroCamera, SceneDataSetsFieldsByTheirNames) {
    vt::World world;
    vt::Log::setEcho(false);
    vt::Document doc = vt::Document::parse(R"({"objects": [
        {"name": "Ninja", "components": [{"type": "HeroCamera", "fields": {
            "camState": "Orbit", "collisionLayers": 512, "heroDistance": 7, "fpsCamDist": -0.3,
            "minAngleY": -40, "invertMouseY": true, "useIdleOrbit": false, "camInput": {"mSW": 0.5}}}]}]})");
    ASSERT_TRUE(world.buildFromData(doc.root(), "fixture"));
    const HeroCamera* c = world.findAny("Ninja")->getComponent<HeroCamera>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->camState, State::Orbit);
    EXPECT_EQ(c->collisionLayers, vt::LayerMask::only(9));
    EXPECT_FLOAT_EQ(c->heroDistance, 7);
    EXPECT_FLOAT_EQ(c->fpsCamDist, -0.3f);
    EXPECT_EQ(c->minAngleY, -40);
    EXPECT_TRUE(c->invertMouseY);
    EXPECT_FALSE(c->useIdleOrbit);
    EXPECT_FLOAT_EQ(c->camInput.mSW, 0.5f);
    // Fields the scene leaves alone keep their defaults.
    EXPECT_FLOAT_EQ(c->heroHeight, 2);
    EXPECT_EQ(c->maxAngleY, 60);
    EXPECT_FLOAT_EQ(c->offsetFromWall, 0.1f);
}

TEST(HeroCamera, StartTakesTheViewFromTheMainCameraAndTheHudFromTheHero) {
    HeroScene s;
    s.cam->setRotation(Quat::euler(10, 30, 0));
    s.link->v = 1;
    s.frames();
    EXPECT_EQ(s.heroCam->cam, s.cam);
    EXPECT_EQ(s.heroCam->mapCam, &s.mapCamObject->transform());
    EXPECT_TRUE(s.mapCamObject->activeSelf());
    EXPECT_EQ(s.heroCam->headBone, s.head);
    EXPECT_FALSE(s.world.input().cursorVisible());
    EXPECT_EQ(s.heroCam->camState, State::ThirdPerson);
    EXPECT_NEAR(s.camYaw(), 30, 1e-3f);
    EXPECT_NEAR(s.camPitch(), 10, 1e-3f);
    EXPECT_NEAR(s.camDistance(), s.heroCam->heroDistance, 1e-4f);
    // The follow camera turns the hero to its heading and takes the map view along.
    EXPECT_NEAR(signedAngle(s.hero->eulerAngles().y), 30, 1e-3f);
    EXPECT_NEAR(vt::distance(s.mapCamObject->transform().position(), s.cam->position()), 0, 1e-5f);
    // Gone with its hero (a scene change), the camera gives the pointer back for the menus.
    s.world.destroy(&s.hero->gameObject());
    s.frames();
    EXPECT_TRUE(s.world.input().cursorVisible());
}

TEST(HeroCamera, WithoutAHeroControllerTheIdleOrbitDoesNothing) {
    HeroScene s(false);
    s.frames(3);
    EXPECT_EQ(s.heroCam->camState, State::ThirdPerson);
    EXPECT_EQ(s.heroCam->mapCam, nullptr);
    EXPECT_NEAR(s.camDistance(), 5, 1e-4f);
}

TEST(HeroCamera, AWallBetweenHeroAndCameraPullsTheCameraInFrontOfIt) {
    struct Case {
        const char* what;
        float heroInput; // 0: the idle orbit takes over
        State mode;
        bool followCast;
    };
    const Case cases[] = {
        {"third person, hero moving", 1, State::ThirdPerson, true},
        {"orbit, hero standing", 0, State::Orbit, false},
    };
    // Near enough that the slant of the follow camera's cast still leaves the camera on the hero's side.
    const float face = -1.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeroScene s;
        s.wall(face);
        s.link->v = c.heroInput;
        s.frames();
        ASSERT_EQ(s.heroCam->camState, c.mode);
        EXPECT_NEAR(s.camDistance(), s.wallLimited(face, c.followCast ? s.followCastEnd() : s.wantedSpot()),
                    2e-3f);
        EXPECT_GT(s.cam->position().z, face);
    }
}

TEST(HeroCamera, TheCameraSnapsInAtOnceAndEasesBackOut) {
    HeroScene s;
    s.link->v = 1;
    vt::GameObject& nearWall = s.wall(-2.4f);
    s.frames();
    const float pulledIn = s.wallLimited(-2.4f, s.followCastEnd());
    ASSERT_NEAR(s.camDistance(), pulledIn, 2e-3f);

    // A farther wall still limits the view, but the camera eases toward it instead of jumping.
    nearWall.setActive(false);
    vt::GameObject& farWall = s.wall(-3.5f);
    s.frames();
    float expected = pulledIn + (s.wallLimited(-3.5f, s.followCastEnd()) - pulledIn) * s.ease();
    EXPECT_NEAR(s.camDistance(), expected, 2e-3f);

    // With no wall at all, each frame closes the same share of the gap to the wanted distance.
    farWall.setActive(false);
    for (int i = 0; i < 3; ++i) {
        s.frames();
        expected += (5 - expected) * s.ease();
        EXPECT_NEAR(s.camDistance(), expected, 2e-3f);
    }
    s.frames(300);
    EXPECT_NEAR(s.camDistance(), 5, 1e-3f);

    // The wall coming back pulls the camera straight in again.
    nearWall.setActive(true);
    s.frames();
    EXPECT_NEAR(s.camDistance(), pulledIn, 2e-3f);
}

TEST(HeroCamera, EachModeHasItsFieldOfView) {
    struct Case {
        std::vector<const char*> keys;
        State mode;
        float fov;
    };
    const char* fps = "FirstPersonCam";
    const char* orbit = "OrbitCam";
    const char* third = "ThirdPersonCam";
    const Case cases[] = {
        {{fps}, State::FirstPerson, 80},        {{orbit}, State::Orbit, 70},
        {{third}, State::ThirdPerson, 70},      {{fps}, State::FirstPerson, 80},
        {{third, fps}, State::FirstPerson, 80}, {{orbit, third}, State::Orbit, 70},
    };
    HeroScene s;
    s.heroCam->useIdleOrbit = false;
    s.frames();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys.front()) + (c.keys.size() > 1 ? "+" : ""));
        s.lens->fieldOfView = 60;
        for (const char* k : c.keys) s.world.input().setButton(k, true);
        s.frames();
        for (const char* k : c.keys) s.world.input().setButton(k, false);
        EXPECT_EQ(s.heroCam->camState, c.mode);
        EXPECT_FLOAT_EQ(s.lens->fieldOfView, c.fov);
        s.frames();
        EXPECT_EQ(s.heroCam->camState, c.mode);
    }
    // The punch and kick keys and buttons leave the view alone.
    for (const char* k : {"1", "2", "3"}) {
        s.world.input().setKey(k, true);
        s.frames();
        s.world.input().setKey(k, false);
    }
    for (const char* b : {"Punch", "Kick"}) {
        s.world.input().setButton(b, true);
        s.frames();
        s.world.input().setButton(b, false);
    }
    EXPECT_EQ(s.heroCam->camState, State::Orbit);

    // The hero's camera button, and a scene binding by number or name, go through the same change.
    s.heroCam->ChangeGameControls(State::FirstPerson);
    EXPECT_EQ(s.heroCam->camState, State::FirstPerson);
    EXPECT_FLOAT_EQ(s.lens->fieldOfView, 80);
    const vt::TypeInfo* type = vt::Registry::find("HeroCamera");
    ASSERT_NE(type, nullptr);
    const auto* change = type->findMethod("ChangeGameControls");
    ASSERT_NE(change, nullptr);
    (*change)(*s.heroCam, vt::MethodArg{1});
    EXPECT_EQ(s.heroCam->camState, State::ThirdPerson);
    EXPECT_FLOAT_EQ(s.lens->fieldOfView, 70);
    (*change)(*s.heroCam, vt::MethodArg{std::string("FirstPerson")});
    EXPECT_EQ(s.heroCam->camState, State::FirstPerson);
    EXPECT_FLOAT_EQ(s.lens->fieldOfView, 80);
}

TEST(HeroCamera, FirstPersonSitsAtTheHeadAndThirdPersonComesBackAtTheNearestDistance) {
    HeroScene s;
    s.link->v = 1;
    s.frames();
    ASSERT_NEAR(s.camDistance(), 5, 1e-4f);

    // The hero's camera button places the eye at once, in front of and above the head bone.
    const Vec3 eyeOffset{0, 0.5f, 0.15f};
    s.heroCam->ChangeGameControls(State::FirstPerson);
    EXPECT_NEAR(vt::distance(s.cam->position(), s.head->position() + eyeOffset), 0, 1e-5f);
    s.hero->setPosition({3, 0, 1});
    s.frames();
    EXPECT_NEAR(vt::distance(s.cam->position(), s.head->position() + eyeOffset), 0, 1e-5f);

    s.pressKey("3");
    ASSERT_EQ(s.heroCam->camState, State::ThirdPerson);
    EXPECT_NEAR(s.camDistance(), 5 + (s.heroCam->minDistance - 5) * s.ease(), 1e-3f);
    s.frames(300);
    EXPECT_NEAR(s.camDistance(), s.heroCam->minDistance, 1e-3f);
}

TEST(HeroCamera, PitchInputShowsNextFrameWithItsSourceSignAndShiftGate) {
    struct Case {
        const char* what;
        const char* modeKey;
        float heroInput;  // 0 lets the idle orbit keep the orbit
        const char* axis; // the vertical input pushed
        bool shift, invert;
        float perFrame; // pitch change per frame, in degrees
    };
    const Case cases[] = {
        {"third person, look pad", "3", 1, "Pad Y", false, false, 2},
        {"third person, inverted", "3", 1, "Pad Y", false, true, -2},
        {"third person, shift held", "3", 1, "Pad Y", true, false, 0},
        {"third person ignores the mouse axis", "3", 1, "Mouse Y", false, false, 0},
        {"orbit, mouse axis", "2", 0, "Mouse Y", false, false, 2},
        {"orbit ignores the look pad", "2", 0, "Pad Y", false, false, 0},
        {"orbit, shift held", "2", 0, "Mouse Y", true, false, 0},
        {"first person, shift does not hold it", "1", 1, "Pad Y", true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeroScene s;
        s.pad->verticalAxis = "Pad Y";
        s.link->v = c.heroInput;
        s.heroCam->invertMouseY = c.invert;
        s.frames();
        s.pressKey(c.modeKey);
        const float level = s.camPitch();
        s.world.input().setKey("LeftShift", c.shift);
        s.world.input().setAxis(c.axis, -1);
        s.frames();
        EXPECT_NEAR(s.camPitch(), level, 1e-3f);
        s.frames();
        EXPECT_NEAR(s.camPitch(), level + c.perFrame, 1e-3f);
    }
}

TEST(HeroCamera, ThePlayersSensitivityAndInvertYTakeEffectInTheFrameTheyChange) {
    vt::test::TempDir data;
    HeroScene s;
    auto& store = s.world.addSystem<SettingsStore>(s.world, data.path());
    GameSettings settings;
    settings.invertY = true;
    settings.lookSensitivity = 2;
    store.change(settings);
    s.pad->verticalAxis = "Pad Y";
    s.link->v = 1;
    s.frames();
    s.pressKey("3");
    s.world.input().setAxis("Pad Y", -1);
    s.frames();
    float before = s.camPitch();
    s.frames();
    EXPECT_NEAR(s.camPitch(), before - 4, 1e-3f) << "twice the scene's speed, turned over";
    settings.invertY = false;
    settings.lookSensitivity = 0.5f;
    store.change(settings);
    s.frames();
    before = s.camPitch();
    s.frames();
    EXPECT_NEAR(s.camPitch(), before + 1, 1e-3f) << "half the scene's speed, not turned over";
}

TEST(HeroCamera, PitchIsClampedPerMode) {
    HeroScene s;
    s.link->v = 1;
    s.world.input().setAxis("Mouse Y", -1);
    s.frames(60);
    EXPECT_NEAR(s.camPitch(), s.heroCam->maxAngleY, 1e-3f);
    s.pressKey("1");
    EXPECT_NEAR(s.camPitch(), s.heroCam->maxAngleY / 1.1f, 1e-3f);
    s.world.input().setAxis("Mouse Y", 1);
    s.frames(120);
    EXPECT_NEAR(s.camPitch(), s.heroCam->minAngleY / 1.5f, 1e-3f);
    s.pressKey("3");
    s.frames(60);
    EXPECT_NEAR(s.camPitch(), s.heroCam->minAngleY, 1e-3f);
}

TEST(HeroCamera, TheIdleOrbitCirclesAStandingHeroAndTurnsHimOnceHeMoves) {
    HeroScene s;
    // Leaning, as after a dive: the turn back to the follow camera also straightens him part of the way.
    const Quat leaning = Quat::euler(0, 0, 20);
    s.hero->setRotation(leaning);
    s.frames();
    EXPECT_EQ(s.heroCam->camState, State::Orbit);
    const Vec3 mapStart = s.mapCamObject->transform().position();
    s.world.input().setAxis("Mouse X", 1);
    s.frames(30);
    // Two degrees a frame; the hero and the map view stay put.
    EXPECT_NEAR(s.camYaw(), 60, 1e-3f);
    EXPECT_NEAR(angleBetween(s.hero->rotation(), leaning), 0, 1e-3f);
    EXPECT_EQ(s.mapCamObject->transform().position(), mapStart);
    EXPECT_NEAR(s.camDistance(), 5, 1e-4f);

    s.world.input().setAxis("Mouse X", 0);
    s.link->h = 0.3f;
    s.frames();
    EXPECT_EQ(s.heroCam->camState, State::ThirdPerson);
    EXPECT_NEAR(signedAngle(s.hero->eulerAngles().y), 60, 1e-3f);
    EXPECT_GT(signedAngle(s.hero->eulerAngles().z), 2);
    EXPECT_LT(signedAngle(s.hero->eulerAngles().z), 15);
    EXPECT_NEAR(vt::distance(s.mapCamObject->transform().position(), s.cam->position()), 0, 1e-5f);

    // Standing still again gives the orbit back, but not from first person, which the player chose;
    // without the idle orbit the follow view stays.
    s.frames();
    s.link->h = 0;
    s.frames();
    EXPECT_EQ(s.heroCam->camState, State::Orbit);
    s.pressKey("1");
    s.frames(30);
    EXPECT_EQ(s.heroCam->camState, State::FirstPerson);
    s.link->h = 0.3f;
    s.pressKey("3");
    s.heroCam->useIdleOrbit = false;
    s.pressKey("3");
    s.frames(3);
    EXPECT_EQ(s.heroCam->camState, State::ThirdPerson);
}

} // namespace

namespace {

TEST(HeroCamera, TheHeroHidesWhenTheCameraMustComeIntoHimAndShowsAgainOnceItIsOut) {
    HeroScene s;
    // On the player's layer, which the slanted wall cast of a near camera would otherwise stop at.
    s.hero->gameObject().layer = 8;
    auto& capsule = s.hero->gameObject().addComponent<vt::CapsuleCollider>();
    capsule.center = {0, 0.9f, 0};
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    vt::GameObject& body = s.world.createObject("Body", s.hero);
    body.addComponent<vt::MeshRenderer>();
    vt::GameObject& blade = s.world.createObject("Blade", s.hero);
    blade.addComponent<vt::MeshRenderer>();
    blade.addComponent<vt::BoxCollider>().isTrigger = true;
    auto heroShown = [&] { return s.lens->cullingMask.contains(8); };
    s.link->v = 1;
    s.frames();
    EXPECT_EQ(body.layer, 8) << "his meshes go on his layer";
    EXPECT_EQ(blade.layer, 0) << "a part that hits keeps its layer";
    EXPECT_TRUE(heroShown());
    EXPECT_TRUE(s.lens->cullingMask.contains(0));
    EXPECT_LE(s.lens->nearClipPlane, s.heroCam->offsetFromWall)
        << "a wall the camera stops at is not cut open";

    // Backed against a wall, the camera comes in to his head.
    vt::GameObject& wall = s.wall(-0.35f);
    s.frames();
    EXPECT_FALSE(heroShown());
    EXPECT_TRUE(s.lens->cullingMask.contains(0)) << "the level stays";
    wall.setActive(false);
    s.frames(120);
    EXPECT_TRUE(heroShown());
    EXPECT_GT(s.camDistance(), 1.9f) << "his own capsule never stops the camera";

    // First person looks out from inside his head.
    s.heroCam->ChangeGameControls(State::FirstPerson);
    s.frames();
    EXPECT_FALSE(heroShown());
    s.heroCam->ChangeGameControls(State::ThirdPerson);
    s.frames(120);
    EXPECT_TRUE(heroShown());
}

} // namespace

namespace {

// The hero's body and head as the view's centre may meet them: his capsule and a ball around the head bone.
void giveHeroColliders(HeroScene& s) {
    auto& capsule = s.hero->gameObject().addComponent<vt::CapsuleCollider>();
    capsule.center = {0, 0.9f, 0};
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    s.head->gameObject().addComponent<vt::SphereCollider>().radius = 0.15f;
}

// How near the view's centre ray passes the head bone, ahead of the camera.
float rayMissesHeadBy(const HeroScene& s) {
    const Vec3 toHead = s.head->position() - s.cam->position();
    const float along = std::max(0.0f, vt::dot(toHead, s.cam->forward()));
    return vt::distance(s.head->position(), s.cam->position() + s.cam->forward() * along);
}

// Whether the view's centre ray meets one of the hero's own colliders within `range`.
bool rayMeetsHero(HeroScene& s, float range) {
    for (const vt::RaycastHit& h : s.physics.raycastAll(s.cam->position(), s.cam->forward(), range))
        if (h.collider && (&h.collider->transform() == s.hero || h.collider->transform().isChildOf(*s.hero)))
            return true;
    return false;
}

TEST(HeroCamera, WithTheBowDrawnTheViewsCentreClearsTheHeroOverHisRightShoulder) {
    struct Case {
        float pitch;
        float heroInput; // 0: the idle orbit of a hero standing to aim
    };
    const Case cases[] = {{-30, 1}, {-15, 1}, {0, 1}, {15, 1}, {30, 1}, {0, 0}, {-30, 0}, {30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", input " << c.heroInput);
        HeroScene s;
        giveHeroColliders(s);
        s.cam->setRotation(Quat::euler(c.pitch, 0, 0));
        s.link->v = c.heroInput;
        s.frames(30);
        ASSERT_EQ(s.heroCam->camState, c.heroInput != 0 ? State::ThirdPerson : State::Orbit);
        // Behind him the centre passes through his head: what the player aims at hides behind it.
        EXPECT_LT(rayMissesHeadBy(s), 0.25f);
        EXPECT_TRUE(rayMeetsHero(s, 30));
        const Vec3 look = s.cam->forward();
        const float distance = s.camDistance();

        s.link->bowDrawn = true;
        s.frames();
        const float firstStep = vt::dot(s.cam->position() - s.hero->position(), s.cam->right());
        EXPECT_GT(firstStep, 0.0f);
        EXPECT_LT(firstStep, 0.1f) << "the view slides aside, it does not jump";
        s.frames(15);
        EXPECT_GT(rayMissesHeadBy(s), 0.25f);
        EXPECT_FALSE(rayMeetsHero(s, 30));
        EXPECT_NEAR(vt::dot(s.cam->position() - s.hero->position(), s.cam->right()), 0.65f, 1e-3f);
        EXPECT_NEAR(vt::distance(s.cam->forward(), look), 0, 1e-4f) << "the look direction stays";
        EXPECT_NEAR(s.camDistance(), distance, 1e-3f) << "so does the distance";

        // Holstered, it slides back behind him.
        s.link->bowDrawn = false;
        s.frames(16);
        EXPECT_NEAR(vt::dot(s.cam->position() - s.hero->position(), s.cam->right()), 0, 1e-4f);
        EXPECT_LT(rayMissesHeadBy(s), 0.25f);
    }
}

TEST(HeroCamera, AWallAtTheHerosRightKeepsTheShoulderViewOnTheRoomSide) {
    for (float pitch : {-30.0f, 0.0f, 30.0f}) {
        SCOPED_TRACE(pitch);
        HeroScene s;
        giveHeroColliders(s);
        // A long wall along his right side, its face a hand's width from his shoulder.
        const float face = 0.45f;
        vt::GameObject& wall = s.world.createObject("Wall");
        wall.transform().setPosition({face + 0.1f, 1, 0});
        wall.addComponent<vt::BoxCollider>().size = {0.2f, 8, 20};
        s.cam->setRotation(Quat::euler(pitch, 0, 0));
        s.link->v = 1;
        s.link->bowDrawn = true;
        s.frames(30);
        EXPECT_LT(s.cam->position().x, face - s.heroCam->offsetFromWall + 1e-3f);
        EXPECT_GT(s.cam->position().x, 0.0f) << "as far aside as the wall allows";

        // Away from the wall, the view eases out to the shoulder again.
        wall.setActive(false);
        s.frames(16);
        EXPECT_NEAR(s.cam->position().x, 0.65f, 1e-3f);
    }
}

} // namespace
