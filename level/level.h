// A playable level: the scene plus the markers its helper names define.
// Helpers named START.../VANTO are start points, END... boxes and cylinders
// end zones, SOUND... spheres sound zones, MAGNET.../BHOLE... force fields.
// The solid and deadly outlines are the scene's shapes, read by the
// collision query (level/collision.h) and the rope wrapping; Load files them
// into the level's index so those need not walk the whole level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "level/helpers.h"
#include "level/level_index.h"
#include "base/marker_targets.h"
#include "level/scene.h"
#include "shell/settings.h"
#include "base/game_event.h"
#include "base/vector_math.h"

// Points into the scene's helper shapes: never outlives the scene's records.
struct TEndZone {
    const Box* box = nullptr;            // kind 0
    const Cylinder* cylinder = nullptr;  // kind 3
    int32_t id = 0;
    int32_t kind = 0;  // kHelperBox or kHelperCylinder
};

struct TStartPoint {
    int32_t id = 0;
    TVec2 position;
};

struct TSoundZone {
    int32_t slot = 0;    // index of the zone's sound in the sound player
    int32_t number = 0;  // entry of the zone-sound list
    TVec2f centre;
    float radius = 0.0f;
    bool inside = false;  // the ball was inside at the latest update
};

// What the sound player must load for a new sound zone. Slot -1: the zone
// shares the sound of an earlier zone with the same number.
struct TZoneSoundRequest {
    int32_t slot = -1;
    int32_t number = 0;
    std::string name;  // always empty: the number picks the sound
};

// Start ids at or above this are never a default start.
constexpr int32_t kMaxDefaultStartId = 100000000;

// The decimal integer at the start of `text` as atoi reads it: leading white
// space, a sign, the leading digits; 0 without digits. Clamped to 32 bits.
int32_t LeadingInt(std::string_view text);

class TLevel {
public:
    TLevel() = default;
    TLevel(const TLevel&) = delete;
    TLevel& operator=(const TLevel&) = delete;

    // The scene reader's result (kSceneLoaded when the scene loaded and its
    // outlines are indexed), so that both loaders tell success alike and a
    // failure keeps its reason; the caller clears the level before loading.
    // The markers of the previous level are dropped; `lastEndId` carries over.
    int32_t Load(const std::string& path);
    void Clear();

    // Turns the scene's helpers into start points, end zones, sound zones and
    // force fields, taking the attractor strengths and radii from `physics`.
    void PlaceMarkers(const TPhysicsSettings& physics, IForceFieldTarget& fields, IZoneSoundTarget& sounds);

    void AddStartPoint(const TVec3f& position, std::string_view idText);
    void AddEndZone(const Box& box, std::string_view idText);
    void AddEndZone(const Cylinder& cylinder, std::string_view idText);
    TZoneSoundRequest AddSoundZone(int32_t number, float x, float z, float radius);

    // The start point whose id is `lastEndId`, else the one with the smallest
    // id below kMaxDefaultStartId (first wins), else (0, 0).
    TVec2 GetStartPosition() const;
    // The start point GetStartPosition takes, and the one it takes when no
    // end id picks another; null when there is none.
    const TStartPoint* StartPointInUse() const;
    const TStartPoint* DefaultStartPoint() const;

    // True, and `lastEndId` set, when the ball is wholly inside an end
    // cylinder's circle or touches an end box's x-z rectangle.
    bool TestEndZones(const TVec2& ballPosition, double ballRadius);

    // Posts zone entered (3), left (4) and inside (5) events in zone order.
    void UpdateSoundZones(const TVec2& ballPosition, TEventQueue& events);
    void ResetSoundZones();

    TScene scene;
    // The outlines of `scene` as Load found them; empty (not built) when no
    // scene is loaded. Whoever edits the shapes afterwards builds it again.
    TLevelIndex index;
    std::vector<TEndZone> endZones;
    std::vector<TStartPoint> startPoints;
    std::vector<TSoundZone> soundZones;
    int32_t soundSlotCount = 0;
    int32_t lastEndId = -1;
};
