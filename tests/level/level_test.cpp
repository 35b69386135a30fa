/*
 * Checks how the helpers of a scene become what a level plays with: start points, end zones, force
 * fields and sound zones. The fixture tests fill the level's scene, run PlaceMarkers, and compare
 * the level's lists with the calls kept by two recording targets; the others drive the level
 * directly. One value ties levels together: TestEndZones sets lastEndId and GetStartPosition reads
 * it, so neither Load nor Clear may reset it.
 */
#include "level/level.h"

#include <gtest/gtest.h>

#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace fixtures;

namespace {

// Members stand in the order of AddField's parameters, because TRecordingFields fills them by
// position; reordering them would mix up the recorded values.
struct TFieldCall {
    std::string name;
    TVec2f vector;
    uint8_t magnetFlag;
    float strength;
    float radius;
    int32_t kind;
};

class TRecordingFields final : public IForceFieldTarget {
public:
    void AddField(const std::string& name, const TVec2f& vector, uint8_t magnetFlag, float strength, float radius,
                  int32_t kind) override {
        calls.push_back({name, vector, magnetFlag, strength, radius, kind});
    }
    std::vector<TFieldCall> calls;
};

class TRecordingZoneSounds final : public IZoneSoundTarget {
public:
    void AddZoneSound(int32_t slot, int32_t number) override { calls.emplace_back(slot, number); }
    std::vector<std::pair<int32_t, int32_t>> calls;
};

// A level whose scene holds the given helpers, markers placed.
class LevelMarkers : public ::testing::Test {
protected:
    // Builds the level anew from the given helpers. Clear keeps lastEndId, so a value set earlier
    // in a test still decides the start after a second Place.
    void Place(std::vector<THelperRecord> helpers) {
        level.Clear();
        // The recorders live outside the level and level.Clear() does not reach them; uncleared,
        // they would still hold the calls of an earlier Place.
        fields.calls.clear();
        sounds.calls.clear();
        for (THelperRecord& helper : helpers) level.scene.helpers.push_back(std::move(helper));
        level.PlaceMarkers(physics, fields, sounds);
    }

    static THelperRecord PointAt(const std::string& name, float x, float z) {
        // Level positions are flat: the scene's x and z become x and y. The height of 99 appears
        // in no expected position, so a rule that read it would be noticed.
        return Helper(name, std::make_unique<Point>(TVec3f{x, 99.0f, z}));
    }

    TLevel level;
    TPhysicsSettings physics;
    TRecordingFields fields;
    TRecordingZoneSounds sounds;
};

}  // namespace

TEST(LeadingInt, ReadsAsAtoiDoes) {
    // Reading stops at the first character that is no digit, text without a leading number gives
    // 0, and a value outside int32_t ends at the nearer limit. Blanks may precede the sign but not
    // follow it: "  +7" is 7, "- 3" is 0.
    const std::pair<const char*, int32_t> cases[] = {
        {"12", 12},  {"12B", 12},          {"_A", 0},           {"-3", -3},         {"  +7", 7},
        {"", 0},     {"ER", 0},            {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"- 3", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(LeadingInt(text), value) << text;
}

TEST_F(LevelMarkers, StartPointsFollowTheLastEndZone) {
    std::vector<THelperRecord> helpers;
    helpers.push_back(PointAt("VANTO", 10, 20));
    helpers.push_back(PointAt("START2", 30, 40));
    Place(std::move(helpers));
    ASSERT_EQ(level.startPoints.size(), 2u);
    EXPECT_EQ(level.startPoints[0].id, -1);

    // Ids -1 and 2 match a start exactly. No start has id 7, so the smallest id is used instead,
    // which is VANTO's -1, and the result is (10, 20) again.
    const std::pair<int32_t, TVec2> cases[] = {{-1, {10, 20}}, {2, {30, 40}}, {7, {10, 20}}};
    for (const auto& [lastEnd, start] : cases) {
        level.lastEndId = lastEnd;
        EXPECT_EQ(level.GetStartPosition(), start) << lastEnd;
    }
}

TEST_F(LevelMarkers, DefaultStartIsTheSmallestIdBelowTheLimit) {
    std::vector<THelperRecord> helpers;
    helpers.push_back(PointAt("START5", 1, 1));
    helpers.push_back(PointAt("START100000000", 9, 9));
    helpers.push_back(PointAt("START3", 2, 2));
    helpers.push_back(PointAt("START3", 4, 4));
    Place(std::move(helpers));
    // No end zone has been reached, so the default applies: 3 is the smallest id, and of the two
    // START3 points the first one placed wins, (2, 2) and not (4, 4).
    EXPECT_EQ(level.GetStartPosition(), TVec2(2, 2));

    level.lastEndId = 100000000;  // an end id picks its start even above the limit
    EXPECT_EQ(level.GetStartPosition(), TVec2(9, 9));

    // Without any start point the position is the origin, whatever lastEndId holds.
    Place({});
    EXPECT_EQ(level.GetStartPosition(), TVec2(0, 0));
}

TEST_F(LevelMarkers, NamesPickTheirRule) {
    std::vector<THelperRecord> helpers;
    helpers.push_back(PointAt("START_A", 1, 0));
    helpers.push_back(PointAt("START12B", 2, 0));
    helpers.push_back(PointAt("START-3", 3, 0));
    helpers.push_back(PointAt("STARTER", 4, 0));
    helpers.push_back(PointAt("START", 5, 0));
    helpers.push_back(PointAt("VANTO2", 6, 0));
    helpers.push_back(PointAt("start7", 7, 0));
    helpers.push_back(PointAt("CP1", 8, 0));
    helpers.push_back(PointAt("END3", 9, 0));
    helpers.push_back(Helper("ENDX", std::make_unique<Box>(TVec3f{0, 0, 0}, TVec3f{1, 1, 1})));
    helpers.push_back(Helper("END", std::make_unique<Cylinder>(TVec3f{0, 0, 0}, 1.0f, 1.0f)));
    helpers.push_back(Helper("END4", std::make_unique<Sphere>(TVec3f{0, 0, 0}, 1.0f)));
    helpers.push_back(Helper("MAGNET_with_a_long_name", std::make_unique<Cube>(TVec3f{11, 12, 13}, 1.0f)));
    helpers.push_back(PointAt("BHOLE", 14, 15));
    helpers.push_back(Helper("SOUND2", std::make_unique<Box>(TVec3f{0, 0, 0}, TVec3f{1, 1, 1})));
    // Set before Place, since PlaceMarkers passes these values on while it runs. All four differ,
    // so a mix-up between the magnet and BHOLE pairs would show.
    physics.magnetMaxForce = -3.0f;
    physics.magnetRadius = 120.0f;
    physics.bhMaxForce = 4.0f;
    physics.bhRadius = 80.0f;
    Place(std::move(helpers));

    std::vector<int32_t> ids;
    for (const TStartPoint& start : level.startPoints) ids.push_back(start.id);
    // The id is the number leading the text after START: "_A" gives 0, "12B" gives 12, "-3" gives
    // -3. Matching respects case, so start7 contributes no 7.
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 12, -3, 0, -1}));

    // Four helpers have names beginning with END, but only the box and the cylinder become zones;
    // the point END3 and the sphere END4 are passed over.
    ASSERT_EQ(level.endZones.size(), 2u);
    EXPECT_EQ(level.endZones[0].kind, kHelperBox);
    EXPECT_EQ(level.endZones[0].id, 0);
    // The zone holds the address of the helper's own shape, not a copy, so it is valid only as
    // long as the scene keeps that helper's shape.
    EXPECT_EQ(level.endZones[0].box, level.scene.helpers[9].shape.get());
    EXPECT_EQ(level.endZones[1].kind, kHelperCylinder);
    // A bare END gets id -1, while ENDX, which has text but no number after END, gets 0.
    EXPECT_EQ(level.endZones[1].id, -1);
    EXPECT_EQ(level.endZones[1].cylinder, level.scene.helpers[10].shape.get());

    ASSERT_EQ(fields.calls.size(), 2u);
    const TFieldCall& magnet = fields.calls[0];
    EXPECT_EQ(magnet.name, "MAGNET_with_a_long_name");
    EXPECT_EQ(magnet.vector.x, 11.0f);
    EXPECT_EQ(magnet.vector.y, 13.0f);
    EXPECT_EQ(magnet.magnetFlag, 1);
    EXPECT_EQ(magnet.strength, -3.0f);
    EXPECT_EQ(magnet.radius, 120.0f);
    EXPECT_EQ(magnet.kind, kFieldRadial);
    const TFieldCall& hole = fields.calls[1];
    EXPECT_EQ(hole.vector.x, 14.0f);
    EXPECT_EQ(hole.vector.y, 15.0f);
    EXPECT_EQ(hole.magnetFlag, 0);
    EXPECT_EQ(hole.strength, 4.0f);
    EXPECT_EQ(hole.radius, 80.0f);

    // A SOUND helper that is not a sphere has no radius: no zone.
    EXPECT_TRUE(level.soundZones.empty());
    EXPECT_TRUE(sounds.calls.empty());
}

TEST_F(LevelMarkers, SoundZonesShareTheSlotOfTheirNumber) {
    std::vector<THelperRecord> helpers;
    helpers.push_back(Helper("SOUND4", std::make_unique<Sphere>(TVec3f{1, 2, 3}, 10.0f)));
    helpers.push_back(Helper("SOUND9", std::make_unique<Sphere>(TVec3f{4, 5, 6}, 20.0f)));
    helpers.push_back(Helper("SOUND4", std::make_unique<Sphere>(TVec3f{7, 8, 9}, 30.0f)));
    helpers.push_back(Helper("SOUND", std::make_unique<Sphere>(TVec3f{0, 0, 0}, 1.0f)));
    Place(std::move(helpers));

    ASSERT_EQ(level.soundZones.size(), 4u);
    std::vector<int32_t> slots;
    for (const TSoundZone& zone : level.soundZones) slots.push_back(zone.slot);
    // Slots are given out at the first appearance of a number: 4 takes slot 0, 9 takes slot 1, the
    // second 4 reuses 0, and the bare SOUND counts as number 0 and takes slot 2.
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 1, 0, 2}));
    // Each zone causes a call, but a repeated number is reported with slot -1, because its slot
    // was already announced by the first zone.
    EXPECT_EQ(sounds.calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {1, 9}, {-1, 4}, {2, 0}}));
    EXPECT_EQ(level.soundSlotCount, 3);
    EXPECT_EQ(level.soundZones[2].centre.x, 7.0f);
    EXPECT_EQ(level.soundZones[2].centre.y, 9.0f);
    EXPECT_EQ(level.soundZones[2].radius, 30.0f);
    EXPECT_TRUE(level.AddSoundZone(9, 0, 0, 1).name.empty());
}

TEST(LevelEndZones, CylinderHoldsTheWholeBallBoxOnlyATouch) {
    TLevel level;
    const Cylinder cylinder({100, 50, 0}, 10.0f, 10.0f);
    const Box box({0, 0, 0}, {10, 10, 10});
    level.AddEndZone(cylinder, "3");
    level.AddEndZone(box, "8");

    struct TCase {
        TVec2 ball;
        bool reached;
        int32_t lastEndId;
    };
    // On the plane the cylinder's centre (100, 50, 0) is (100, 0). The box includes its edge: a
    // ball of radius 5 at x = -5 reaches exactly 0, its lower x, while one at -5.5 ends at -0.5
    // and misses.
    const TCase cases[] = {
        {{104.9, 0}, true, 3},    // 4.9 + 5 < 10
        {{105.0, 0}, false, -1},  // 5.0 + 5 is not below 10
        {{100, 15}, false, -1},   // grazes the cylinder's circle from outside
        {{-5, 5}, true, 8},       // grazes the box's edge
        {{-5.5, 5}, false, -1},
    };
    for (const TCase& c : cases) {
        // A miss leaves lastEndId as it was, so without this reset the id of an earlier hit would
        // carry over into the next case.
        level.lastEndId = -1;
        EXPECT_EQ(level.TestEndZones(c.ball, 5.0), c.reached) << c.ball.x << "," << c.ball.y;
        EXPECT_EQ(level.lastEndId, c.lastEndId);
    }
}

TEST(LevelSoundZones, EnterInsideLeave) {
    TLevel level;
    level.AddSoundZone(0, 0, 0, 10);
    level.AddSoundZone(1, 100, 0, 10);
    TEventQueue events;
    std::vector<TGameEvent> posted;
    for (double x = -12; x <= 12; x += 2.5) {
        // The queue is emptied after every step because TakeNewest hands out the latest event
        // first; emptying it once after the loop would reverse the order.
        level.UpdateSoundZones({x, 0}, events);
        while (auto event = events.TakeNewest()) posted.push_back(*event);
    }
    // x = -12 outside; -9.5 enters; ... 10.5 leaves; 13 is past the loop.
    ASSERT_GE(posted.size(), 3u);
    EXPECT_EQ(posted.front().kind, kEventZoneEntered);
    EXPECT_EQ(posted.front().volume, 5);  // trunc(100 * (1 - 9.5 / 10))
    EXPECT_EQ(posted.back().kind, kEventZoneLeft);
    EXPECT_EQ(posted.back().slot, 0);
    int peak = 0;
    for (size_t i = 1; i + 1 < posted.size(); ++i) {
        EXPECT_EQ(posted[i].kind, kEventZoneInside);
        peak = std::max(peak, posted[i].volume);
    }
    // One event for each step from -9.5 to 10.5: an entry, seven inside from -7 to 8, and a leave.
    EXPECT_EQ(posted.size(), 9u);
    EXPECT_EQ(peak, 95);  // x = 0.5

    // Resting inside posts every update; a reset makes the next one an entry.
    level.UpdateSoundZones({100, 0}, events);
    level.UpdateSoundZones({100, 0}, events);
    ASSERT_EQ(events.Count(), 2u);
    EXPECT_EQ(events.Pending()[0], (TGameEvent{kEventZoneEntered, 0, 1, 100}));
    EXPECT_EQ(events.Pending()[1], (TGameEvent{kEventZoneInside, 0, 1, 100}));
    // Without the reset, moving from 100 to 102.5 would remain within the same zone and post
    // kEventZoneInside. The volume then is 100 * (1 - 2.5 / 10) = 75.
    level.ResetSoundZones();
    level.UpdateSoundZones({102.5, 0}, events);
    EXPECT_EQ(events.Pending()[2], (TGameEvent{kEventZoneEntered, 0, 1, 75}));
}

TEST(LevelLoad, LoadsScenesAndKeepsTheLastEndId) {
    TTempDir dir;
    TScene source;
    FillSampleScene(source);
    const std::string path = dir.Write("one.dme", Encode(source));

    TLevel level;
    level.lastEndId = 2;
    level.AddStartPoint({1, 2, 3}, "1");
    // A file that cannot be opened leaves the level untouched, so the start point added above
    // survives.
    EXPECT_EQ(level.Load(dir.File("missing.dme")), kSceneCannotOpen);
    EXPECT_EQ(level.startPoints.size(), 1u);

    ASSERT_EQ(level.Load(path), kSceneLoaded);
    // A successful load drops the old markers but places no new ones; that takes a separate
    // PlaceMarkers call, made below.
    EXPECT_TRUE(level.startPoints.empty());
    EXPECT_EQ(level.lastEndId, 2);

    TPhysicsSettings physics;
    TRecordingFields fields;
    TRecordingZoneSounds sounds;
    level.PlaceMarkers(physics, fields, sounds);
    EXPECT_EQ(level.GetStartPosition(), TVec2(10, 20));
    EXPECT_EQ(level.endZones.size(), 2u);
    EXPECT_EQ(sounds.calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}}));
    EXPECT_TRUE(level.TestEndZones({2, 2}, 1.0));
    EXPECT_EQ(level.lastEndId, 1);

    level.Clear();
    EXPECT_TRUE(level.scene.helpers.empty());
    EXPECT_TRUE(level.endZones.empty() && level.startPoints.empty() && level.soundZones.empty());
    EXPECT_EQ(level.soundSlotCount, 0);
    EXPECT_EQ(level.lastEndId, 1);
}
