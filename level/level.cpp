/*
 * Holds what a loaded level adds to its scene: start points, end zones and sound zones. Load fills
 * the scene and its index and empties the lists, then PlaceMarkers refills them from the helpers'
 * names. During play the ball's position is tested against the zones, which records the exit taken
 * and posts sound events. The recorded exit later chooses the start point.
 */
#include "level/level.h"

#include <algorithm>
#include <limits>

namespace {

bool BeginsWith(std::string_view name, std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; }

// A bare "START" or "END" marks the default start and an end zone without id.
std::string_view IdTextAfter(std::string_view name, std::string_view prefix) {
    return name.size() == prefix.size() ? std::string_view("-1") : name.substr(prefix.size());
}

// Closeness to a sound zone's centre in percent: 100 at the centre, 0 at the rim.
int32_t Closeness(double distance, float radius) {
    // The cast drops the fraction: distance 1 in radius 3 gives 66. The caller passes a distance
    // below the radius, so the divisor is above zero.
    return static_cast<int32_t>(100.0f * (1.0f - static_cast<float>(distance) / radius));
}

}  // namespace

// Skips leading white space, takes an optional sign and stops at the first non-digit: "-12x" gives
// -12, and text without digits gives 0.
int32_t LeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capping at 2147483648 on each step keeps the product inside 64 bits however many digits
        // follow. Negated, the cap is exactly the lowest int32; positive, the clamp below makes it
        // 2147483647.
        value = std::min(value * 10 + (text[i] - '0'), kLimit);
    }
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t TLevel::Load(const std::string& path) {
    // Cleared before the scene changes, so a failed load leaves no index built over the earlier
    // scene.
    index.Clear();
    const int32_t result = scene.Load(path);
    if (result != kSceneLoaded) return result;
    index.Build(scene);
    endZones.clear();
    startPoints.clear();
    // Zones of an earlier scene would post events for sounds that are gone.
    soundZones.clear();
    soundSlotCount = 0;
    return kSceneLoaded;
}

void TLevel::Clear() {
    scene.Clear();
    index.Clear();
    soundZones.clear();
    endZones.clear();
    startPoints.clear();
    soundSlotCount = 0;
}

// Appends to the lists, so it runs once after a Load; a second run would add the same markers
// again.
void TLevel::PlaceMarkers(const TPhysicsSettings& physics, IForceFieldTarget& fields, IZoneSoundTarget& sounds) {
    for (const THelperRecord& helper : scene.helpers) {
        if (!helper.shape) continue;
        const std::string_view name = helper.name;
        const TVec3f position = helper.shape->Position();
        const TVec2f planePoint(position.x, position.z);

        if (BeginsWith(name, "START")) {
            AddStartPoint(position, IdTextAfter(name, "START"));
        } else if (name == "VANTO") {
            AddStartPoint(position, "-1");
        } else if (BeginsWith(name, "SOUND")) {
            // Only a sphere has the radius a zone needs.
            if (helper.kindCode != kHelperSphere) continue;
            const auto& sphere = static_cast<const Sphere&>(*helper.shape);
            const TZoneSoundRequest request =
                AddSoundZone(LeadingInt(name.substr(5)), sphere.centre.x, sphere.centre.z, sphere.radius);
            sounds.AddZoneSound(request.slot, request.number);
        } else if (BeginsWith(name, "MAGNET")) {
            fields.AddField(helper.name, planePoint, 1, physics.magnetMaxForce, physics.magnetRadius, kFieldRadial);
        } else if (BeginsWith(name, "BHOLE")) {
            fields.AddField(helper.name, planePoint, 0, physics.bhMaxForce, physics.bhRadius, kFieldRadial);
        } else if (BeginsWith(name, "CP")) {
            // Checkpoints are drawn by the level's art only.
        } else if (BeginsWith(name, "END")) {
            if (helper.kindCode == kHelperBox) {
                AddEndZone(static_cast<const Box&>(*helper.shape), IdTextAfter(name, "END"));
            } else if (helper.kindCode == kHelperCylinder) {
                AddEndZone(static_cast<const Cylinder&>(*helper.shape), IdTextAfter(name, "END"));
            }
        }
    }
}

void TLevel::AddStartPoint(const TVec3f& position, std::string_view idText) {
    startPoints.push_back({LeadingInt(idText), TVec2(position)});
}

void TLevel::AddEndZone(const Box& box, std::string_view idText) {
    TEndZone zone;
    // Points at the scene's own shape instead of copying it, so the zone must not outlive that
    // helper.
    zone.box = &box;
    zone.id = LeadingInt(idText);
    zone.kind = kHelperBox;
    endZones.push_back(zone);
}

void TLevel::AddEndZone(const Cylinder& cylinder, std::string_view idText) {
    TEndZone zone;
    zone.cylinder = &cylinder;
    zone.id = LeadingInt(idText);
    zone.kind = kHelperCylinder;
    endZones.push_back(zone);
}

TZoneSoundRequest TLevel::AddSoundZone(int32_t number, float x, float z, float radius) {
    TZoneSoundRequest request;
    request.number = number;
    int32_t slot = -1;
    // Zones with the same number share a slot. After a load, numbers 4, 7, 4 get slots 0, 1, 0,
    // and the third request keeps its default slot because no new one was made.
    for (const TSoundZone& zone : soundZones) {
        if (zone.number == number) {
            slot = zone.slot;
            break;
        }
    }
    if (slot < 0) {
        slot = soundSlotCount++;
        request.slot = slot;
    }
    soundZones.push_back({slot, number, TVec2f(x, z), radius, false});
    return request;
}

const TStartPoint* TLevel::DefaultStartPoint() const {
    const TStartPoint* best = nullptr;
    for (const TStartPoint& start : startPoints) {
        // Ids at or above the limit are left out here but can still be matched by an exit. On
        // equal ids the earlier point stays.
        if (start.id < kMaxDefaultStartId && (best == nullptr || start.id < best->id)) best = &start;
    }
    return best;
}

const TStartPoint* TLevel::StartPointInUse() const {
    // Load and Clear leave lastEndId alone, so an exit carries into the next level: END3 leads to
    // START3 if there is one. A bare END has id -1 and so leads to the default start.
    if (lastEndId >= 0) {
        for (const TStartPoint& start : startPoints) {
            if (start.id == lastEndId) return &start;
        }
    }
    return DefaultStartPoint();
}

TVec2 TLevel::GetStartPosition() const {
    const TStartPoint* start = StartPointInUse();
    return start != nullptr ? start->position : TVec2();
}

bool TLevel::TestEndZones(const TVec2& ballPosition, double ballRadius) {
    // Where zones overlap, the first in the list wins and gives its id.
    for (const TEndZone& zone : endZones) {
        bool inside = false;
        if (zone.kind == kHelperCylinder) {
            const Cylinder& cylinder = *zone.cylinder;
            const TVec2 centre(cylinder.endCentre);
            // Strict: the ball must lie wholly within the circle.
            inside = Distance(centre, ballPosition) + ballRadius < cylinder.radius;
        } else if (zone.kind == kHelperBox) {
            const Circle ball(static_cast<float>(ballPosition.x), static_cast<float>(ballPosition.y),
                              static_cast<float>(ballRadius));
            inside = CircleOverlapsBox(ball.x, ball.y, ball.radius, zone.box->a, zone.box->b);
        }
        if (inside) {
            lastEndId = zone.id;
            return true;
        }
    }
    return false;
}

void TLevel::UpdateSoundZones(const TVec2& ballPosition, TEventQueue& events) {
    for (TSoundZone& zone : soundZones) {
        const double distance = Distance(TVec2(zone.centre), ballPosition);
        const bool within = distance < zone.radius;
        if (!within && !zone.inside) continue;

        TGameEvent event;
        event.slot = zone.slot;
        if (within) {
            event.kind = zone.inside ? kEventZoneInside : kEventZoneEntered;
            event.volume = Closeness(distance, zone.radius);
        } else {
            event.kind = kEventZoneLeft;
        }
        // Updated after the event kind is chosen, since that choice needs the previous call's
        // value.
        zone.inside = within;
        events.Post(event);
    }
}

void TLevel::ResetSoundZones() {
    // No left events are posted here. A ball still within a zone counts as entering it again on
    // the next update.
    for (TSoundZone& zone : soundZones) zone.inside = false;
}
