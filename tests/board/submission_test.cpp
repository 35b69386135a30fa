// How the board judges a submitted run: proved on its own copy of a level
// it serves, with the time and collisions of the proof; everything else
// refused with a reason a player can read.
#include "board/submission.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/replay_fixture.h"
#include "tests/support/resealed_replay.h"

namespace {

using namespace replay_fixture;

// A run of the fixture's drop room, recorded, and the board serving the
// fixture's levels.
struct TBoardFixture : TReplayFixture {
    // The run is recorded first and the folder it was played from is served afterwards, so the
    // board's level and the run's are the same bytes. The last replay recorded is kept both
    // decoded and encoded.
    void SetUp() override {
        Prepare(8);
        DropRun(10);
        ASSERT_FALSE(replays.empty());
        run = replays.back();
        bytes = EncodeReplay(run);
        std::string problem;
        ASSERT_TRUE(served.AddFolder(dir.File("Levels"), problem)) << problem;
    }
    // Judges by the same rules the fixture's runs are played under; a test that passes no limits
    // gets the board's defaults.
    TSubmissionVerdict Judge(const std::string& submitted, const TSubmissionLimits& limits = {}) const {
        return JudgeSubmission(submitted, served, Rules(), limits);
    }

    // Kept decoded beside its encoded bytes, so that a test can change a copy and encode it again.
    TReplay run;
    std::string bytes;
    TServedLevels served;
};

}  // namespace

TEST_F(TBoardFixture, ARunOfAServedLevelIsProvedOnTheBoardsCopyWithTheProofsFigures) {
    const TSubmissionVerdict verdict = Judge(bytes);
    ASSERT_TRUE(verdict.accepted) << verdict.refusal;
    ASSERT_NE(verdict.level, nullptr);
    EXPECT_EQ(verdict.level->name, "L0.DME");
    EXPECT_EQ(verdict.runTicks, run.result.runTicks);
    // Keeps the comparison above from passing on two zeros.
    EXPECT_GT(verdict.runTicks, 0);
    EXPECT_EQ(verdict.collisions, run.result.collisions);

    // The path a run names is never opened: the board plays its own file.
    TReplay elsewhere = run;
    // The level is looked up by its digest, which this copy leaves as it was, so a path that leads
    // to no level changes nothing in the verdict.
    elsewhere.start.levelPath = "/etc/passwd";
    const TSubmissionVerdict moved = Judge(EncodeReplay(elsewhere));
    EXPECT_TRUE(moved.accepted) << moved.refusal;
}

TEST_F(TBoardFixture, EverythingButAProvedRunOfAServedLevelIsRefusedWithWhy) {
    struct TCase {
        const char* name;
        std::function<std::string(TBoardFixture&)> submitted;
        // Only the start of the refusal is compared, since what follows it may tell details of the
        // single run.
        std::string refusalStart;
        TSubmissionLimits limits;
    };
    TSubmissionLimits small;
    // Far less than the fixture's replay takes, so the size alone is enough to refuse a run that
    // is otherwise good.
    small.maxBytes = 64;
    TSubmissionLimits shortRuns;
    shortRuns.maxOps = 3;
    // The resealed replays can still be read, so they get as far as the checks of level, physics
    // and proof. The damaged ones stop earlier, at "The replay cannot be used". Each case alters
    // one thing, so its refusal can be put down to that.
    const std::vector<TCase> cases = {
        {"a faster claim, resealed",
         [&](TBoardFixture& f) { return ResealedReplay(f.run, [](TReplay& r) { r.result.runTicks -= 8; }); },
         "The run does not prove itself: ", {}},
        {"fewer collisions claimed",
         [&](TBoardFixture& f) { return ResealedReplay(f.run, [](TReplay& r) { r.result.collisions -= 1; }); },
         "The run does not prove itself: ", {}},
        {"a level the board does not serve",
         [&](TBoardFixture& f) { return ResealedReplay(f.run, [](TReplay& r) { r.levelDigest[0] ^= 1; }); },
         "The board does not serve the level", {}},
        {"other physics",
         [&](TBoardFixture& f) { return ResealedReplay(f.run, [](TReplay& r) { r.start.physics.ropePush *= 2; }); },
         "The run was played with other physics", {}},
        {"truncated", [](TBoardFixture& f) { return f.bytes.substr(0, f.bytes.size() / 2); },
         "The replay cannot be used: ", {}},
        {"not a replay", [](TBoardFixture&) { return std::string("<html>' OR 1=1 --"); },
         "The replay cannot be used: ", {}},
        {"empty", [](TBoardFixture&) { return std::string(); }, "The replay cannot be used: ", {}},
        {"larger than the limit", [](TBoardFixture& f) { return f.bytes; }, "The replay is larger than 64 bytes.",
         small},
        {"longer than the board plays", [](TBoardFixture& f) { return f.bytes; },
         "The replay is longer than the board plays", shortRuns},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TSubmissionVerdict verdict = Judge(c.submitted(*this), c.limits);
        EXPECT_FALSE(verdict.accepted);
        // Searching backwards from position 0 can match only there, so this asks whether the
        // refusal starts with the expected words.
        EXPECT_EQ(verdict.refusal.rfind(c.refusalStart, 0), 0u) << verdict.refusal;
    }
}

TEST_F(TBoardFixture, AChangedLevelIsAnotherLevel) {
    // The board's copy of the level edited: the run's level is no longer served.
    const std::string level = dir.File("Levels/L0.DME");
    std::string text = TTempDir::ReadFile(level);
    // Flipping the lowest bit of the last byte leaves the length as it was but gives the file
    // another digest.
    text.back() ^= 1;
    // The file keeps its name L0.DME in the new folder, which shows that the name does not make it
    // the same level.
    const std::string changed = dir.Write("changed/L0.DME", text);
    TServedLevels other;
    std::string problem;
    ASSERT_TRUE(other.AddFolder(dir.File("changed"), problem)) << problem;
    // These are the very bytes that are accepted when the unchanged level is served.
    const TSubmissionVerdict verdict = JudgeSubmission(bytes, other, Rules());
    EXPECT_FALSE(verdict.accepted);
    EXPECT_EQ(verdict.refusal.rfind("The board does not serve the level", 0), 0u) << verdict.refusal;
    EXPECT_FALSE(other.AddFolder(dir.File("no such folder"), problem));
    EXPECT_NE(problem.find("no such folder"), std::string::npos) << problem;
}
