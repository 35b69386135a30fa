// The solution search: templates with holes, and trials judged against a goal.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/playlist.h"
#include "level/scene_writer.h"
#include "headless/input_script.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tools/solve/script_template.h"
#include "tools/solve/trial.h"

namespace {

// The ball hangs 200 under a short beam; a deadly floor lies 300 below it and
// an end zone at the right of the swing, level with the beam. The physics is
// slowed down as the shipped settings slow it.
void WriteSwingLevel(const TTempDir& dir) {
    std::filesystem::create_directories(dir.Path() / "Levels");
    dir.Write("settings.ini", "[Physics]\r\ngravity=-0.02\r\nrope_push=0.152\r\n");
    TScene level;
    level.helpers.push_back(fixtures::Helper("VANTO", std::make_unique<Point>(TVec3f{0, 0, 0})));
    level.helpers.push_back(fixtures::Helper("END", std::make_unique<Box>(TVec3f{180, 0, 150}, TVec3f{300, 0, 300})));
    level.shapes.push_back(fixtures::Shape("ceiling", {fixtures::Spline({{-40, 0, 200}, {40, 0, 200}})}));
    level.shapes.push_back(fixtures::Shape("DEATH floor", {fixtures::Spline({{-900, 0, -300}, {900, 0, -300}})}));
    TScene other;
    ASSERT_TRUE(SaveScene(level, dir.File("Levels/swing.DME")));
    ASSERT_TRUE(SaveScene(other, dir.File("Levels/other.DME")));
    ASSERT_TRUE(
        WritePlaylist(dir.File("Levels/levels.m3u"), {{"Levels/swing.DME", "swing", 0}, {"Levels/other.DME", "o", 0}}));
}

TInputScript Parse(const std::string& text) {
    TInputScript script;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, script, error)) << error;
    return script;
}

}  // namespace

TEST(ScriptTemplate, HolesBecomeParametersAndNamedHolesShareOne) {
    TScriptTemplate t;
    std::string error;
    ASSERT_TRUE(t.Parse("frames {2..6/2} +32\nframe aim:{x=-10..10/10},5\nframes {x=-10..10/10}\n", error)) << error;
    ASSERT_EQ(t.Parameters().size(), 2u);
    EXPECT_EQ(t.Parameters()[0].name, "p1");
    EXPECT_EQ(t.Parameters()[0].values, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(t.Parameters()[1].name, "x");
    EXPECT_EQ(t.Parameters()[1].values, (std::vector<int>{-10, 0, 10}));
    EXPECT_EQ(t.CombinationCount(), 9u);
    EXPECT_EQ(t.Fill({1, 2}), "frames 4 +32\nframe aim:10,5\nframes 10\n");

    TScriptTemplate plain;
    ASSERT_TRUE(plain.Parse("frame 28\n", error));
    EXPECT_EQ(plain.CombinationCount(), 1u);
    EXPECT_EQ(plain.Fill({}), "frame 28\n");
}

TEST(ScriptTemplate, RefusesEmptyRangesAndTwoRangesForOneName) {
    for (const char* bad : {"frame 28\nframes {5..2}\n", "frames {1..4/0}\n", "frames {a=1..3}\nframes {a=1..4}\n"}) {
        TScriptTemplate t;
        std::string error;
        EXPECT_FALSE(t.Parse(bad, error)) << bad;
        EXPECT_NE(error.find("line"), std::string::npos) << error;
    }
}

TEST(Trial, JudgesFinishingRestartsCollisionsAndBoxes) {
    TTempDir dir;
    WriteSwingLevel(dir);
    TScopedCurrentDir inside(dir.Path());
    TGoal finish;

    // Waiting does nothing; letting go at once drops the ball into the deadly floor.
    EXPECT_EQ(PlayTrial(Parse("frame 28\nframes 30\n"), finish).why, "script ended");
    const TTrialResult dropped = PlayTrial(Parse("frame 28\nframes 4\nframe click:right\nframes 200\n"), finish);
    EXPECT_FALSE(dropped.met);
    EXPECT_EQ(dropped.why, "restarted");

    // Held, the swing key carries the ball round into the end zone.
    const TInputScript swing = Parse("frame 28\nframes 300 +32\n");
    const TTrialResult finished = PlayTrial(swing, finish);
    EXPECT_TRUE(finished.met);
    EXPECT_TRUE(finished.finished);

    // A box on the way is met before the end; the hook must hold in its box.
    TGoal rise;
    rise.ball = TGoalBox{0, 50, 300, 400};
    const TTrialResult risen = PlayTrial(swing, rise);
    EXPECT_TRUE(risen.met);
    EXPECT_FALSE(risen.finished);
    EXPECT_LT(risen.frame, finished.frame);
    // With the hook's box elsewhere only the finish meets the goal.
    rise.hook = TGoalBox{500, 150, 600, 250};
    EXPECT_TRUE(PlayTrial(swing, rise).finished);
    rise.hook = TGoalBox{-50, 150, 50, 250};
    EXPECT_EQ(PlayTrial(swing, rise).frame, risen.frame);
}
