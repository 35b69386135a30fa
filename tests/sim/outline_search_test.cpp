// The physics step finds the level's outlines through the level index; the
// full scan is the reference. Random levels and random play through both
// must give the same events and bit-identical states after every step, and
// so must every campaign solution script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/playlist.h"
#include "level/level.h"
#include "level/scene_writer.h"
#include "sim/physics_world.h"
#include "tests/support/outline_search_replay.h"
#include "tests/support/random_level.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using outline_search::BodyDifference;
using outline_search::EventsText;
using random_level::TRandom;

// A ball and its rope in a physics world over a shared level.
struct TWorld {
    // The search mode is the one thing in which two worlds over the same level differ, so a
    // difference in play points to how outlines are found. ball.rope points at the sibling member,
    // so a copied TWorld would still refer to the original's rope.
    TWorld(const TLevel& level, TPhysicsWorld::TOutlineSearch search) {
        ball.rope = &rope;
        world.SetBall(&ball);
        world.SetLevel(&level);
        world.SetEvents(&events);
        world.SetOutlineSearch(search);
        world.AddField("gravity", {0, 1}, 0, -0.689f, 0, kFieldUniform);
        world.AddField("MAGNET1", {150, -100}, 1, -2.0f, 100.0f, kFieldRadial);
        world.AddField("BHOLE1", {-200, 120}, 0, -2.0f, 100.0f, kFieldRadial);
    }

    TPlayer ball;
    TRope rope;
    TEventQueue events;
    TPhysicsWorld world;
};

// What the random play met, to be sure the comparison covered it.
struct TTally {
    int steps = 0;
    int attaches = 0;
    int ballHits = 0;
    int hookDeaths = 0;
    int ballDeaths = 0;
    int wraps = 0;
    int unwraps = 0;
    int flightWraps = 0;
};

// Plays the same random input into both worlds for `steps` steps, handling
// events as the game world does; stops at the first difference.
std::string PlayBoth(TRandom& random, double extent, TWorld& indexed, TWorld& scanned, int steps, TTally& tally) {
    // Random values are drawn once, outside `each`, and then handed to both worlds; a draw inside
    // the lambda would give the two worlds different input and report a false difference.
    TWorld* worlds[] = {&indexed, &scanned};
    auto each = [&](auto&& act) {
        for (TWorld* w : worlds) act(*w);
    };
    // Both balls restart at rest from one drawn point. The position has to be set before
    // LaunchInitialRope, which looks for an outline above the ball.
    auto respawn = [&] {
        const TVec2 start(random.Uniform(-extent, extent), random.Uniform(-extent, extent));
        each([&](TWorld& w) {
            w.ball.position = start;
            w.ball.velocity = {};
            w.rope.Release();
            w.world.LaunchInitialRope();
        });
    };
    respawn();
    for (int step = 0; step < steps; ++step) {
        // Decisions read the indexed world alone, which is enough because the two matched bit for
        // bit when the previous step ended. The reference follows the rope through the step, hence
        // the copies taken just before Step.
        const TRope& rope = indexed.rope;
        const bool free = !rope.flying && !rope.attached;
        if (random.Chance(free ? 0.1 : 0.01)) {
            const double bearing = random.Chance(0.1) ? 0.0 : random.Uniform(0, 6.283);
            each([&](TWorld& w) { w.rope.Shoot(w.ball.velocity, w.ball.position, bearing); });
        }
        if (random.Chance(0.3)) {
            const int swing = random.Chance(0.5) ? -1 : 1;
            each([&](TWorld& w) { w.ball.swingRequest = swing; });
        }
        if (random.Chance(0.1)) {
            const int direction = random.Chance(0.6) ? -1 : 1;
            each([&](TWorld& w) { w.rope.Reel(direction, 1.0 / 64); });
        }
        if (random.Chance(0.002)) each([&](TWorld& w) { w.rope.Release(); });
        if (random.Chance(0.002)) {
            const TVec2 kick(random.Uniform(-60, 60), random.Uniform(-60, 60));
            each([&](TWorld& w) { w.ball.velocity += kick; });
        }

        const size_t bendsBefore = rope.bends.size();
        const bool flyingBefore = rope.flying;
        each([&](TWorld& w) { w.world.Step(); });
        ++tally.steps;

        const std::string eventsA = EventsText(indexed.events.Pending());
        const std::string eventsB = EventsText(scanned.events.Pending());
        if (eventsA != eventsB) return "step " + std::to_string(step) + ": events " + eventsA + "against " + eventsB;
        bool dead = false;
        for (const TGameEvent& event : indexed.events.Pending()) {
            tally.attaches += event.kind == kEventPlaySample && event.sample == 2;
            tally.ballHits += event.kind == kEventBallCollision;
            tally.hookDeaths += event.kind == kEventHookDeath;
            tally.ballDeaths += event.kind == kEventBallDeath;
            if (event.kind == kEventHookDeath) each([&](TWorld& w) { w.rope.Release(); });
            // Death is only noted here; respawning at once would overwrite the state of the fatal
            // step before BodyDifference has compared it.
            dead |= event.kind == kEventBallDeath;
        }
        // Events left in the queues would be compared and tallied a second time after the next
        // step.
        each([&](TWorld& w) { w.events.Clear(); });
        if (rope.bends.size() > bendsBefore) (flyingBefore ? tally.flightWraps : tally.wraps) += 1;
        // A hook death has already released the rope in the loop above, so `attached` keeps that
        // loss of bends from passing for an unwrap.
        if (rope.bends.size() < bendsBefore && rope.attached) ++tally.unwraps;

        const std::string difference = BodyDifference(indexed.ball, indexed.rope, scanned.ball, scanned.rope);
        if (!difference.empty()) return "step " + std::to_string(step) + ": " + difference;

        const TVec2& p = indexed.ball.position;
        // Adding the coordinates tests both at once: NaN or infinity in either makes the sum
        // non-finite. The bound is three times the extent, so with an extent of 600 the ball
        // starts anew beyond 1800.
        if (dead || !std::isfinite(p.x + p.y) || std::fabs(p.x) > 3 * extent || std::fabs(p.y) > 3 * extent) {
            respawn();
        }
    }
    return "";
}

}  // namespace

TEST(OutlineSearch, RandomLevelsAndPlayMatchTheScanBitForBit) {
    TTally tally;
    // Seeds 3, 6, 9 and 12 use extent 250 instead of 600, while the requested shape count grows
    // from 29 at seed 1 to 81 at seed 14; seed 12 thus packs 73 into the small extent. One tally
    // runs through all 14 seeds, 35,000 steps when nothing differs.
    for (uint64_t seed = 1; seed <= 14; ++seed) {
        TRandom random(seed * 7919);
        const double extent = seed % 3 == 0 ? 250 : 600;
        TLevel level;
        random_level::AddRandomShapes(level.scene, random, static_cast<int>(25 + seed * 4), extent);
        // The index must be built once all shapes are in the scene, or the two searches would work
        // from different outlines.
        level.index.Build(level.scene);
        TWorld indexed(level, TPhysicsWorld::TOutlineSearch::kIndex);
        TWorld scanned(level, TPhysicsWorld::TOutlineSearch::kScan);
        const std::string difference = PlayBoth(random, extent, indexed, scanned, 2500, tally);
        ASSERT_EQ(difference, "") << "seed " << seed;
    }
    // The comparison covered what the index is used for.
    EXPECT_GT(tally.attaches, 200);
    EXPECT_GT(tally.ballHits, 1000);
    EXPECT_GT(tally.hookDeaths, 10);
    EXPECT_GT(tally.ballDeaths, 10);
    EXPECT_GT(tally.wraps, 100);
    EXPECT_GT(tally.unwraps, 20);
    EXPECT_GT(tally.flightWraps, 10);
}

TEST(OutlineSearch, HeadlessGamesMatchTheScanFrameByFrame) {
    // A game directory of three random levels, each with a start, an end
    // zone and the outlines; no settings file, so the built-in defaults.
    TTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Levels");
    std::vector<TPlaylistEntry> entries;
    // One generator with a fixed seed makes the levels and then the script, so a change in the
    // number of draws for a level also changes the input played afterwards.
    TRandom random(2024);
    for (int i = 0; i < 3; ++i) {
        TScene scene;
        random_level::AddRandomShapes(scene, random, 80, 500);
        // A clear field around the start, and a ceiling to hang from.
        scene.shapes.erase(std::remove_if(scene.shapes.begin(), scene.shapes.end(),
                                          [](const TSceneShape& shape) {
                                              // A shape goes as soon as one segment comes within
                                              // 160 of the origin, where the start helper is put.
                                              // The query point is the origin itself, so the
                                              // length of the closest point is its distance.
                                              for (const TSceneSpline& spline : shape.splines) {
                                                  for (size_t j = 0; j < spline.points.size(); ++j) {
                                                      const TVec2 a(spline.points[j]);
                                                      // The index wraps, so the last point is joined to
                                                      // the first: three points give the segments 0-1, 1-2
                                                      // and 2-0. A spline without points never enters the
                                                      // loop, so the modulus is never taken with zero.
                                                      const TVec2 b(spline.points[(j + 1) % spline.points.size()]);
                                                      int where = 0;
                                                      if (ClosestPointOnSegment(a, b, {}, where).Length() < 160) {
                                                          return true;
                                                      }
                                                  }
                                              }
                                              return false;
                                          }),
                           scene.shapes.end());
        // The ceiling goes in after the clearing because at height 130 it lies inside the 160
        // radius and would be removed with the rest.
        scene.shapes.push_back(fixtures::Shape("ceiling", {fixtures::Spline({{-120, 0, 130}, {120, 0, 130}})}));
        scene.helpers.push_back(fixtures::Helper("VANTO", std::make_unique<Point>(TVec3f{0, 0, 0})));
        scene.helpers.push_back(
            fixtures::Helper("END", std::make_unique<Box>(TVec3f{300, -50, -450}, TVec3f{400, 50, -350})));
        const std::string name = "L" + std::to_string(i) + ".DME";
        std::string problem;
        ASSERT_TRUE(SaveScene(scene, dir.File("Levels/" + name), &problem)) << problem;
        entries.push_back({"Levels\\" + name, name, 0});
    }
    ASSERT_TRUE(WritePlaylist(dir.File("Levels/levels.m3u"), entries));

    // Random play: start, aim and shoot, swing, reel, let go; and start
    // again after every restart.
    TInputScript script;
    const int keys[] = {30, 32, 17, 31};
    for (int i = 0; i < 4000; ++i) {
        TScriptFrame frame;
        // The script is fixed beforehand and cannot react to a death, so the tap comes blindly
        // every tenth frame: after a restart at frame 23 the next one is at frame 30.
        if (i % 10 == 0) frame.taps.push_back(28);
        frame.mouseX = random.Int(-30, 30);
        frame.mouseY = random.Int(-30, 30);
        if (random.Chance(0.03)) frame.buttons[0] = 2;
        if (random.Chance(0.005)) frame.buttons[1] = 2;
        // Presses and releases are drawn separately, so a key can stay down for many frames, be
        // released while it is up, or get both in one frame.
        if (random.Chance(0.05)) frame.keysDown.push_back(keys[random.Int(0, 3)]);
        if (random.Chance(0.05)) frame.keysUp.push_back(keys[random.Int(0, 3)]);
        script.frames.push_back(frame);
    }
    const outline_search::TReplay replay = outline_search::ReplayBothWays(dir.Path().string(), script);
    EXPECT_EQ(replay.difference, "");
    // Two runs that both stopped early could also agree; the frame count rules that out.
    EXPECT_EQ(replay.frames, 4000);
    // The rope was wrapped now and then.
    EXPECT_GT(replay.bendFrames, 5);
}

// Every campaign solution script, played through the built game directory
// both ways. Until the campaign's scripts exist there is nothing to play.
TEST(OutlineSearch, CampaignSolutionsMatchTheScan) {
    const std::filesystem::path solutions = std::filesystem::path(VANTO_SOURCE_DIR) / "content" / "solutions";
    std::vector<std::filesystem::path> scripts;
    std::error_code error;
    // With an error code the iterator's constructor does not throw for a missing directory but
    // yields an empty range, so the test is skipped below.
    for (const auto& entry : std::filesystem::directory_iterator(solutions, error)) {
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.' &&
            entry.path().extension() == ".txt") {
            scripts.push_back(entry.path());
        }
    }
    if (scripts.empty()) GTEST_SKIP() << "no solution scripts in " << solutions;
    std::sort(scripts.begin(), scripts.end());
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(VANTO_GAME_DIR) / "Levels" / "levels.m3u"))
        << "the game directory " << VANTO_GAME_DIR << " has no level list";
    for (const std::filesystem::path& path : scripts) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        TInputScript script;
        std::string problem;
        ASSERT_TRUE(ParseInputScript(text.str(), script, problem)) << path << ": " << problem;
        const outline_search::TReplay replay = outline_search::ReplayBothWays(VANTO_GAME_DIR, script);
        EXPECT_EQ(replay.difference, "") << path;
        EXPECT_EQ(replay.frames, static_cast<int>(script.frames.size())) << path;
    }
}
