// Random level outlines for comparing the level index with the full scan:
// slanted polygons, boxes, open polylines, collinear runs with repeated
// points, outlines that touch others at their corners, corners placed on and
// just beside other segments, long and tiny segments, empty and one-point
// splines, and deadly shapes among them.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "level/scene.h"
#include "base/vector_math.h"

namespace random_level {

class TRandom {
public:
    explicit TRandom(uint64_t seed) : engine_(seed) {}
    // Uniform in [low, high).
    double Uniform(double low, double high) {
        return low + (high - low) * (static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0));
    }
    // Uniform in [low, high].
    int Int(int low, int high) { return low + static_cast<int>(engine_() % static_cast<uint64_t>(high - low + 1)); }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Int(0, static_cast<int>(items.size()) - 1))];
    }

private:
    std::mt19937_64 engine_;
};

inline TVec3f Point(double x, double y) { return {static_cast<float>(x), 7.0f, static_cast<float>(y)}; }

// Adds `shapeCount` random shapes within [-extent, extent] to `scene`.
inline void AddRandomShapes(TScene& scene, TRandom& random, int shapeCount, double extent) {
    std::vector<TVec3f> corners;  // every point so far, for touching outlines
    auto anywhere = [&] {
        // Half on a coarse grid, so that outlines line up and touch exactly.
        if (random.Chance(0.5))
            return TVec2(std::round(random.Uniform(-extent, extent) / 10) * 10,
                         std::round(random.Uniform(-extent, extent) / 10) * 10);
        return TVec2(random.Uniform(-extent, extent), random.Uniform(-extent, extent));
    };
    for (int s = 0; s < shapeCount; ++s) {
        TSceneShape shape;
        const int kind = random.Int(0, 8);
        shape.name = random.Chance(0.2) ? "DEATH" + std::to_string(s)
                                        : (random.Chance(0.1) ? "Death" : "wall") + std::to_string(s);
        const int splineCount = random.Int(1, 3);
        for (int k = 0; k < splineCount; ++k) {
            TSceneSpline spline;
            const TVec2 centre = anywhere();
            switch (kind) {
                case 0: {  // a slanted polygon
                    spline.closed = 1;
                    const int n = random.Int(3, 12);
                    const double radius = random.Uniform(5, 80);
                    const double turn = random.Uniform(0, 6.283);
                    for (int i = 0; i < n; ++i) {
                        const double angle = turn + 6.283185307179586 * i / n;
                        spline.points.push_back(
                            Point(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)));
                    }
                    break;
                }
                case 1: {  // a box
                    spline.closed = 1;
                    const double w = std::round(random.Uniform(2, 120));
                    const double h = std::round(random.Uniform(2, 120));
                    spline.points = {Point(centre.x, centre.y), Point(centre.x + w, centre.y),
                                     Point(centre.x + w, centre.y + h), Point(centre.x, centre.y + h)};
                    break;
                }
                case 2: {  // an open polyline, a random walk
                    TVec2 p = centre;
                    const int n = random.Int(2, 20);
                    for (int i = 0; i < n; ++i) {
                        spline.points.push_back(Point(p.x, p.y));
                        p += TVec2(random.Uniform(-40, 40), random.Uniform(-40, 40));
                    }
                    spline.closed = random.Chance(0.3) ? 1 : 0;
                    break;
                }
                case 3: {  // collinear points, some repeated
                    const TVec2 step(random.Uniform(-30, 30), random.Chance(0.3) ? 0.0 : random.Uniform(-30, 30));
                    const int n = random.Int(3, 12);
                    for (int i = 0; i < n; ++i) {
                        const int at = random.Chance(0.2) && i > 0 ? i - 1 : i;
                        spline.points.push_back(Point(centre.x + step.x * at, centre.y + step.y * at));
                    }
                    break;
                }
                case 4: {  // touching: from one corner of an earlier outline to another
                    if (corners.size() < 2) continue;
                    const TVec3f a = random.Pick(corners);
                    const TVec3f b = random.Pick(corners);
                    spline.points = {
                        a,
                        Point(0.5 * (a.x + b.x) + random.Uniform(-20, 20), 0.5 * (a.z + b.z) + random.Uniform(-20, 20)),
                        b};
                    break;
                }
                case 5: {  // corners on and just beside earlier segments
                    if (corners.size() < 2) continue;
                    const TVec3f a = random.Pick(corners);
                    const TVec3f b = random.Pick(corners);
                    const TVec2 d(b.x - a.x, b.z - a.z);
                    const double length = d.Length();
                    if (length == 0.0) continue;
                    const TVec2 normal(-d.y / length, d.x / length);
                    static const double kOffsets[] = {0.0, 1e-6, -1e-6, 1e-4, -1e-3, 0.05, -0.3};
                    const int n = random.Int(2, 6);
                    for (int i = 0; i < n; ++i) {
                        const double t = random.Uniform(0, 1);
                        const double offset = kOffsets[random.Int(0, 6)] * std::max(1.0, length * 0.01);
                        spline.points.push_back(
                            Point(a.x + d.x * t + normal.x * offset, a.z + d.y * t + normal.y * offset));
                    }
                    break;
                }
                case 6: {  // a long segment across much of the level
                    const TVec2 end = anywhere();
                    spline.points = {Point(centre.x, centre.y), Point(-end.x, -end.y)};
                    break;
                }
                case 7: {  // tiny segments
                    TVec2 p = centre;
                    const int n = random.Int(2, 6);
                    for (int i = 0; i < n; ++i) {
                        spline.points.push_back(Point(p.x, p.y));
                        p += TVec2(random.Uniform(-1e-3, 1e-3), random.Uniform(-1e-3, 1e-3));
                    }
                    break;
                }
                default: {  // splines with no segment: empty, one point, one point closed
                    const int variant = random.Int(0, 3);
                    if (variant >= 1) spline.points.push_back(Point(centre.x, centre.y));
                    if (variant == 3) spline.points.push_back(Point(centre.x, centre.y));
                    spline.closed = random.Chance(0.5) ? 1 : 0;
                    break;
                }
            }
            corners.insert(corners.end(), spline.points.begin(), spline.points.end());
            shape.splines.push_back(std::move(spline));
        }
        scene.shapes.push_back(std::move(shape));
    }
}

}  // namespace random_level
