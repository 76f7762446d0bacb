// Small point effects: a burst (blood on a hit) or a steady glow (the shield). Particles fly out from the
// object in a cone about its up axis, fall with gravity, and fade from the start to the end colour.
#pragma once

#include "platform/core/Registry.h"

#include <cstdint>
#include <vector>

namespace vt {

class ParticleSystem : public Component {
public:
    // A burst's number of particles; when looping, how many are alive at a time.
    int count = 20;
    bool looping = false;
    // Start speed; each particle gets between half and all of it.
    float speed = 2;
    // Seconds each particle lives.
    float lifetime = 1;
    // Width of a particle in world units.
    float size = 0.2f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    // Multiple of the world's 9.81 m/s² downward pull.
    float gravity = 0;
    // Half angle of the emission cone about the up axis, in degrees; 180 sends particles everywhere.
    float spread = 180;
    // Particles move with the object (a glow around the hero) instead of staying where they were emitted.
    bool localSpace = false;
    // Light adds up instead of covering what is behind (glows).
    bool additive = false;
    bool playOnAwake = true;
    // The object goes away once a burst has faded.
    bool destroyWhenDone = false;

    struct Particle {
        // In world space, or in the object's space when `localSpace`.
        Vec3 position;
        Vec3 velocity;
        float age = 0;
    };

    void play();
    void stop();
    // True while emitting or while any particle is still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour of a particle by its age.
    Color colorOf(const Particle& p) const;
    // Advances the effect by `dt` seconds; the frame update calls it with the scaled frame time.
    void simulate(float dt);

    void start() override;
    void update() override;

private:
    void emit(int n);
    float random01();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    // Fractional particles owed by a looping emitter.
    float emitDebt_ = 0;
    uint64_t seed_ = 0;
};

} // namespace vt
