// Seeded randomness for the whole run, so that a scenario with the same seed plays the same way on every
// platform (the standard distributions differ between library vendors, so the picks are our own).
#pragma once

#include <cstdint>

namespace vt {

class Random {
public:
    static void seed(uint64_t seed);
    static uint64_t currentSeed();
    // Integer pick: `lo` inclusive, `hi` exclusive; returns `lo` when the range is empty.
    static int range(int lo, int hi);
    // Real pick: uniform over the closed range [lo, hi].
    static float range(float lo, float hi);
    // Uniform in [0, 1].
    static float value();
};

} // namespace vt
