/*
 * Turns the look an outline asks for into a scene material and hands out its index, so that equal
 * pairs of look and shade share one. Get searches its entries and, on a miss, has MakeMaterial
 * darken the colour, attach the maps and compose the name. Entries and materials grow in step, so
 * one index serves both lists. Take moves the materials out but leaves the entries, so it belongs
 * after the last Get.
 */
#include "tools/levelc/material_table.h"

#include <cmath>
#include <cstdio>

#include "level/name_hash.h"
#include "tools/levelc/tiled_map.h"

namespace {

// Indices are handed out as uint8_t; a full table ends at index 254.
constexpr size_t kMaxMaterials = 255;
// Room left in a 255-byte name after the scroll prefix and the suffixes.
constexpr size_t kMaxStemLength = 160;

float ShadeFactor(TShade shade) {
    switch (shade) {
        case TShade::Front:
            return 1.0f;
        case TShade::Top:
            return 0.85f;
        case TShade::Side:
            return 0.62f;
        case TShade::Bottom:
            return 0.42f;
    }
    return 1.0f;
}

// Suffix that keeps the names of one look's shades apart; the front face goes without.
const char* ShadeName(TShade shade) {
    switch (shade) {
        case TShade::Front:
            return "";
        case TShade::Top:
            return " top";
        case TShade::Side:
            return " side";
        case TShade::Bottom:
            return " bottom";
    }
    return "";
}

// "metal_plate" for "walls/metal_plate.png".
std::string Stem(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
    const size_t dot = stem.find_last_of('.');
    // A dot in first place is no extension: ".png" stays whole rather than becoming an empty stem.
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
    if (stem.size() > kMaxStemLength) stem.resize(kMaxStemLength);
    return stem;
}

TSceneTexMap Map(const std::string& file) {
    TSceneTexMap map;
    map.name = file;
    map.nameHash = NameHash(map.name);
    map.uvSet = 0;
    return map;
}

}  // namespace

// Compares every field, the speed exactly, so even a texture left out in favour of a reflection
// makes a separate material.
bool TMaterialLook::operator==(const TMaterialLook& other) const {
    return texture == other.texture && opacity == other.opacity && reflection == other.reflection &&
           colour == other.colour && twoSided == other.twoSided && scrollAxis == other.scrollAxis &&
           scrollSpeed == other.scrollSpeed;
}

TSceneMaterial MakeMaterial(const TMaterialLook& look, TShade shade) {
    TSceneMaterial material;
    const float factor = ShadeFactor(shade);
    for (size_t i = 0; i < 3; ++i) {
        // A channel of 200 on a sideways face becomes 200 * 0.62 = 124.
        material.colour[i] = static_cast<uint8_t>(std::lround(look.colour[i] * factor));
    }
    material.colour2 = material.colour;
    material.twoSided = look.twoSided ? 1 : 0;

    // Maps in ascending slot order, as the file stores them.
    if (!look.reflection.empty()) {
        material.mapMask = 1u << kMapReflection;
        material.maps.push_back(Map(look.reflection));
    } else {
        if (!look.texture.empty()) {
            material.mapMask |= 1u << kMapBase;
            material.maps.push_back(Map(look.texture));
        }
        if (!look.opacity.empty()) {
            material.mapMask |= 1u << kMapOpacity;
            material.maps.push_back(Map(look.opacity));
        }
    }

    std::string stem = !look.reflection.empty() ? Stem(look.reflection)
                       : !look.texture.empty()  ? Stem(look.texture)
                       : !look.opacity.empty()  ? Stem(look.opacity)
                                                : std::string("plain");
    char colour[16];
    std::snprintf(colour, sizeof colour, " #%02x%02x%02x", look.colour[0], look.colour[1], look.colour[2]);
    std::string description = stem + ShadeName(shade) + colour + (look.twoSided ? " two-sided" : "");
    if (look.scrollAxis == 'X' || look.scrollAxis == 'Y') {
        // The game reads the speed back from the name, from its seventh character.
        char prefix[48];
        // The six characters of "MOVX__" put the speed at the seventh: 0.5 gives "MOVX__0.5 "
        // before the description.
        std::snprintf(prefix, sizeof prefix, "MOV%c__%g ", look.scrollAxis, static_cast<double>(look.scrollSpeed));
        material.name = prefix + description;
    } else {
        // Only names beginning "MOV" scroll.
        if (description.compare(0, 3, "MOV") == 0) description.insert(0, "_");
        material.name = description;
    }
    // Hashed only once the prefix or underscore is in place, so that the hash matches the stored
    // name.
    material.nameHash = NameHash(material.name);
    DeriveMaterialSlots(material);
    DeriveMaterialScrolling(material);
    return material;
}

uint8_t TMaterialTable::Get(const TMaterialLook& look, TShade shade) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].shade == shade && entries_[i].look == look) return static_cast<uint8_t>(i);
    }
    // Checked after the search, so a full table still answers for looks it already holds.
    if (entries_.size() >= kMaxMaterials) {
        throw TLevelError("more than 255 different materials; use fewer textures, colours or scroll speeds");
    }
    entries_.push_back({look, shade});
    materials_.push_back(MakeMaterial(look, shade));
    return static_cast<uint8_t>(entries_.size() - 1);
}
