// The game as Debian installs it: the package (tools/make-package.sh)
// unpacked into a scratch root with dpkg-deb, its tree made read-only, and
// the installed game started from another folder, with HOME pointing at a
// scratch home. It shows the menu, plays level 1 (through a virtual pad),
// keeps its settings, a screenshot and the record in the player's folders,
// and writes nothing into the installed tree; the installed settings tool
// edits the player's settings.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/e2e/game_session.h"
#include "tests/e2e/virtual_pad.h"
#include "tests/support/package_file.h"
#include "tests/support/run_program.h"
#include "tests/support/settings_text.h"
#include "shell/profile_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tree_snapshot.h"

namespace fs = std::filesystem;

namespace {

struct TInstalledGame : ::testing::Test {
    void SetUp() override {
        const std::string unavailable = VirtualPadUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
        package = PackageIn(VANTO_PACKAGE_DIR);
        if (package.empty()) GTEST_SKIP() << "no package in " << VANTO_PACKAGE_DIR << " (tools/make-package.sh)";
        const TProgramRun unpacked = RunProgram("dpkg-deb -x '" + package + "' '" + root.Path().string() + "'");
        ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
        ASSERT_EQ(RunProgram("chmod -R a-w '" + (root.Path() / "usr").string() + "'").exitCode, 0);
        fs::create_directories(Home());
        game.UseInstalledPrograms(root.Path() / "usr/games/vanto", root.Path() / "usr/games/vanto_config",
                                  Home() / ".local/share/vanto/Screenshots");
    }
    void TearDown() override {
        // Writable again, so that the scratch root can be removed.
        RunProgram("chmod -R u+w '" + root.Path().string() + "'");
    }
    fs::path Home() const { return root.Path() / "home/player"; }
    // The player's environment: a home of its own and the XDG fallbacks.
    std::vector<std::string> Environment(std::vector<std::string> more) const {
        more.push_back("HOME=" + Home().string());
        more.push_back("XDG_CONFIG_HOME=");
        more.push_back("XDG_DATA_HOME=");
        return more;
    }

    TTempDir root;
    std::string package;
    // Started from the session's own folder, which holds a portable game of
    // its own: the installed game must not take it for its data.
    TGameSession game;
    TVirtualPad pad{game};
};

}  // namespace

TEST_F(TInstalledGame, PlaysFromAReadOnlyTreeAndKeepsThePlayersFilesInThePlayersFolders) {
    const std::map<std::string, std::string> before = TreeSnapshot(root.Path() / "usr");
    ASSERT_TRUE(game.Start(Environment(pad.Environment()))) << game.Output();
    TImage menu;
    ASSERT_TRUE(game.Screenshot(menu)) << game.Output();
    EXPECT_FALSE(fs::is_empty(Home() / ".local/share/vanto/Screenshots"));
    EXPECT_TRUE(fs::exists(Home() / ".config/vanto/settings.ini"));
    EXPECT_TRUE(fs::exists(Home() / ".config/vanto/Levels/levels.m3u"));

    // Level 1 through the pad, as content/solutions/01_first_swing.txt plays it.
    ASSERT_TRUE(pad.Do("attach"));
    ASSERT_TRUE(pad.Tap("a"));
    TImage level;
    ASSERT_TRUE(game.Screenshot(level));
    EXPECT_GT(MeanDifference(menu, level), kOtherScreen) << "the level did not start";
    ASSERT_TRUE(pad.PlayLevelOne());
    const fs::path record = Home() / ".local/share/vanto/Records/01_first_swing.replay";
    for (int i = 0; i < 300 && !fs::exists(record); ++i) game.WaitForFrame();
    EXPECT_TRUE(fs::exists(record)) << game.Output();
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    for (const char* problem : {"cannot be made", "could not be saved", "not saved", "cannot be written"}) {
        EXPECT_EQ(game.Output().find(problem), std::string::npos) << game.Output();
    }
    EXPECT_EQ(TreeSnapshot(root.Path() / "usr"), before) << "the game wrote into its installed tree";
    // Nothing went to the folder it was started from either.
    EXPECT_FALSE(fs::exists(game.File("Records")));

    // The installed settings tool edits the same settings.ini: saved, a
    // volume out of range comes back in range.
    const std::string settingsFile = (Home() / ".config/vanto/settings.ini").string();
    const std::string loud = WithSetting(TTempDir::ReadFile(settingsFile), "music_vol", "250");
    std::ofstream(settingsFile, std::ios::binary | std::ios::trunc) << loud;
    ASSERT_TRUE(game.StartConfigTool(Environment({}))) << game.Output();
    // "Save & Exit": the dialog opens without a word (the player's copies of
    // the lists are the player's to write, not read-only as the tree's).
    game.Keys("Return");
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    TProfileDocument saved;
    ASSERT_TRUE(saved.Load(settingsFile));
    EXPECT_EQ(saved.Get("Sound", "music_vol", ""), "100");
    EXPECT_EQ(TreeSnapshot(root.Path() / "usr"), before) << "the settings tool wrote into the installed tree";
}
