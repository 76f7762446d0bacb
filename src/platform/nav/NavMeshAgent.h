// A character that walks the navigation mesh: it is given a destination and the navigation system moves
// its object along the mesh every frame, around walls and other agents.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace vt {

class NavMeshSystem;

class NavMeshAgent : public Component {
public:
    // Top speed in metres per second; 0 holds the agent where it is.
    float speed = 3.5f;
    // Turning rate of the object towards its walking direction, in degrees per second.
    float angularSpeed = 120;
    // Metres per second squared, both to speed up and to brake.
    float acceleration = 8;
    // The agent counts as arrived, and stops, this far along its path from the destination.
    float stoppingDistance = 0;
    // Slow down on the last stretch so as to come to rest at the stopping distance rather than past it.
    bool autoBraking = true;
    // Size for keeping clear of other agents.
    float radius = 0.5f;
    float height = 2;
    // Height of the object's origin above the mesh surface.
    float baseOffset = 0;
    // Turn the object to face where it walks.
    bool updateRotation = true;
    // While set the agent brakes and stands, keeping its path; clearing it walks on.
    bool isStopped = false;

    // Sends the agent to the mesh point nearest `target`; false (with a log line naming the object) when
    // the point is not finite or not near the mesh, or the agent is disabled or off the mesh.
    bool SetDestination(Vec3 target);
    // The point the agent is walking to, on the mesh.
    Vec3 destination() const { return destination_; }
    // Along the path to the destination; the straight distance while the path is still being searched;
    // 0 without a destination.
    float remainingDistance() const;
    Vec3 velocity() const;
    bool hasPath() const;
    // A destination was given and its path has not been searched yet.
    bool pathPending() const;
    // Moves the agent to the mesh point nearest `position` at once, dropping its path; false off the mesh.
    bool Warp(Vec3 position);
    // Standing on the mesh, so that it can move.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavMeshSystem;
    NavMeshSystem* system_ = nullptr;
    int crowdIndex_ = -1;
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool reportedOffMesh_ = false;
    Vec3 destination_;
    // Where the system last put the object, to notice when something else moved it.
    Vec3 placedAt_;
    mutable float remainingCache_ = 0;
    mutable uint64_t remainingFrame_ = ~0ull;
    // The path's corners as last searched, and the walk from each of them to the end, so that the remaining
    // distance costs a lookup while the agent follows the same corners.
    mutable std::vector<Vec3> pathCorners_;
    mutable std::vector<float> cornerToEnd_;
};

} // namespace vt
