// The materials of a compiled level. Outlines and markers ask for a look;
// equal looks share one material. The level is drawn unlit, so the sides of
// blocks get darker copies of their material (by which way they face) to
// read as solid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "level/scene.h"

struct TMaterialLook {
    std::string texture;     // base map under Textures/, empty for none
    std::string opacity;     // opacity map: makes the material transparent
    std::string reflection;  // sphere-mapped reflection map; used alone
    std::array<uint8_t, 3> colour{{255, 255, 255}};
    bool twoSided = false;
    char scrollAxis = 0;  // 'X', 'Y' or 0
    float scrollSpeed = 0.0f;

    bool operator==(const TMaterialLook& other) const;
};

// How a face is turned: the face towards the viewer, or a side facing up,
// sideways or down. Sides are shaded as if lit from above the viewer.
enum class TShade { Front, Top, Side, Bottom };

class TMaterialTable {
public:
    // Index of the material for `look` seen at `shade`; added on first use.
    // Throws TLevelError beyond the 255 materials a level file can hold.
    uint8_t Get(const TMaterialLook& look, TShade shade);

    const std::vector<TSceneMaterial>& Materials() const { return materials_; }
    std::vector<TSceneMaterial> Take() { return std::move(materials_); }

private:
    struct TEntry {
        TMaterialLook look;
        TShade shade;
    };
    std::vector<TEntry> entries_;
    std::vector<TSceneMaterial> materials_;
};

// The material the game reads for `look` at `shade`: the map mask from the
// maps present (1 base, 8 opacity, 9 both, 32 reflection, 0 none), the name
// (scrolling materials are named "MOVX__<speed> ..." or "MOVY__<speed> ...",
// all others never begin with "MOV"), the colour darkened for sides.
TSceneMaterial MakeMaterial(const TMaterialLook& look, TShade shade);
