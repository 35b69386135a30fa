// Force-producing objects of the physics world: uniform fields (gravity)
// and radial attractors (magnets and black holes).
#pragma once

#include <cstdint>
#include <string>

#include "base/marker_targets.h"
#include "base/vector_math.h"

struct TForceField {
    static constexpr size_t kMaxName = 15;

    std::string name;  // at most kMaxName characters
    TVec2 vector;      // uniform: direction; radial: the attractor's position
    uint8_t magnet = 0;
    double strength = 0.0;
    double radius = 0.0;
    int32_t kind = kFieldUniform;
};

// The radial law shared by magnets and black holes: inside its radius an
// attractor adds strength * radius / d along the line to its position to the
// ball, and the same magnitude along the line to the rope's pivot to the
// hook. Positive strength pulls, negative pushes; d == 0 does nothing.
void ApplyAttractor(const TForceField& field, const TVec2& ballPosition, const TVec2& pivot, TVec2& ballForce,
                    TVec2& hookForce);
