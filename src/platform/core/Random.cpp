// splitmix64-seeded xoshiro256** generator behind Random.h.
#include "Random.h"

namespace vt {

namespace {

// Keeps one process-wide generator that integer and real picks share, so an extra draw anywhere
// shifts the picks after it. The state is built on first use as if seeded with 1; Random::seed()
// refills its four words from one number, and next() steps them once per draw.
struct State {
    uint64_t s[4];
    uint64_t seed;
};

// Advances x in place, so repeated calls yield different words. Even seed 0 therefore gives a
// state that is not all zero, which xoshiro could never leave.
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

State& state() {
    static State st = [] {
        State s{};
        uint64_t x = 1;
        for (auto& w : s.s) w = splitmix(x);
        s.seed = 1;
        return s;
    }();
    return st;
}

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

uint64_t next() {
    auto& s = state().s;
    uint64_t result = rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

} // namespace

void Random::seed(uint64_t seed) {
    uint64_t x = seed;
    for (auto& w : state().s) w = splitmix(x);
    state().seed = seed;
}

uint64_t Random::currentSeed() {
    return state().seed;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first because hi - lo can overflow int: -2000000000 to 2000000000 spans 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection keeps every value equally likely whatever the span.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    // limit is a multiple of span. With span 10 only the top six 64-bit values are drawn again.
    do r = next();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reaches both ends of the closed interval.
    return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float lo, float hi) {
    return lo + (hi - lo) * value();
}

} // namespace vt
