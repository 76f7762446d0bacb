// One physics step of a busy level (300 moving bodies, 2000 fixed boxes, 1000 rays and 1000 capsule casts)
// through the engine's physics layer and through bare Bullet doing the same work, in the same run.
//   bench_physics                      Google Benchmark, both variants over the same 200 steps
//   bench_physics engine|bare STEPS    a fixed number of steps, for callgrind (bench/physics/run.sh)
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds one fixed list of shapes and casts, loads it into two scene classes that share the same
// step() interface, and times those steps. Each step first runs the downward rays and the sideways
// capsule sweeps, then advances the simulation by kDt and returns how many casts hit. The level is
// built once and shared read-only, so each new scene starts from the same layout. Shape dimensions
// are written out separately in the two scenes, so a change to one has to be made in the other.
constexpr int kBodies = 300;
constexpr int kStatics = 2000;
constexpr int kRays = 1000;
constexpr int kCapsules = 1000;
constexpr float kDt = 0.02f;
constexpr int kSteps = 200;

struct Box {
    // The position is the box's centre and size holds full edge lengths; Bullet wants half of
    // them.
    vt::Vec3 pos, size;
};
struct Ball {
    vt::Vec3 pos;
    bool sphere;
};
struct Ray {
    // Directions have unit length, so dir * length is the whole path of a cast.
    vt::Vec3 from, dir;
    float length;
};

// The same level for both variants, from a fixed seed.
struct Level {
    std::vector<Box> statics;
    std::vector<Ball> bodies;
    std::vector<Ray> rays, capsules;
    Level() {
        std::mt19937 rng(1234);
        // The draws sit in braced lists, which evaluate left to right. As plain function arguments
        // their order would be unspecified, and the level could differ between compilers.
        auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        // The floor counts as one of the kStatics boxes. Its centre is at -0.5 and it is 1 thick,
        // so its top lies at y = 0, where the other boxes stand.
        statics.push_back({{0, -0.5f, 0}, {220, 1, 220}});
        while (static_cast<int>(statics.size()) < kStatics) {
            vt::Vec3 size{uni(0.5f, 3), uni(0.5f, 4), uni(0.5f, 3)};
            statics.push_back({{uni(-100, 100), size.y / 2, uni(-100, 100)}, size});
        }
        for (int i = 0; i < kBodies; ++i)
            bodies.push_back({{uni(-60, 60), uni(5, 25), uni(-60, 60)}, i % 2 == 0});
        // From y = 30 a ray of 50 reaches y = -20, and the floor spans 110 each way, so a ray that
        // misses every box still ends on the floor.
        for (int i = 0; i < kRays; ++i)
            rays.push_back({{uni(-100, 100), 30, uni(-100, 100)}, {0, -1, 0}, 50});
        // A capsule reaches 0.8 above and below its centre, so one starting at y = 0.6 has its
        // bottom at -0.2 and begins inside the floor.
        for (int i = 0; i < kCapsules; ++i) {
            float a = uni(0, 6.2831853f);
            capsules.push_back(
                {{uni(-100, 100), uni(0.6f, 2), uni(-100, 100)}, {std::cos(a), 0, std::sin(a)}, 10});
        }
    }
};

const Level& level() {
    static const Level l;
    return l;
}

// ---- Through the engine

class EngineScene {
public:
    EngineScene() : physics_(world_.addSystem<vt::PhysicsWorld>()) {
        for (const Box& b : level().statics) {
            vt::GameObject& g = world_.createObject("Static");
            g.transform().setPosition(b.pos);
            g.addComponent<vt::BoxCollider>().size = b.size;
        }
        for (const Ball& b : level().bodies) {
            vt::GameObject& g = world_.createObject("Body");
            g.transform().setPosition(b.pos);
            if (b.sphere)
                g.addComponent<vt::SphereCollider>().radius = 0.5f;
            else
                g.addComponent<vt::BoxCollider>();
            g.addComponent<vt::Rigidbody>();
        }
    }
    int step() {
        int hits = 0;
        vt::RaycastHit hit;
        for (const Ray& r : level().rays) hits += physics_.raycast(r.from, r.dir, hit, r.length);
        // End points 0.4 either side of the centre with radius 0.4 make a capsule 1.6 tall, the
        // same as capsule_ in the bare scene.
        for (const Ray& c : level().capsules)
            hits += physics_.capsuleCast(c.from - vt::Vec3{0, 0.4f, 0}, c.from + vt::Vec3{0, 0.4f, 0}, 0.4f,
                                         c.dir, hit, c.length);
        world_.frame(kDt);
        return hits;
    }

private:
    vt::World world_;
    vt::PhysicsWorld& physics_;
};

// ---- Bare Bullet

// The game's casts pass through shapes they start inside; the bare casts must answer the same question.
struct SkipStartInside : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A fraction of zero means the sweep began in overlap. Returning the current closest
        // fraction leaves the search as it was, so shapes farther along can still be found.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

class BareScene {
public:
    BareScene()
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_),
          capsule_(0.4f, 0.8f) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        for (const Box& b : level().statics) {
            auto& shape = shapes_.emplace_back(
                std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            auto& obj = statics_.emplace_back(std::make_unique<btCollisionObject>());
            obj->setCollisionShape(shape.get());
            obj->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(b.pos.x, b.pos.y, b.pos.z)));
            obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // The mask leaves out static against static, so overlapping boxes make no pairs, while
            // bodies and casts still meet them.
            world_.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        for (const Ball& b : level().bodies) {
            std::unique_ptr<btCollisionShape> shape;
            if (b.sphere)
                shape = std::make_unique<btSphereShape>(0.5f);
            else
                shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
            btVector3 inertia;
            // Without this inertia the body would have none and could not be turned by contacts.
            shape->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, shape.get(), inertia);
            // With no motion state, the body takes its starting pose from here, so it must be set
            // before the body is constructed.
            ci.m_startWorldTransform =
                btTransform(btQuaternion::getIdentity(), btVector3(b.pos.x, b.pos.y, b.pos.z));
            ci.m_angularDamping = 0.05f;
            auto& body = bodies_.emplace_back(std::make_unique<btRigidBody>(ci));
            // Moving the pointer leaves the shape at the same address, so the body's raw pointer
            // to it stays valid.
            shapes_.push_back(std::move(shape));
            world_.addRigidBody(body.get());
        }
        poses_.resize(bodies_.size());
    }
    ~BareScene() {
        // The bodies and statics are declared after the world and so die before it. The world's
        // destructor visits the objects it still holds, so they have to leave first.
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
    }
    int step() {
        int hits = 0;
        for (const Ray& r : level().rays) {
            btVector3 from(r.from.x, r.from.y, r.from.z);
            btVector3 to = from + btVector3(r.dir.x, r.dir.y, r.dir.z) * r.length;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world_.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        for (const Ray& c : level().capsules) {
            btVector3 from(c.from.x, c.from.y, c.from.z);
            btVector3 to = from + btVector3(c.dir.x, c.dir.y, c.dir.z) * c.length;
            SkipStartInside cb(from, to);
            world_.convexSweepTest(&capsule_, btTransform(btQuaternion::getIdentity(), from),
                                   btTransform(btQuaternion::getIdentity(), to), cb);
            hits += cb.hasHit();
        }
        // Zero substeps makes Bullet advance once by exactly kDt. The default would cut time into
        // 1/60 s pieces, and 0.02 s would leave a remainder to carry over.
        world_.stepSimulation(kDt, 0);
        // What a game does with the results: copy each body's pose out.
        for (size_t i = 0; i < bodies_.size(); ++i) poses_[i] = bodies_[i]->getWorldTransform();
        return hits;
    }

private:
    // The world keeps pointers to the four members above it, so they must be built before it and
    // destroyed after it.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btCapsuleShape capsule_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btTransform> poses_;
};

template <class Scene> void runSteps(benchmark::State& state) {
    // Setting up the scene, and the level on first use, happens before the loop and so stays out
    // of the timing.
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(scene.step());
}

void BM_EngineStep(benchmark::State& state) {
    runSteps<EngineScene>(state);
}
void BM_BareBulletStep(benchmark::State& state) {
    runSteps<BareScene>(state);
}
// Both over the same steps from the same start, so that they see the same bodies falling and settling.
BENCHMARK(BM_EngineStep)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBulletStep)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    vt::Log::setEcho(false);
    if (argc == 3 && (!std::strcmp(argv[1], "engine") || !std::strcmp(argv[1], "bare"))) {
        // Text that is not a number gives 0, which builds the scene and reports 0 steps.
        int steps = std::atoi(argv[2]);
        long hits = 0;
        if (!std::strcmp(argv[1], "engine")) {
            EngineScene s;
            for (int i = 0; i < steps; ++i) hits += s.step();
        } else {
            BareScene s;
            for (int i = 0; i < steps; ++i) hits += s.step();
        }
        std::printf("%s: %d steps, %ld hits\n", argv[1], steps, hits);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
