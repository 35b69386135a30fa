#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/playlist.h"
#include "shell/paths.h"
#include "level/scene_writer.h"
#include "headless/headless_game.h"
#include "headless/input_script.h"
#include "tests/support/run_program.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using TRun = TProgramRun;

// `prefix`: shell commands before the simulator's, such as a limit.
TRun RunSim(const std::string& arguments, const std::string& prefix = {}) {
    return RunProgram(prefix + std::string(VANTO_SIM_PATH) + " " + arguments);
}

// Two levels: in the first the ball hangs under a ceiling above an end zone,
// the second is a plain room.
void WriteGame(const TTempDir& dir) {
    std::filesystem::create_directories(dir.Path() / "Levels");
    TScene first;
    first.helpers.push_back(fixtures::Helper("VANTO", std::make_unique<Point>(TVec3f{0, 0, 0})));
    first.helpers.push_back(fixtures::Helper("END", std::make_unique<Box>(TVec3f{-100, 0, -400}, TVec3f{100, 0, -300})));
    first.shapes.push_back(fixtures::Shape("ceiling", {fixtures::Spline({{-500, 0, 200}, {500, 0, 200}})}));
    TScene second;
    second.helpers.push_back(fixtures::Helper("VANTO", std::make_unique<Point>(TVec3f{0, 0, 0})));
    ASSERT_TRUE(SaveScene(first, dir.File("Levels/a.DME")));
    ASSERT_TRUE(SaveScene(second, dir.File("Levels/b.DME")));
    ASSERT_TRUE(WritePlaylist(dir.File("Levels/levels.m3u"), {{"Levels\\a.DME", "a", 0}, {"Levels\\b.DME", "b", 0}}));
}

}  // namespace

TEST(InputScript, AimPutsTheCursorOnAWorldPoint) {
    TTempDir dir;
    WriteGame(dir);
    TScopedCurrentDir inside(dir.Path());
    TInputScript script;
    std::string error;
    // Lock (Space) held keeps the aim point off the camera's movement.
    ASSERT_TRUE(ParseInputScript("frame 28\nframe mouse:40,40\nframe +57 aim:300,-120\nframe aim:-2000,900\n", script,
                                 error))
        << error;
    THeadlessGame run{TSettingsFile(SettingsPath())};
    run.NewGame();
    for (size_t i = 0; i < 3; ++i) run.Frame(script.frames[i]);
    EXPECT_NEAR(run.Game().aimPoint.x, 300.0f, 0.5f);
    EXPECT_NEAR(run.Game().aimPoint.y, -120.0f, 0.5f);
    // Beyond the screen the cursor stops at its edge, as the mouse would.
    run.Frame(script.frames[3]);
    EXPECT_EQ(run.Game().cursorOffset.x, -TGame::kCursorRangeX);
    EXPECT_EQ(run.Game().cursorOffset.y, TGame::kCursorRangeY);
}

TEST(VantoSim, SameScriptSameBytesAndReachesTheNextLevel) {
    TTempDir dir;
    WriteGame(dir);
    // Start, wait, let go and fall into the end zone.
    const std::string script = dir.Write("run.txt",
                                         "frame 28\n"
                                         "frames 10\n"
                                         "frame click:right\n"
                                         "frames 200\n");
    const std::string arguments = "--game " + dir.Path().string() + " --every 10 --until-level 1 " + script;
    const TRun first = RunSim(arguments);
    const TRun second = RunSim(arguments);
    const TRun scanned = RunSim("--scan " + arguments);
    EXPECT_EQ(first.output, second.output);
    EXPECT_EQ(first.output, scanned.output);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("level 1 loaded"), std::string::npos) << first.output;
}

TEST(VantoSim, ChecksTheEndZoneTheLevelWasLeftThrough) {
    TTempDir dir;
    WriteGame(dir);
    const std::string script = dir.Write("run.txt", "frame 28\nframes 10\nframe click:right\nframes 200\n");
    // The first level's only end zone is a plain END, id -1.
    const TRun other = RunSim("--game " + dir.Path().string() + " --until-level 1 --expect-end 2 " + script);
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_NE(other.output.find("through END-1, not END2"), std::string::npos) << other.output;
}

TEST(VantoSim, ReportsAnUnloadableLevel) {
    TTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Levels");
    dir.Write("Levels/levels.m3u", "#EXTM3U\r\n#EXTINF:0,x\r\nLevels\\missing.DME\r\n");
    const std::string script = dir.Write("run.txt", "frame 28\n");
    const TRun run = RunSim("--game " + dir.Path().string() + " " + script);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("Levels/missing.DME"), std::string::npos) << run.output;
}

TEST(VantoSim, StartsAtAChosenLevelOfTheList) {
    TTempDir dir;
    WriteGame(dir);
    const std::string script = dir.Write("run.txt", "frame 28\nframes 5\n");
    // The second level is a plain room: the ball starts there at (0, 0).
    const TRun second = RunSim("--game " + dir.Path().string() + " --level 1 " + script);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find(" level 1 playing"), std::string::npos) << second.output;

    const TRun beyond = RunSim("--game " + dir.Path().string() + " --level 2 " + script);
    EXPECT_EQ(beyond.exitCode, 2);
    EXPECT_NE(beyond.output.find("only 2 levels"), std::string::npos) << beyond.output;
}

namespace {

// The world after every tick of a script played at `framesPerSecond` (0: one
// frame per script frame), up to the script's last tick.
std::vector<std::string> TickStates(const TInputScript& script, int framesPerSecond, int catchUp) {
    std::vector<std::string> states;
    THeadlessGame run{TSettingsFile(SettingsPath())};
    run.SetFrameRate(framesPerSecond);
    run.SetCatchUp(catchUp);
    run.SetTickObserver([&](int64_t tick) {
        if (tick <= static_cast<int64_t>(script.frames.size())) states.push_back(run.DescribeTick(tick, true));
    });
    run.NewGame();
    for (const TScriptFrame& frame : script.frames) run.Frame(frame);
    run.FinishScript();
    return states;
}

// Start, swing, aim with the mouse, shoot, reel in, let go.
const char* const kEveryKindOfInput =
    "frame 28\n"
    "frames 20 +32\n"
    "frames 3 -32 mouse:40,-150\n"
    "frame click:left\n"
    "frames 7 +17\n"
    "frames 5 -17 +30\n"
    "frame -30 click:right\n"
    "frames 60\n";

}  // namespace

TEST(VantoSim, WithCatchUpEveryFrameRateStepsTheSameTicks) {
    TTempDir dir;
    WriteGame(dir);
    TScopedCurrentDir inside(dir.Path());
    TInputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript(kEveryKindOfInput, script, error)) << error;
    const std::vector<std::string> reference = TickStates(script, 0, 8);
    ASSERT_EQ(reference.size(), script.frames.size());
    for (int fps : {30, 60, 64, 144, 240}) {
        SCOPED_TRACE(fps);
        const std::vector<std::string> states = TickStates(script, fps, 8);
        ASSERT_EQ(states.size(), reference.size());
        for (size_t i = 0; i < states.size(); ++i) ASSERT_EQ(states[i], reference[i]) << "tick " << i + 1;
    }
    // Stepping once per frame instead, 30 frames a second step half the ticks.
    EXPECT_LT(TickStates(script, 30, 1).size(), reference.size() * 6 / 10);
}

// The campaign's first solution on the shipped game directory, through the
// simulator's own options: the states per tick match at 30, 60 and 144 fps.
TEST(VantoSim, TheFirstSolutionIsTheSameTickByTickAtThreeFrameRates) {
    const std::filesystem::path game(VANTO_GAME_DIR);
    const std::filesystem::path solution = std::filesystem::path(VANTO_SOURCE_DIR) / "content/solutions/01_first_swing.txt";
    if (!std::filesystem::exists(game / "Levels/levels.m3u") || !std::filesystem::exists(solution)) {
        GTEST_SKIP() << "no campaign in " << game;
    }
    const auto ticks = [&](int fps) {
        const TRun run = RunSim("--game " + game.string() + " --ticks --exact --fps " + std::to_string(fps) + " " +
                                solution.string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // Tick lines only, up to the last tick all three rates reach.
        std::vector<std::string> lines;
        std::istringstream text(run.output);
        for (std::string line; std::getline(text, line);) {
            if (line.rfind("tick ", 0) == 0) lines.push_back(line);
        }
        return lines;
    };
    std::vector<std::string> at30 = ticks(30);
    std::vector<std::string> at60 = ticks(60);
    std::vector<std::string> at144 = ticks(144);
    const size_t common = std::min({at30.size(), at60.size(), at144.size()});
    ASSERT_GT(common, 200u);
    at30.resize(common);
    at60.resize(common);
    at144.resize(common);
    EXPECT_EQ(at30, at144);
    EXPECT_EQ(at60, at144);
    EXPECT_NE(at144.front().find("0x"), std::string::npos);  // exact numbers
}

// Each entry's level starts in its own end zone, so loading one loads the
// next: 80,000 of them end in a message, with a small stack and soon.
TEST(VantoSim, AnEndlessChainOfSelfEndingLevelsEndsInAMessage) {
    TTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Levels");
    TScene scene;
    scene.helpers.push_back(fixtures::Helper("VANTO", std::make_unique<Point>(TVec3f{0, 0, 0})));
    scene.helpers.push_back(fixtures::Helper("END", std::make_unique<Box>(TVec3f{-50, 0, -50}, TVec3f{50, 0, 50})));
    ASSERT_TRUE(SaveScene(scene, dir.File("Levels/self.DME")));
    std::vector<TPlaylistEntry> entries(80000, TPlaylistEntry{"Levels/self.DME", "self", 0});
    ASSERT_TRUE(WritePlaylist(dir.File("Levels/levels.m3u"), entries));
    const std::string script = dir.Write("run.txt", "frame 28\n");
    const TRun run = RunSim("--game " + dir.Path().string() + " " + script, "ulimit -s 256; ");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("starts inside its own end zone"), std::string::npos) << run.output;
}

// --record saves the run that reached an end zone and exits 0; a save that
// fails (no such folder, a device where the file goes) says so and exits 1,
// and settings no run can be held with are named on the way.
TEST(VantoSim, RecordFailsLoudlyWhenTheRunIsNotSaved) {
    TTempDir dir;
    WriteGame(dir);
    dir.Write("settings.ini", "[Physics]\nmax_length=1e30\n");
    const std::string script = dir.Write("run.txt", "frame 28\nframes 10\nframe click:right\nframes 200\n");
    // Runs held to this game's own physics, not the shipped ones.
    const std::string rules = " --rules " + dir.File("settings.ini") + " ";
    const std::string game = "--game " + dir.Path().string() + rules + " --until-level 1 ";

    const TRun saved = RunSim(game + "--record " + dir.File("r.replay") + " " + script);
    EXPECT_EQ(saved.exitCode, 0) << saved.output;
    EXPECT_NE(saved.output.find("[Physics] max_length=1e30 (uses 350.0)"), std::string::npos) << saved.output;
    const TRun replayed = RunSim("--game " + dir.Path().string() + rules + " --replay " + dir.File("r.replay"));
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    // Held to the shipped physics, the same run proves nothing, and says why.
    const TRun shipped = RunSim("--game " + dir.Path().string() + " --replay " + dir.File("r.replay"));
    EXPECT_EQ(shipped.exitCode, 1) << shipped.output;
    EXPECT_NE(shipped.output.find("played with other physics than the game's: rope_push 10.25 (the game's 0.152)"),
              std::string::npos)
        << shipped.output;

    const TRun noFolder = RunSim(game + "--record " + dir.File("no/such/r.replay") + " " + script);
    EXPECT_EQ(noFolder.exitCode, 1) << noFolder.output;
    EXPECT_NE(noFolder.output.find("cannot be written"), std::string::npos) << noFolder.output;
#ifndef _WIN32
    std::filesystem::create_symlink("/dev/null", dir.File("device.replay"));
    const TRun device = RunSim(game + "--record " + dir.File("device.replay") + " " + script);
    EXPECT_EQ(device.exitCode, 1) << device.output;
    EXPECT_NE(device.output.find("not a regular file"), std::string::npos) << device.output;
#endif
}

// With catch-up on, a run's time is its ticks: the same run recorded at 30,
// 60 and 144 frames a second is kept with the same time, its ticks times
// 1/64 s, while the game clock's reading of it differs with the frame rate;
// and the replay proves that time.
TEST(VantoSim, TheSameTicksKeepTheSameTimeAtAnyFrameRate) {
    TTempDir dir;
    WriteGame(dir);
    dir.Write("settings.ini", "[Physics]\ncatch_up=8\n");
    const std::string script = dir.Write("run.txt", "frame 28\nframes 10\nframe click:right\nframes 200\n");
    std::set<std::string> times;
    std::set<std::string> clocks;
    for (const int fps : {30, 60, 144}) {
        const std::string replay = dir.File("r" + std::to_string(fps) + ".replay");
        const std::string rules = " --rules " + dir.File("settings.ini");
        const TRun run = RunSim("--game " + dir.Path().string() + rules + " --until-level 1 --fps " +
                                std::to_string(fps) + " --record " + replay + " " + script);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const size_t at = run.output.find("record: ");
        ASSERT_NE(at, std::string::npos) << run.output;
        const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
        char time[32] = {};
        double seconds = 0.0, clock = 0.0;
        long long ticks = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + line.find(": time ") + 7, "%31s (%lf s, by the clock %lf s), %*d collisions, %lld ticks",
                              time, &seconds, &clock, &ticks),
                  4)
            << line;
        EXPECT_EQ(seconds, ticks / 64.0) << line;
        times.insert(time);
        clocks.insert(std::to_string(clock));
        const TRun proved = RunSim("--game " + dir.Path().string() + rules + " --replay " + replay);
        EXPECT_EQ(proved.exitCode, 0) << proved.output;
        EXPECT_NE(proved.output.find(std::string("yes, time ") + time), std::string::npos) << proved.output;
    }
    EXPECT_EQ(times.size(), 1u);
    EXPECT_GT(clocks.size(), 1u) << "the game clock should read the frames' time";
}
