#include <gtest/gtest.h>

#include <cmath>

#include "level/scene.h"
#include "render/world_renderer.h"

namespace {
TSceneLight Light(char kind, float start, float end) {
    TSceneLight light;
    light.kind = kind;
    light.intensity = 0.8f;
    light.attenuationStart = start;
    light.attenuationEnd = end;
    return light;
}
}  // namespace

TEST(LightStrength, PointLightsFadeLinearlyBetweenStartAndEnd) {
    struct TCase {
        char kind;
        float start, end, distance, strength;
    };
    const TCase cases[] = {
        {'O', 50, 150, 0, 0.8f},     {'O', 50, 150, 49.5f, 0.8f}, {'O', 50, 150, 50, 0.8f},
        {'O', 50, 150, 100, 0.4f},   {'O', 50, 150, 125, 0.2f},   {'O', 50, 150, 150, 0.0f},
        {'O', 50, 150, 150.5f, 0.0f}, {'O', 50, 150, 1e6f, 0.0f},
        // Directional lights are listed at distance 0 and never fade.
        {'D', 50, 150, 0, 0.8f},     {'D', 50, 150, 1e6f, 0.8f},
        // A fade of no width: full light before it, none from it on.
        {'O', 100, 100, 99, 0.8f},   {'O', 100, 100, 100, 0.0f},  {'O', 100, 100, 101, 0.0f},
        // An end before the start: nothing from the start on.
        {'O', 100, 60, 80, 0.8f},    {'O', 100, 60, 100, 0.0f},
    };
    for (const TCase& c : cases) {
        const float f = TWorldRenderer::LightStrength(Light(c.kind, c.start, c.end), c.distance);
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_NEAR(f, c.strength, 1e-6f) << c.kind << " " << c.start << ".." << c.end << " at " << c.distance;
    }
}
