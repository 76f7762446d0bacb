// Particle emission and motion; the renderer draws the particles as camera-facing sprites.
#include "ParticleSystem.h"

#include "platform/core/World.h"

#include <algorithm>

namespace vt {

// Simulates short-lived particles on the CPU and leaves the drawing to code that reads particles()
// and colorOf(). play() either emits a whole burst at once or switches on steady emission, and
// update() then ages, moves, removes and adds particles through simulate(). stop() ends the
// emission but lets living particles fade out.
VT_COMPONENT(ParticleSystem) {
    t.field("count", &ParticleSystem::count);
    t.field("looping", &ParticleSystem::looping);
    t.field("speed", &ParticleSystem::speed);
    t.field("lifetime", &ParticleSystem::lifetime);
    t.field("size", &ParticleSystem::size);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("gravity", &ParticleSystem::gravity);
    t.field("spread", &ParticleSystem::spread);
    t.field("localSpace", &ParticleSystem::localSpace);
    t.field("additive", &ParticleSystem::additive);
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("destroyWhenDone", &ParticleSystem::destroyWhenDone);
    t.method("Play", &ParticleSystem::play);
    t.method("Stop", &ParticleSystem::stop);
}

void ParticleSystem::start() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    emitting_ = looping;
    // Fractions left over from an earlier run are dropped, so a restart begins evenly.
    emitDebt_ = 0;
    if (!looping) emit(count);
}

void ParticleSystem::stop() {
    emitting_ = false;
}

// Each effect keeps its own sequence, so that spraying blood never shifts the game's own random picks.
float ParticleSystem::random01() {
    // The shifts and xors below can never leave zero, so zero serves as the mark for not seeded
    // yet.
    if (seed_ == 0) seed_ = gameObject().instanceId() * 0x9E3779B97F4A7C15ull + 1;
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 7;
    seed_ ^= seed_ << 17;
    // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
    // rounds up to 1.
    return static_cast<float>(seed_ >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::emit(int n) {
    // A spread of 180 gives -1, the whole sphere; 90 gives 0, the upper half.
    const float cosSpread = std::cos(clamp(spread, 0.0f, 180.0f) * kDeg2Rad);
    const Quat turn = localSpace ? Quat::identity() : transform().rotation();
    const Vec3 origin = localSpace ? Vec3{} : transform().position();
    for (int i = 0; i < n; ++i) {
        // Uniform over the spherical cap: cos of the angle from up is uniform.
        float c = lerpf(1.0f, cosSpread, random01());
        float s = std::sqrt(std::max(0.0f, 1 - c * c));
        float phi = 2 * kPi * random01();
        Vec3 dir{s * std::cos(phi), c, s * std::sin(phi)};
        particles_.push_back({origin, turn * dir * (speed * (0.5f + 0.5f * random01())), 0});
    }
}

void ParticleSystem::simulate(float dt) {
    const Vec3 pull = Vec3::down() * (9.81f * gravity * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += pull;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, so new particles are first seen at age 0 at their origin.
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
    if (emitting_ && lifetime > 0) {
        // At 20 particles, a lifetime of 1 s and steps of 0.016 s, 0.32 is owed per step; the
        // fourth step reaches 1.28, emits one and carries 0.28 over.
        emitDebt_ += static_cast<float>(count) / lifetime * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        emit(n);
    }
}

void ParticleSystem::update() {
    simulate(time().deltaTime());
    if (destroyWhenDone && !isPlaying()) world().destroy(&gameObject());
}

Color ParticleSystem::colorOf(const Particle& p) const {
    // A lifetime of zero or less counts as fully faded and avoids the division.
    float t = lifetime > 0 ? clamp01(p.age / lifetime) : 1;
    return {lerpf(startColor.r, endColor.r, t), lerpf(startColor.g, endColor.g, t),
            lerpf(startColor.b, endColor.b, t), lerpf(startColor.a, endColor.a, t)};
}

} // namespace vt
