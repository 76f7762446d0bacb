// The agent component: designer fields and the calls the game makes; the navigation system does the walking.
#include "NavMeshAgent.h"

#include "NavMeshSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace vt {

// Gives game code a handle on one walking agent and forwards its requests to the world's
// navigation system. Enabling attaches the agent, and the system then fills in system_; disabling
// detaches it and clears that pointer. A null system_ therefore marks an agent that is disabled or
// whose world has no navigation, and orders are then refused with a log line.
VT_COMPONENT(NavMeshAgent) {
    t.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("autoBraking", &NavMeshAgent::autoBraking)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("isStopped", &NavMeshAgent::isStopped);
}

void NavMeshAgent::onEnable() {
    NavMeshSystem* s = world().service<NavMeshSystem>();
    if (!s) {
        Log::write("NavMeshAgent on '" + objectPath(gameObject()) +
                   "': the world has no navigation; it stays put");
        return;
    }
    s->attach(*this);
}

void NavMeshAgent::onDisable() {
    if (system_) system_->detach(*this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!system_) {
        Log::write("NavMeshAgent on '" + objectPath(gameObject()) +
                   "': a disabled agent can't take a destination; the call is refused");
        return false;
    }
    return system_->setDestination(*this, target);
}

float NavMeshAgent::remainingDistance() const {
    // The game asks several times a frame; the path walk is done once.
    const uint64_t frame = time().frameCount;
    // remainingFrame_ starts at ~0, and the system puts it back there when it moves the agent or
    // starts a new path, so a distance cached earlier in the same frame is not reused after
    // either.
    if (remainingFrame_ != frame) {
        remainingCache_ = system_ ? system_->remainingDistance(*this) : 0;
        remainingFrame_ = frame;
    }
    return remainingCache_;
}

Vec3 NavMeshAgent::velocity() const {
    return system_ ? system_->velocity(*this) : Vec3{};
}

// Arrival leaves hasDestination_ set, so an agent standing at its goal still has a path; warping
// and disabling clear it.
bool NavMeshAgent::hasPath() const {
    return hasDestination_ && !pathPending();
}

bool NavMeshAgent::pathPending() const {
    return system_ && system_->pathPending(*this);
}

bool NavMeshAgent::Warp(Vec3 position) {
    if (!system_) {
        Log::write("NavMeshAgent on '" + objectPath(gameObject()) + "': a disabled agent can't warp");
        return false;
    }
    return system_->warp(*this, position);
}

} // namespace vt
