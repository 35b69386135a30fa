// A small seeded generator, so every generated file comes out byte for byte
// the same on every build (the standard engines' distributions are not
// specified exactly enough for that).
#pragma once

#include <cstdint>

class TRandom {
public:
    explicit TRandom(uint64_t seed) : state_(seed) {}

    // SplitMix64: tiny, fast and well mixed.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // Uniform integer in [0, count).
    int Below(int count) { return static_cast<int>(Next() % static_cast<uint64_t>(count)); }
    bool Chance(double p) { return Unit() < p; }

private:
    uint64_t state_;
};

// A stateless hash of lattice coordinates, for noise that must not depend on
// the order in which it is evaluated.
inline uint32_t HashCell(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x27D4EB2Du ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

inline float HashUnit(int x, int y, uint32_t seed) {
    return static_cast<float>(HashCell(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}
