// The navigation service: keeps the current level's navigation mesh (loaded from its bake file or built
// from the level's fixed colliders when agents first need it) and moves every agent once per frame.
#pragma once

#include "NavMesh.h"
#include "NavSettings.h"
#include "platform/core/World.h"

#include <memory>
#include <string>
#include <vector>

namespace vt {

class NavMeshAgent;
class NavMeshObstacle;

// How the current mesh came to be.
struct NavBuildReport {
    // Bake file read or written; empty when the mesh could not be stored.
    std::string file;
    uint64_t hash = 0;
    // True when the mesh was not built: the bake file (or the mesh in use) was up to date.
    bool loaded = false;
    int polygons = 0;
    double seconds = 0;
};

class NavMeshSystem : public System {
public:
    // Bake files go to `bakeFolder`, by default the "nav" folder of the assets.
    explicit NavMeshSystem(std::string bakeFolder = {});
    ~NavMeshSystem() override;

    // The mesh for the world's fixed geometry as it is now, made first if it is out of date; never null.
    const NavMesh& navMesh(World& world);
    // The fixed geometry changed during play (a gate swung open): the mesh is made again when agents next
    // need it. Such a mesh is not stored, so that the level's bake file keeps its state at load.
    void invalidate() {
        dirty_ = true;
        transient_ = true;
    }
    const NavBuildReport& lastBuild() const { return report_; }
    // How many times a mesh was built from geometry (rather than read or kept) by this system.
    int buildCount() const { return builds_; }
    NavDebugGeometry debugGeometry(World& world) { return navMesh(world).debugGeometry(); }

    void frameUpdate(World& world, float dt) override;
    void sceneLoaded(World& world) override;

    // Called by the agents (internal).
    void attach(NavMeshAgent& agent);
    void detach(NavMeshAgent& agent);
    void attach(NavMeshObstacle& obstacle);
    void detach(NavMeshObstacle& obstacle);
    bool setDestination(NavMeshAgent& agent, Vec3 target);
    bool warp(NavMeshAgent& agent, Vec3 position);
    float remainingDistance(const NavMeshAgent& agent) const;
    Vec3 velocity(const NavMeshAgent& agent) const;
    bool pathPending(const NavMeshAgent& agent) const;

private:
    struct Crowd;
    void ensure(World& world);
    void resetCrowd();
    bool place(NavMeshAgent& agent, Vec3 at);
    void follow(NavMeshAgent& agent, Vec3 moved);
    void syncParameters(NavMeshAgent& agent);
    void checkArrival(NavMeshAgent& agent);
    void writeBack(NavMeshAgent& agent, float dt);
    void moveObstacle(NavMeshObstacle& obstacle, float dt);

    std::string bakeFolder_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<Crowd> crowd_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    NavBuildReport report_;
    bool dirty_ = true;
    bool transient_ = false;
    // The current mesh is in its bake file.
    bool stored_ = false;
    int builds_ = 0;
};

// The level's fixed surfaces for the mesh: every enabled, solid collider of an active object that no
// simulated or kinematic body carries and that is not part of an agent (guards stand on the mesh, they
// must not punch holes in it). Triangles come wound counter-clockwise seen from outside, as Recast reads
// them.
void collectNavGeometry(const World& world, std::vector<Vec3>& verts, std::vector<int>& tris);
// The navigation settings of the world's scene: its NavMeshSurface, else the defaults.
NavSettings navSettingsOf(const World& world);
// Bake file name for the world's scene and geometry, made of safe characters only.
std::string navBakeKey(const World& world);
// Loads every scene of the build list, lets it start, and makes its bake file up to date. Returns the
// number of scenes that could not be loaded, or 1 when the build list is missing or empty.
int bakeAllScenes(World& world, const std::string& bakeFolder = {});

} // namespace vt
