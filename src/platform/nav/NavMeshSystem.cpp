// Navigation service: bake files, lazy mesh set-up after a scene load, and DetourCrowd driving the agents.
#include "NavMeshSystem.h"

#include "NavMeshAgent.h"
#include "NavMeshBuilder.h"
#include "NavMeshData.h"
#include "NavMeshSurface.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

namespace vt {

namespace {

// How far from the mesh a destination or an agent's own position may be and still count as on it: a
// way point a little above the floor, or a hero on a low ledge, still gives the nearest floor point.
constexpr Vec3 kReach{2.0f, 3.0f, 2.0f};
// Closer than this to the stopping point counts as there; the crowd's own braking never quite gets to 0.
constexpr float kArriveSlack = 0.05f;
// A target that moved less than this from the last one slides the path's end instead of searching anew.
constexpr float kSlideTarget = 1.0f;
// The crowd slows an agent down over this many of its radii before the end of its path.
constexpr float kLastStretch = 2.0f;
// More corners than this and the rest of the path is counted as a straight line.
constexpr int kMaxPathCorners = 64;

Vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

std::string describe(Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}

void refuse(const NavMeshAgent& a, const std::string& why) {
    Log::write("NavMeshAgent on '" + objectPath(a.gameObject()) + "': " + why);
}

template <class F> void forEachNavCollider(const World& world, F&& f) {
    for (const auto& o : world.objects()) {
        if (!o->activeInHierarchy() || o->isDestroyed() || o->isTemplate()) continue;
        for (Collider* c : o->getComponents<Collider>()) {
            if (!c->enabled() || c->isTrigger || c->attachedRigidbody()) continue;
            if (o->getComponentInParent<NavMeshAgent>()) continue;
            f(*c);
        }
    }
}

std::string safeName(std::string_view s) {
    std::string out;
    for (char ch : s) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                  ch == '-' || ch == '_';
        out += ok ? ch : '_';
    }
    return out;
}

} // namespace

struct NavMeshSystem::Crowd {
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    int placed = 0;
    float maxRadius = 0;
    ~Crowd() { dtFreeCrowd(crowd); }
    int add(Vec3 at, const dtCrowdAgentParams& p) {
        int i = crowd->addAgent(&at.x, &p);
        placed += i >= 0;
        return i;
    }
    void remove(int& index) {
        if (index < 0) return;
        crowd->removeAgent(index);
        --placed;
        index = -1;
    }
};

void collectNavGeometry(const World& world, std::vector<Vec3>& verts, std::vector<int>& tris) {
    forEachNavCollider(world, [&](const Collider& c) { c.appendWorldTriangles(verts, tris); });
}

NavSettings navSettingsOf(const World& world) {
    if (auto* s = world.findObjectOfType<NavMeshSurface>()) return s->settings;
    return {};
}

std::string navBakeKey(const World& world) {
    // Levels share a scene and differ in the template they bring, so the roots holding the geometry are
    // part of the name; the hash inside the file says whether it is still current.
    std::set<std::string> roots;
    forEachNavCollider(world, [&](Collider& c) { roots.insert(c.transform().root().gameObject().name); });
    std::string key = safeName(world.activeScene().empty() ? "scene" : world.activeScene());
    for (const auto& r : roots) {
        if (key.size() > 80) break;
        key += "." + safeName(r);
    }
    return key.substr(0, 100);
}

NavMeshSystem::NavMeshSystem(std::string bakeFolder)
    : bakeFolder_(bakeFolder.empty() ? Assets::path("nav") : std::move(bakeFolder)) {}

NavMeshSystem::~NavMeshSystem() = default;

void NavMeshSystem::sceneLoaded(World&) {
    dirty_ = true;
    transient_ = false;
}

const NavMesh& NavMeshSystem::navMesh(World& world) {
    ensure(world);
    return *mesh_;
}

void NavMeshSystem::ensure(World& world) {
    if (!dirty_ && mesh_) return;
    dirty_ = false;
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<Vec3> verts;
    std::vector<int> tris;
    collectNavGeometry(world, verts, tris);
    const NavSettings settings = navSettingsOf(world);
    const uint64_t hash = NavMeshBuilder::hashInput(verts, tris, settings);
    const NavMesh* before = mesh_.get();
    report_ = {};
    report_.hash = hash;
    report_.file = bakeFolder_ + "/" + navBakeKey(world) + ".navmesh";
    if (mesh_ && mesh_->sourceHash() == hash) {
        report_.loaded = true;
    } else if (auto loaded = NavMesh::load(report_.file, hash)) {
        mesh_ = std::move(loaded);
        report_.loaded = true;
        stored_ = true;
    } else {
        mesh_ = NavMeshBuilder::build(verts, tris, settings);
        stored_ = false;
        ++builds_;
    }
    // A mesh made for a change during play is not stored; the same mesh found at a scene load is.
    if (!stored_ && !transient_) stored_ = mesh_->save(report_.file);
    if (!stored_) report_.file.clear();
    report_.polygons = mesh_->polygonCount();
    report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (mesh_.get() != before || !crowd_) resetCrowd();
}

void NavMeshSystem::resetCrowd() {
    crowd_.reset();
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    if (!mesh_ || mesh_->empty()) return;
    auto c = std::make_unique<Crowd>();
    c->capacity = 64;
    while (c->capacity < static_cast<int>(agents_.size())) c->capacity *= 2;
    c->maxRadius = 1;
    for (NavMeshAgent* a : agents_) c->maxRadius = std::max(c->maxRadius, a->radius);
    c->crowd = dtAllocCrowd();
    if (!c->crowd || !c->crowd->init(c->capacity, c->maxRadius, mesh_->data().mesh)) {
        Log::write("Navigation: the agent crowd couldn't be set up; agents stay put");
        return;
    }
    crowd_ = std::move(c);
    // Everyone is placed again on the new mesh and walks on to where it was going.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        if (!place(a, a.transform().position()) || !a.hasDestination_ || a.arrived_) continue;
        a.hasDestination_ = false;
        setDestination(a, a.destination_);
    }
}

namespace {

dtCrowdAgentParams paramsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = a.isStopped ? 0.0f : std::max(a.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// Distance along the corners the crowd steers by, when they reach the path's end; otherwise a negative.
float cornersToEnd(const dtCrowdAgent& ag) {
    if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return -1;
    float d = dtVdist(ag.npos, &ag.cornerVerts[0]);
    for (int i = 1; i < ag.ncorners; ++i) d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    return d;
}

bool pending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

} // namespace

bool NavMeshSystem::place(NavMeshAgent& a, Vec3 at) {
    if (!crowd_) return false;
    if (a.radius > crowd_->maxRadius || crowd_->placed >= crowd_->capacity) {
        // Bigger or more agents than the crowd was made for: make it again around everyone.
        resetCrowd();
        return a.crowdIndex_ >= 0;
    }
    Vec3 onMesh;
    if (!mesh_->samplePosition(at - Vec3{0, a.baseOffset, 0}, kReach, onMesh)) {
        if (!a.reportedOffMesh_)
            refuse(a, "not on the navigation mesh at " + describe(at) + "; it stays put");
        a.reportedOffMesh_ = true;
        return false;
    }
    const dtCrowdAgentParams p = paramsOf(a);
    a.crowdIndex_ = crowd_->add(onMesh, p);
    if (a.crowdIndex_ < 0) return false;
    a.reportedOffMesh_ = false;
    a.placedAt_ = at;
    return true;
}

void NavMeshSystem::attach(NavMeshAgent& a) {
    a.system_ = this;
    agents_.push_back(&a);
    if (!dirty_) place(a, a.transform().position());
}

void NavMeshSystem::detach(NavMeshAgent& a) {
    if (crowd_) crowd_->remove(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.hasDestination_ = false;
    a.arrived_ = false;
    a.system_ = nullptr;
    auto it = std::find(agents_.begin(), agents_.end(), &a);
    if (it != agents_.end()) {
        *it = agents_.back();
        agents_.pop_back();
    }
}

bool NavMeshSystem::setDestination(NavMeshAgent& a, Vec3 target) {
    if (!isFinite(target)) {
        refuse(a, "destination " + describe(target) + " is not a finite point; the call is refused");
        return false;
    }
    ensure(a.world());
    if (a.crowdIndex_ < 0 && !place(a, a.transform().position())) {
        refuse(a, "it is not on the navigation mesh, so it can't take the destination " + describe(target));
        return false;
    }
    NavMeshData& d = mesh_->data();
    dtPolyRef ref = 0;
    float nearest[3];
    d.query->findNearestPoly(&target.x, &kReach.x, &d.filter, &ref, nearest);
    if (!ref) {
        refuse(a, "destination " + describe(target) + " is off the navigation mesh; the call is refused");
        return false;
    }
    dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(a.crowdIndex_);
    const Vec3 goal = toVec(nearest);
    if (a.arrived_ && distance(goal, a.destination_) < kSlideTarget &&
        dtVdist(ag->npos, nearest) <= a.stoppingDistance) {
        // Standing at a target that shifts a little but stays within reach: still arrived, nothing to search.
        a.destination_ = goal;
        return true;
    }
    bool slid = false;
    if (a.hasDestination_ && !a.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
        distance(goal, a.destination_) < kSlideTarget) {
        // A target that moves a little (a hero walking) keeps its path: its end slides along the surface.
        ag->corridor.moveTargetPosition(nearest, d.query, &d.filter);
        slid = dtVdist(ag->corridor.getTarget(), nearest) < 0.01f;
        if (slid) {
            ag->targetRef = ag->corridor.getLastPoly();
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
        }
    }
    if (!slid && !crowd_->crowd->requestMoveTarget(a.crowdIndex_, ref, nearest)) {
        refuse(a, "the path request to " + describe(target) + " was refused");
        return false;
    }
    a.destination_ = goal;
    a.pathCorners_.clear();
    a.hasDestination_ = true;
    a.arrived_ = false;
    a.remainingFrame_ = ~0ull;
    return true;
}

bool NavMeshSystem::warp(NavMeshAgent& a, Vec3 position) {
    ensure(a.world());
    Vec3 onMesh;
    if (!crowd_ || !mesh_->samplePosition(position - Vec3{0, a.baseOffset, 0}, kReach, onMesh)) {
        refuse(a, "can't warp to " + describe(position) + ": it is off the navigation mesh");
        return false;
    }
    crowd_->remove(a.crowdIndex_);
    a.hasDestination_ = false;
    a.arrived_ = false;
    const Vec3 p = onMesh + Vec3{0, a.baseOffset, 0};
    a.transform().setPosition(p);
    return place(a, p);
}

void NavMeshSystem::follow(NavMeshAgent& a, Vec3 moved) {
    // Something else moved the object (a script, a push): the agent follows along the surface and keeps
    // its path; a jump too far for that starts it afresh there.
    dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(a.crowdIndex_);
    NavMeshData& d = mesh_->data();
    const Vec3 target = moved - Vec3{0, a.baseOffset, 0};
    if (distance(target, toVec(ag->npos)) < 2 * a.radius + 0.5f) {
        ag->corridor.movePosition(&target.x, d.query, &d.filter);
        dtVcopy(ag->npos, ag->corridor.getPos());
        a.placedAt_ = moved;
        return;
    }
    const bool had = a.hasDestination_;
    const Vec3 dest = a.destination_;
    crowd_->remove(a.crowdIndex_);
    if (place(a, moved) && had) {
        a.hasDestination_ = false;
        setDestination(a, dest);
    }
}

void NavMeshSystem::syncParameters(NavMeshAgent& a) {
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
    dtCrowdAgentParams p = paramsOf(a);
    const float d = a.hasDestination_ && !a.arrived_ ? cornersToEnd(*ag) : -1;
    // Brake so as to be at rest on reaching the stopping distance: v^2 = 2 a d.
    if (a.autoBraking && d >= 0)
        p.maxSpeed =
            std::min(p.maxSpeed, std::sqrt(2 * p.maxAcceleration * std::max(d - a.stoppingDistance, 0.0f)) +
                                     kArriveSlack);
    // On the last stretch the crowd slows the agent down to nothing, and a neighbour's separation push,
    // however far off, would then hold it short of its goal for good: it walks in unpushed (collisions
    // between bodies still keep agents apart).
    if (d >= 0 && d < a.stoppingDistance + kLastStretch * p.radius) p.separationWeight = 0;
    const dtCrowdAgentParams& q = ag->params;
    if (p.maxSpeed != q.maxSpeed || p.maxAcceleration != q.maxAcceleration || p.radius != q.radius ||
        p.height != q.height || p.separationWeight != q.separationWeight)
        crowd_->crowd->updateAgentParameters(a.crowdIndex_, &p);
}

void NavMeshSystem::checkArrival(NavMeshAgent& a) {
    if (!a.hasDestination_) return;
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
    if (a.arrived_) {
        // Pushed well away from where it stopped: walk back.
        if (dtVdist2D(ag->npos, &a.destination_.x) > a.stoppingDistance + a.radius + kArriveSlack) {
            a.hasDestination_ = false;
            setDestination(a, a.destination_);
        }
        return;
    }
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    const float d = cornersToEnd(*ag);
    if (d >= 0 && d <= a.stoppingDistance + kArriveSlack) {
        a.arrived_ = true;
        const float zero[3] = {0, 0, 0};
        crowd_->crowd->requestMoveVelocity(a.crowdIndex_, zero);
    }
}

void NavMeshSystem::writeBack(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
    Transform& t = a.transform();
    const Vec3 p = toVec(ag->npos) + Vec3{0, a.baseOffset, 0};
    t.setPosition(p);
    a.placedAt_ = p;
    a.remainingFrame_ = ~0ull;
    const Vec3 v = toVec(ag->vel);
    if (!a.updateRotation || v.x * v.x + v.z * v.z < 0.01f) return;
    // Turn about the vertical only, at most angularSpeed this frame.
    const float want = std::atan2(v.x, v.z) * kRad2Deg;
    const Vec3 e = t.eulerAngles();
    float delta = std::remainder(want - e.y, 360.0f);
    const float step = a.angularSpeed * dt;
    delta = clamp(delta, -step, step);
    t.setEulerAngles({e.x, e.y + delta, e.z});
}

void NavMeshSystem::frameUpdate(World& world, float dt) {
    if (agents_.empty()) return;
    ensure(world);
    if (!crowd_) return;
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        const Vec3 now = a.transform().position();
        if (a.crowdIndex_ < 0) {
            if (!place(a, now)) continue;
        } else if ((now - a.placedAt_).sqrLength() > 1e-6f) {
            follow(a, now);
            if (a.crowdIndex_ < 0) continue;
        }
        syncParameters(a);
    }
    crowd_->crowd->update(dt, nullptr);
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        checkArrival(*a);
        writeBack(*a, dt);
    }
}

float NavMeshSystem::remainingDistance(const NavMeshAgent& a) const {
    if (!a.hasDestination_ || !crowd_ || a.crowdIndex_ < 0) return 0;
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
    // Stopped within the slack of the stopping point counts as there, so that "remaining <= stopping" holds.
    if (a.arrived_) return std::min(dtVdist(ag->npos, &a.destination_.x), a.stoppingDistance);
    if (pending(*ag)) return dtVdist(ag->npos, &a.destination_.x);
    if (ag->ncorners > 0) {
        const Vec3 next = toVec(ag->cornerVerts);
        for (size_t i = 0; i < a.pathCorners_.size(); ++i)
            if ((a.pathCorners_[i] - next).sqrLength() < 1e-6f)
                return distance(toVec(ag->npos), next) + a.cornerToEnd_[i];
    }
    // The crowd steers by a few corners only; the whole string of corners is searched when those change.
    float corners[kMaxPathCorners * 3];
    unsigned char flags[kMaxPathCorners];
    dtPolyRef polys[kMaxPathCorners];
    NavMeshData& d = mesh_->data();
    // The corridor is not changed by a corner search; Detour merely lacks the const.
    auto& corridor = const_cast<dtPathCorridor&>(ag->corridor);
    const int n = corridor.findCorners(corners, flags, polys, kMaxPathCorners, d.query, &d.filter);
    a.pathCorners_.resize(static_cast<size_t>(n));
    a.cornerToEnd_.resize(static_cast<size_t>(n));
    if (n == 0) return dtVdist(ag->npos, corridor.getTarget());
    // Past the last corner searched, a very long path is counted as a straight line to its end.
    float tail =
        flags[n - 1] & DT_STRAIGHTPATH_END ? 0 : dtVdist(&corners[(n - 1) * 3], corridor.getTarget());
    for (int i = n - 1; i >= 0; --i) {
        a.pathCorners_[static_cast<size_t>(i)] = toVec(&corners[i * 3]);
        a.cornerToEnd_[static_cast<size_t>(i)] = tail;
        if (i > 0) tail += dtVdist(&corners[(i - 1) * 3], &corners[i * 3]);
    }
    return dtVdist(ag->npos, corners) + a.cornerToEnd_[0];
}

Vec3 NavMeshSystem::velocity(const NavMeshAgent& a) const {
    if (!crowd_ || a.crowdIndex_ < 0) return {};
    return toVec(crowd_->crowd->getAgent(a.crowdIndex_)->vel);
}

bool NavMeshSystem::pathPending(const NavMeshAgent& a) const {
    if (!a.hasDestination_ || !crowd_ || a.crowdIndex_ < 0) return false;
    return pending(*crowd_->crowd->getAgent(a.crowdIndex_));
}

int bakeAllScenes(World& world, const std::string& bakeFolder) {
    NavMeshSystem* nav = world.service<NavMeshSystem>();
    if (!nav) nav = &world.addSystem<NavMeshSystem>(bakeFolder);
    // Nothing to bake means the assets are missing or broken: a failure, not a bake of no scenes.
    if (world.buildScenes().empty()) {
        Log::write("Navigation bake: no scenes to bake; the build list " + Assets::path("scenes/build.json") +
                   " is missing or empty");
        return 1;
    }
    int failed = 0;
    for (const std::string& scene : world.buildScenes()) {
        if (!world.loadSceneNow(scene)) {
            ++failed;
            continue;
        }
        // One frame lets the scene's start-up bring in its level; the mesh is then made for all of it.
        const int before = nav->buildCount();
        world.frame(1.0f / 60);
        nav->sceneLoaded(world);
        const NavMesh& m = nav->navMesh(world);
        const NavBuildReport& r = nav->lastBuild();
        Log::write("Navigation bake: " + scene + ": " + std::to_string(m.polygonCount()) + " polygons, " +
                   (nav->buildCount() != before ? "rebuilt" : "up to date") +
                   (r.file.empty() ? ", not stored" : ", " + r.file));
    }
    return failed;
}

} // namespace vt
