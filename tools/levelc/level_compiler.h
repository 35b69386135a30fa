// The level compiler: turns a map drawn in Tiled into a level scene.
//
// Tiled's x is the scene's x; Tiled's y grows downwards, so it becomes the
// scene's -z (up in Tiled is up in the game). The scene's y is depth: the
// camera looks along +y from y = -700, so negative y is towards the player
// and positive y away. The play plane is y = 0.
//
//  - polygons (and rectangles not named END...) are closed outlines, drawn as
//    solid blocks through the plane; polylines are open outlines, drawn as
//    strips just behind the plane (so are closed outlines with the property
//    hollow, which can enclose the play area). Each object is one spline of
//    the shape its name names; a name beginning "DEATH" kills.
//  - points named VANTO, START..., MAGNET..., BHOLE..., CP... are Point
//    helpers; rectangles named END... Box helpers; circles named END...
//    Cylinder helpers and circles named SOUND... Sphere helpers. End zones,
//    sound zones, magnets and black holes also get a see-through marker
//    mesh, since the game draws no helpers.
//  - points of class "light" are lights.
//  - a backdrop far behind the plane.
// content/README.md documents every custom property and its default.
#pragma once

#include <string>
#include <vector>

#include "level/scene.h"
#include "tools/levelc/tiled_map.h"

namespace level_defaults {
// Blocks reach from y = -depth/2 to +depth/2.
constexpr float kBlockDepth = 80.0f;
// Strips start just behind the ball (radius 5) so it never cuts into them,
// and reach back to y = depth/2.
constexpr float kStripFront = 6.0f;
constexpr float kStripWidth = 8.0f;
// World units per repeat of a texture: one texel per unit for the 256-pixel
// level textures.
constexpr float kTextureScale = 256.0f;
// Marker meshes lie flat just behind the ball's plane.
constexpr float kMarkerY = 7.0f;
// Half the extent of zone helpers along y (unused by the game).
constexpr float kZoneHalfDepth = 40.0f;
// Drawn size of magnets and black holes: the game's default field radius.
constexpr float kFieldRadius = 100.0f;
constexpr float kBackdropDepth = 600.0f;
constexpr float kBackdropScale = 1024.0f;
constexpr float kLightAttenuationStart = 150.0f;
constexpr float kLightAttenuationEnd = 600.0f;
// A start point this much closer than the ball's radius to a DEATH outline
// would kill the ball in its first steps.
constexpr double kStartClearance = 10.0;
}  // namespace level_defaults

struct TCompileOptions {
    // When set, every texture a level names must be a file in this directory
    // (the game directory's Textures/).
    std::string texturesDir;
    // How many zone sounds the game's "effects/effects.m3u" lists; a SOUND
    // zone's number must be below it. -1: not known, only the number's form
    // is checked.
    int zoneSoundCount = -1;
};

struct TCompiledLevel {
    TScene scene;
    // Things that compile but look like mistakes: a level without a start
    // or an end, unknown property names, ignored tile layers.
    std::vector<std::string> warnings;
};

// Throws TLevelError for bad input and for levels that cannot be played: a
// start point inside an end zone, within reach of a DEATH outline, or walled
// in by a solid block.
TCompiledLevel CompileLevel(const TTiledMap& map, const TCompileOptions& options);

// Reads the map at `mapPath`, compiles it and writes the level file to
// `outputPath`: through a temporary file that is read back with the game's
// scene reader before it is renamed into place, so a failed run leaves no
// half-written or unreadable level. False with `error` set (naming the file,
// the layer and the object) on any failure.
bool CompileLevelFile(const std::string& mapPath, const std::string& outputPath, const TCompileOptions& options,
                      std::string& error, std::vector<std::string>& warnings);
