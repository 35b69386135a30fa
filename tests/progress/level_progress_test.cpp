/*
 * Exercises the saved progress of levels, first through the file it lives in and then through the
 * choices made from it. Each test gets its own temporary folder and a progress object that reads
 * and writes Records/progress.ini there. Stages come either from Reached and Finished calls, read
 * back by a second object, or from ini text written by hand before Load. The last test passes the
 * loaded stages with the campaign's list to OpenLevels and ContinueLevel.
 */
#include "progress/level_progress.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

using TStage = TLevelProgress::TStage;

const std::vector<std::string> kList = {"Levels\\a.DME", "Levels\\b.DME", "Levels\\c.DME", "Levels\\d.DME"};

// The folder is declared before the progress object because members are built in declaration order
// and the constructor asks it for the path.
struct TProgressFixture : ::testing::Test {
    TProgressFixture() : progress(dir.File("Records")) {}
    TTempDir dir;
    TLevelProgress progress;
};

}  // namespace

// What is reached and finished is saved at once, by file name, and read
// back by the next game; a level finished stays finished.
TEST_F(TProgressFixture, ReachedAndFinishedLevelsAreKeptByFileName) {
    progress.Load();
    EXPECT_EQ(progress.StageOf("Levels\\a.DME"), TStage::kNone);
    progress.Reached("Levels\\a.DME");
    progress.Finished("Levels\\a.DME");
    // Reaching a level again after finishing it must not lower its stage, and the other slash must
    // still lead to the same entry.
    progress.Reached("Levels/a.DME");
    progress.Reached("Levels/b.DME");
    EXPECT_EQ(progress.Problem(), "");

    TLevelProgress next(dir.File("Records"));
    next.Load();
    EXPECT_EQ(next.StageOf("Levels/a.DME"), TStage::kFinished);
    // This folder was never recorded, so the match can come only from the file name b.DME.
    EXPECT_EQ(next.StageOf("Other/b.DME"), TStage::kReached);
    EXPECT_EQ(next.StageOf("Levels/c.DME"), TStage::kNone);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Records/progress.ini.tmp")));
}

// A damaged line costs only its own level; other sections and comments are
// passed over.
TEST_F(TProgressFixture, ADamagedLineCostsOnlyItsLevel) {
    // The c.DME lines say reached, finished, reached: spaces around name and value are dropped,
    // and the furthest stage wins over the last line.
    dir.Write("Records/progress.ini",
              "; notes\r\n[Other]\r\nd.DME=finished\r\n[Levels]\r\na.DME=finished\r\nb.DME=done twice\r\n"
              "=finished\r\nno equals sign\r\n c.DME = reached \r\nc.DME=finished\r\nc.DME=reached\r\n");
    progress.Load();
    EXPECT_EQ(progress.Problem(), "");
    EXPECT_EQ(progress.StageOf("a.DME"), TStage::kFinished);
    EXPECT_EQ(progress.StageOf("b.DME"), TStage::kNone);
    EXPECT_EQ(progress.StageOf("c.DME"), TStage::kFinished);
    EXPECT_EQ(progress.StageOf("d.DME"), TStage::kNone);
}

// A file that cannot be read is named and never replaced.
TEST_F(TProgressFixture, AnUnreadableFileIsLeftAlone) {
    // A directory under the file's name makes reading fail without relying on file permissions.
    std::filesystem::create_directories(dir.File("Records/progress.ini"));
    progress.Load();
    EXPECT_NE(progress.Problem(), "");
    progress.Finished("Levels/a.DME");
    // The stage still advances in memory, so the running game keeps it although the file is not
    // replaced.
    EXPECT_EQ(progress.StageOf("Levels/a.DME"), TStage::kFinished);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Records/progress.ini")));
}

// Which levels can be chosen and where "Continue" starts, for each stage of
// a four-level campaign.
TEST_F(TProgressFixture, OpenLevelsAndWhereToContinue) {
    struct TCase {
        const char* name;
        std::vector<TStage> stages;
        bool openAll;
        std::vector<bool> open;
        size_t continueAt;
    };
    const TStage n = TStage::kNone, r = TStage::kReached, f = TStage::kFinished;
    // In the case {f, r, n, r}, a is open as the first level, b because a is finished and d
    // because it was reached itself, while c has neither reason. Continue goes to d, index 3.
    const TCase cases[] = {
        {"a new player", {n, n, n, n}, false, {true, false, false, false}, 0},
        {"the first level played", {r, n, n, n}, false, {true, false, false, false}, 0},
        {"the first finished, the game left", {f, n, n, n}, false, {true, true, false, false}, 1},
        {"two finished, the third reached", {f, f, r, n}, false, {true, true, true, false}, 2},
        {"a later level reached with the second unfinished", {f, r, n, r}, false, {true, true, false, true}, 3},
        {"the campaign through", {f, f, f, f}, false, {true, true, true, true}, 3},
        {"every level opened by the setting", {n, n, n, n}, true, {true, true, true, true}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "[Levels]\r\n";
        const char* names[] = {"a.DME", "b.DME", "c.DME", "d.DME"};
        for (size_t i = 0; i < c.stages.size(); ++i) {
            // A level at kNone gets no line at all, as for a player who never met it.
            if (c.stages[i] == r) text += std::string(names[i]) + "=reached\r\n";
            if (c.stages[i] == f) text += std::string(names[i]) + "=finished\r\n";
        }
        dir.Write("Records/progress.ini", text);
        // The same object is loaded for each case, so Load must drop the earlier stages: the last
        // case expects index 0 right after a finished campaign gave 3.
        progress.Load();
        EXPECT_EQ(OpenLevels(kList, progress, c.openAll), c.open);
        EXPECT_EQ(ContinueLevel(kList, progress), c.continueAt);
    }
}
