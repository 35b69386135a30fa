// Tileable noise for the generated textures: every function repeats with the
// given period (in lattice cells), so a texture made from it wraps without a
// seam when the level repeats it over a wall.
#pragma once

#include <cstdint>

// How many lattice cells pass before the noise repeats, across and down. A
// texture that squeezes the noise (more cells down than across) needs the
// matching period in each direction to stay seamless.
struct TPeriod {
    int x, y;
    TPeriod(int both) : x(both), y(both) {}  // NOLINT: a plain number means square
    TPeriod(int across, int down) : x(across), y(down) {}
    TPeriod Doubled() const { return {x * 2, y * 2}; }
};

// Gradient noise in about [-1, 1]; repeats every `period` cells in x and y.
float PerlinNoise(float x, float y, TPeriod period, uint32_t seed);

// Sum of `octaves` layers of gradient noise, each twice the frequency and
// `gain` times the amplitude of the one before; about [-1, 1].
float FractalNoise(float x, float y, TPeriod period, int octaves, uint32_t seed, float gain = 0.5f);

// Like FractalNoise, but with sharp crests (1 - |noise|), in [0, 1].
float RidgedNoise(float x, float y, TPeriod period, int octaves, uint32_t seed);

// Cellular (Worley) noise: one random feature point per cell.
struct TCellSample {
    float nearest;    // distance to the nearest feature point, in cells
    float second;     // distance to the second nearest
    uint32_t cellId;  // hash of the nearest point's cell, for a per-cell tint
};
TCellSample CellNoise(float x, float y, TPeriod period, uint32_t seed);
