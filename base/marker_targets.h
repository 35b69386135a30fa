// What the level build hands on while it reads its markers: force fields go
// to the physics world, zone sounds to the sound player. Declared here so the
// level needs neither; the physics world and the sound player implement them.
#pragma once

#include <cstdint>
#include <string>

#include "base/vector_math.h"

// Kinds of force field.
enum TForceFieldKind : int32_t {
    kFieldRadial = 0,   // attractor: `vector` is its position
    kFieldUniform = 1,  // `vector` is the direction, e.g. gravity
};

class IForceFieldTarget {
public:
    virtual ~IForceFieldTarget() = default;
    // `name` is the marker's whole name; the field keeps at most 15 characters.
    // `magnetFlag` is 1 for a magnet, 0 otherwise.
    virtual void AddField(const std::string& name, const TVec2f& vector, uint8_t magnetFlag, float strength,
                          float radius, int32_t kind) = 0;
};

class IZoneSoundTarget {
public:
    virtual ~IZoneSoundTarget() = default;
    // Loads entry `number` of the zone-sound list as the zone sound for
    // `slot`; a slot of -1 means that number's sound is already loaded.
    virtual void AddZoneSound(int32_t slot, int32_t number) = 0;
};
