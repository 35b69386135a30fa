/*
 * Builds repeating noise from hashed lattice cells. PerlinNoise blends gradients from the four
 * corners around a point, FractalNoise and RidgedNoise stack layers of it, and CellNoise measures
 * distances to one hashed point per cell. Cell indices are wrapped just before hashing, which
 * makes opposite edges agree. Nothing is kept between calls, so a result depends only on the
 * arguments.
 */
#include "tools/assets/noise.h"

#include <cmath>

#include "tools/assets/random.h"

namespace {

// The C++ remainder takes the sign of the dividend, so negative cells need a shift: with period 8,
// cell -1 gives -1 and becomes 7. The period must be positive.
int Wrap(int v, int period) {
    const int m = v % period;
    return m < 0 ? m + period : m;
}

// The slope is zero at 0 and 1, so the blend leaves no creases along cell borders.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Gradient(int ix, int iy, uint32_t seed, float dx, float dy) {
    const float angle = HashUnit(ix, iy, seed) * 6.28318530718f;
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

}  // namespace

float PerlinNoise(float x, float y, TPeriod period, uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float dx = x - fx;
    const float dy = y - fy;
    const int ax = Wrap(x0, period.x), bx = Wrap(x0 + 1, period.x);
    const int ay = Wrap(y0, period.y), by = Wrap(y0 + 1, period.y);
    const float n00 = Gradient(ax, ay, seed, dx, dy);
    const float n10 = Gradient(bx, ay, seed, dx - 1.0f, dy);
    const float n01 = Gradient(ax, by, seed, dx, dy - 1.0f);
    const float n11 = Gradient(bx, by, seed, dx - 1.0f, dy - 1.0f);
    const float u = Fade(dx);
    const float v = Fade(dy);
    const float top = n00 + (n10 - n00) * u;
    const float bottom = n01 + (n11 - n01) * u;
    // With unit gradients the blend reaches at most about 0.707, so the square root of 2 stretches
    // it to about 1.
    return (top + (bottom - top) * v) * 1.41421356f;
}

float FractalNoise(float x, float y, TPeriod period, int octaves, uint32_t seed, float gain) {
    float sum = 0.0f;
    float amplitude = 1.0f;
    float norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * PerlinNoise(x, y, period, seed + static_cast<uint32_t>(i) * 101u);
        norm += amplitude;
        amplitude *= gain;
        x *= 2.0f;
        y *= 2.0f;
        // The period grows with the coordinates, so each layer wraps at the same place: x = 4 with
        // period 4 becomes x = 8 with period 8.
        period = period.Doubled();
    }
    return sum / norm;
}

float RidgedNoise(float x, float y, TPeriod period, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float amplitude = 1.0f;
    float norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        const float n = 1.0f - std::fabs(PerlinNoise(x, y, period, seed + static_cast<uint32_t>(i) * 131u));
        sum += amplitude * n * n;
        norm += amplitude;
        amplitude *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        period = period.Doubled();
    }
    return sum / norm;
}

TCellSample CellNoise(float x, float y, TPeriod period, uint32_t seed) {
    const int cx = static_cast<int>(std::floor(x));
    const int cy = static_cast<int>(std::floor(y));
    TCellSample result{1e9f, 1e9f, 0};
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            const int gx = cx + ox;
            const int gy = cy + oy;
            const int wx = Wrap(gx, period.x);
            const int wy = Wrap(gy, period.y);
            // The hash takes the wrapped cell, the position the unwrapped one: with period 8, cell
            // -1 borrows the point of cell 7 yet stays beside cell 0.
            const float px = static_cast<float>(gx) + HashUnit(wx, wy, seed);
            const float py = static_cast<float>(gy) + HashUnit(wx, wy, seed ^ 0x5bd1e995u);
            const float d = std::hypot(px - x, py - y);
            if (d < result.nearest) {
                result.second = result.nearest;
                result.nearest = d;
                result.cellId = HashCell(wx, wy, seed ^ 0x1234567u);
            } else if (d < result.second) {
                result.second = d;
            }
        }
    }
    return result;
}
