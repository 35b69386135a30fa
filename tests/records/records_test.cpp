// The records: the best run of each level kept, proved, shown and raced.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "hud/hud_extras.h"
#include "hud/run_feedback.h"
#include "records/record_keeper.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "shell/paths.h"
#include "sim/game_clock.h"
#include "tests/support/replay_fixture.h"

namespace {

using namespace replay_fixture;

struct TRecordsFixture : TReplayFixture {
    TRecordsFixture() : keeper(dir.File("Records"), Rules()), feedback(&keeper), hudExtras(&keeper) {
        // As the program wires them.
        game.SetRecorder(&keeper.Recorder());
        game.AddObserver(&keeper);
        game.AddObserver(&feedback);
        game.AddObserver(&hudExtras);
    }
    void SetupRecords(const std::string& records = "[Records]\nkeep=1\nghost=1\n") {
        Prepare(8, DropRoom(), records);
    }
    std::string Hud(const char* start) const {
        for (const TRecordingRenderer::TText& text : renderer.texts) {
            if (text.text.rfind(start, 0) == 0) return text.text;
        }
        return {};
    }
    bool Shown(const std::string& words) const {
        for (const TRecordingRenderer::TText& text : renderer.texts) {
            if (text.text.find(words) != std::string::npos) return true;
        }
        return false;
    }

    TRecordKeeper keeper;
    TRunFeedback feedback;
    THudExtras hudExtras;
};

TEST_F(TRecordsFixture, AFasterRunReplacesTheRecordAndASlowerOneDoesNot) {
    SetupRecords();
    DropRun(20);
    const std::string file = dir.File("Records/L0.replay");
    const std::string first = TTempDir::ReadFile(file);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(keeper.LatestFinish().newRecord);
    EXPECT_LT(keeper.LatestFinish().previousBest, 0.0);
    TReplay kept;
    std::string problem;
    ASSERT_TRUE(ReadReplayFile(file, kept, problem)) << problem;
    EXPECT_EQ(kept.result.seconds, finished->seconds);
    Frames(1);
    EXPECT_TRUE(Shown("New record!"));

    DropRun(40);  // slower
    EXPECT_FALSE(keeper.LatestFinish().newRecord);
    // Times count ticks (the fixture plays with catch-up on).
    EXPECT_EQ(keeper.LatestFinish().previousBest, kept.result.runTicks / 64.0);
    EXPECT_TRUE(TTempDir::ReadFile(file) == first);

    DropRun(5);  // faster
    EXPECT_TRUE(keeper.LatestFinish().newRecord);
    EXPECT_FALSE(TTempDir::ReadFile(file) == first);
    Frames(1);
    EXPECT_TRUE(Shown("New record! (was "));
}

// A records folder that cannot be made (a file stands in its place): the
// finish says why, naming the folder, and never "New record!".
TEST_F(TRecordsFixture, ARecordThatCannotBeWrittenIsNotAnnouncedAsKept) {
    dir.Write("Records", "a file where the folder should be");
    SetupRecords();
    DropRun(20);
    EXPECT_FALSE(keeper.LatestFinish().newRecord);
    Frames(1);
    // The notice, wrapped to the window's width.
    std::string shown;
    for (const TRecordingRenderer::TText& text : renderer.texts) shown += text.text + " ";
    EXPECT_NE(shown.find("The new record could not be saved:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("cannot be made ("), std::string::npos) << shown;
    EXPECT_FALSE(Shown("New record!"));
}

// A run the game proves in memory but whose file the reader would refuse
// (its attempt began with a rope longer than any number a replay may hold)
// never replaces a good record: the player is told why, the file stays.
TEST_F(TRecordsFixture, ARunWhoseFileWouldNotReadBackNeverReplacesTheRecord) {
    SetupRecords();
    DropRun(20);
    const std::string file = dir.File("Records/L0.replay");
    const std::string kept = TTempDir::ReadFile(file);
    ASSERT_FALSE(kept.empty());

    finished.reset();
    state = gsNewGame;
    Frames(2);
    game.rope.maxLength = 1e30f;
    Tap(88);  // F12: the next attempt begins with that rope
    Frames(2);
    Tap(key_code::kEnter);
    Frames(5);  // faster than the record
    Click(1);
    for (int i = 0; i < 400 && !finished; ++i) Frames(1);
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(keeper.LatestFinish().newRecord);
    EXPECT_EQ(TTempDir::ReadFile(file), kept);
    TReplay replay;
    std::string problem;
    EXPECT_TRUE(ReadReplayFile(file, replay, problem)) << problem;
    Frames(1);
    EXPECT_TRUE(Shown("would not read back")) << feedback.Notice();
}

// A record proved once is trusted the next time its very bytes and level
// are met, without playing it again (the proof is kept by both checksums in
// Records/proved.ini); other bytes are played again.
TEST_F(TRecordsFixture, AProofIsKeptByTheFilesAndTheLevelsChecksums) {
    SetupRecords();
    DropRun(20);
    const std::string file = dir.File("Records/L0.replay");
    EXPECT_NE(dir.Read("Records/proved.ini").find("L0.replay="), std::string::npos);

    // A record that claims a time it does not take: played, it fails.
    TReplay replay;
    std::string problem;
    ASSERT_TRUE(ReadReplayFile(file, replay, problem)) << problem;
    replay.result.seconds -= 0.25;
    const std::string forged = EncodeReplay(replay);
    dir.Write("Records/L0.replay", forged);
    {
        TRecordKeeper fresh(dir.File("Records"), Rules());
        const TRecordKeeper::TRecordInfo info = fresh.Lookup("Levels\\L0.DME");
        EXPECT_FALSE(info.present);
        EXPECT_NE(info.problem.find("does not prove"), std::string::npos) << info.problem;
    }
    // Its checksums put among the proved: trusted as they are.
    TSha256Digest level{};
    ASSERT_TRUE(LevelFileDigest(dir.File("Levels/L0.DME"), level, problem)) << problem;
    dir.Write("Records/proved.ini",
              "[Proved]\r\nL0.replay=" + TSha256::Hex(TSha256::Of(forged)) + ":" + TSha256::Hex(level) + "\r\n");
    TRecordKeeper trusting(dir.File("Records"), Rules());
    EXPECT_TRUE(trusting.Lookup("Levels\\L0.DME").present);
}

// The records screen's lookups are answered at once while the records are
// read and proved on a thread of their own; each then becomes known, and a
// level entered meanwhile gets its record all the same.
TEST_F(TRecordsFixture, RecordsAreCheckedInTheBackground) {
    SetupRecords();
    DropRun(20);
    std::filesystem::remove(dir.File("Records/proved.ini"));
    TRecordKeeper fresh(dir.File("Records"), Rules());
    fresh.CheckInBackground({{"Levels\\L0.DME", -1}, {"Levels\\L1.DME", -1}});
    TRecordKeeper::TRecordInfo info = fresh.Lookup("Levels\\L0.DME");
    for (int i = 0; i < 10000 && info.checking; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        info = fresh.Lookup("Levels\\L0.DME");
    }
    EXPECT_FALSE(info.checking);
    EXPECT_TRUE(info.present);
    EXPECT_FALSE(fresh.Lookup("Levels\\L1.DME").present);

    TRecordKeeper other(dir.File("Records"), Rules());
    other.CheckInBackground({{"Levels\\L0.DME", -1}});
    other.EnterLevel("Levels\\L0.DME", -1);  // waits for it, or takes it over
    EXPECT_GT(other.BestSeconds(), 0.0);
}

TEST_F(TRecordsFixture, TheHudShowsTheRunAgainstTheRecord) {
    SetupRecords();
    Frames(2);
    EXPECT_EQ(Hud("Best:"), "Best: none yet");
    DropRun(20);
    const double best = RunTime(*finished, 8);
    state = gsNewGame;
    Frames(3);
    EXPECT_EQ(Hud("Best:"), "Best: " + TGameClock::FormatTime(best));
    EXPECT_EQ(Hud("This run:"), "This run: 0:0.000");
}

TEST_F(TRecordsFixture, WithoutTheSettingNothingIsKeptOrShown) {
    SetupRecords("");
    DropRun(20);
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Records")));
    EXPECT_EQ(Hud("Best:"), "");
    EXPECT_FALSE(Shown("New record"));
}

// A record counts only as the game gives the level: a run played with other
// physics (a stronger swing from an edited settings file) is not kept, and
// one brought in from elsewhere is not used; the notice names the setting.
TEST_F(TRecordsFixture, ARunWithOtherPhysicsIsNotARecord) {
    SetupRecords("[Records]\nkeep=1\nghost=1\n[Physics]\nrope_push=0.25\n");
    DropRun(20);
    EXPECT_FALSE(keeper.LatestFinish().newRecord);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Records/L0.replay")));
    Frames(1);
    EXPECT_EQ(feedback.Notice(), "This run is not kept as a record: it was played with other physics than the "
                                 "game's (rope_push 0.25 (the game's 0.152)).");

    // The same run kept by a recorder of its own and put in place, as a file
    // made with an edited game would be: refused, by name.
    game.SetRecorder(&watcher);
    DropRun(20);
    ASSERT_FALSE(replays.empty());
    std::string problem;
    std::filesystem::create_directories(dir.File("Records"));
    ASSERT_TRUE(WriteReplayFile(dir.File("Records/L0.replay"), replays.back(), problem)) << problem;
    TRecordKeeper fresh(dir.File("Records"), Rules());
    const TRecordKeeper::TRecordInfo info = fresh.Lookup("Levels\\L0.DME");
    EXPECT_FALSE(info.present);
    EXPECT_EQ(info.problem, "it was played with other physics than the game's: rope_push 0.25 (the game's 0.152)");
}

// A record is used only in its own place, the file of the level and start
// it was played from: copied to another level's file or another start's,
// it is named and not used there.
TEST_F(TRecordsFixture, ARecordCountsOnlyInItsOwnPlace) {
    TLevelSpec spec = DropRoom();
    spec.starts.push_back({"START2", {300, 0}});
    Prepare(8, spec, "[Records]\nkeep=1\nghost=1\n");
    DropRun(20);
    const std::string kept = dir.Read("Records/L0.replay");
    ASSERT_FALSE(kept.empty());
    dir.Write("Records/L1.replay", kept);
    dir.Write("Records/L0.start2.replay", kept);
    TRecordKeeper fresh(dir.File("Records"), Rules());
    EXPECT_TRUE(fresh.Lookup("Levels\\L0.DME").present);
    const TRecordKeeper::TRecordInfo otherLevel = fresh.Lookup("Levels\\L1.DME");
    EXPECT_FALSE(otherLevel.present);
    EXPECT_EQ(otherLevel.problem, "it is a run of \"Levels\\L0.DME\", not of this level");
    const TRecordKeeper::TRecordInfo otherStart = fresh.Lookup("Levels\\L0.DME", 2);
    EXPECT_FALSE(otherStart.present);
    EXPECT_EQ(otherStart.problem, "it is a run from the level's own start");
}

TEST_F(TRecordsFixture, ABadRecordIsNamedAndCostsNoOtherLevelItsRecord) {
    SetupRecords();
    dir.Write("Records/L0.replay", "VANTORUN\x01");
    state = gsNewGame;
    Frames(2);
    // The notice, set on as many lines as the window needs.
    EXPECT_EQ(feedback.Notice(), "The record in " + dir.File("Records/L0.replay") + " is not used: it is cut short.");
    EXPECT_TRUE(Shown("short."));
    DropRun(20);
    EXPECT_TRUE(keeper.LatestFinish().newRecord);
    EXPECT_TRUE(keeper.Lookup("Levels\\L0.DME").present);  // the run replaced the bad file
    const TRecordKeeper::TRecordInfo other = keeper.Lookup("Levels\\L1.DME");
    EXPECT_FALSE(other.present);
    EXPECT_TRUE(other.problem.empty());
}

TEST_F(TRecordsFixture, TheGhostRunsTickForTickWithThePlayer) {
    SetupRecords();
    DropRun(20);
    TReplay record;
    std::string problem;
    ASSERT_TRUE(ReadReplayFile(dir.File("Records/L0.replay"), record, problem)) << problem;
    // Where the record's ball is after each tick of its run.
    std::map<int64_t, TVec2> recorded;
    {
        TWorldCallbacks ticks;
        TReplayPlayer player(record);
        ticks.onTick = [&](int64_t) {
            if (player.Game().playing && !player.Game().Finished()) {
                recorded[player.Game().RunTicks()] = player.Game().ball.position;
            }
        };
        player.Game().AddObserver(&ticks);
        ASSERT_TRUE(player.Start());
        player.PlayToEnd();
    }
    ASSERT_GT(recorded.size(), 10u);

    finished.reset();
    state = gsNewGame;
    Frames(3);
    renderer.ghosts.clear();
    Frames(1);
    EXPECT_TRUE(renderer.ghosts.empty());  // not over the player's ball until the run starts
    Tap(key_code::kEnter);
    Frames(1);  // the key starts the run
    // The player only hangs on; the ghost drops into the end zone and is gone.
    bool moved = false;
    int shown = 0;
    for (int i = 0; i < 60; ++i) {
        renderer.ghosts.clear();
        Frames(1);
        if (renderer.ghosts.empty()) break;
        ++shown;
        ASSERT_EQ(renderer.ghosts.size(), 1u);
        const int64_t tick = game.RunTicks();
        if (tick == 0) continue;
        ASSERT_EQ(recorded.count(tick), 1u) << tick;
        EXPECT_EQ(renderer.ghosts.back(), recorded[tick]) << tick;
        moved = moved || renderer.ghosts.back() != record.start.ball.position;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(renderer.ghosts.empty());
    EXPECT_GT(shown, 20);
    EXPECT_EQ(game.ball.position, record.start.ball.position);
    // A restart brings it back to the start with the player.
    Tap(88);
    renderer.ghosts.clear();
    Frames(2);
    EXPECT_TRUE(renderer.ghosts.empty());
    Tap(key_code::kEnter);
    Frames(1);
    renderer.ghosts.clear();
    Frames(1);
    ASSERT_EQ(renderer.ghosts.size(), 1u);
    const int64_t tick = game.RunTicks();
    EXPECT_EQ(renderer.ghosts.back(), tick == 0 ? record.start.ball.position : recorded[tick]) << tick;
    Tap(34);  // G hides it
    renderer.ghosts.clear();
    Frames(2);
    EXPECT_TRUE(renderer.ghosts.empty());
}

TEST(RecordFiles, OneRulePlacesThem) {
    const TRecordKeeper keeper("Records", ShippedPlayRules());
    EXPECT_EQ(keeper.RecordFile("Levels\\01_first_swing.DME", -1), JoinPath("Records", "01_first_swing.replay"));
    EXPECT_EQ(keeper.RecordFile("Levels/11_two_roads.DME", 2), JoinPath("Records", "11_two_roads.start2.replay"));
}

}  // namespace
