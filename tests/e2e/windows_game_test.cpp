// The Windows build of the game (tools/build-windows.sh) under Wine on the
// test display, driven like the native one: it starts in its game directory,
// shows the main menu, starts level 1 on Enter, takes a screenshot through its
// own key and quits on Escape. Its first frame of the level is the native
// game's, within what two drivers' rounding can change. Its settings tool
// saves what the keyboard changed in it and nothing else. Skipped where there
// is no Windows build or no Wine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/game_session.h"
#include "tests/support/temp_dir.h"

namespace {

// Mean difference per channel between two pictures of the same screen drawn
// by the two builds (their text and filtering differ a little), and of
// different screens.
constexpr double kSameScreenAcrossBuilds = 2.0;
constexpr double kOtherScreenAcrossBuilds = 10.0;

std::string WindowsGameUnavailable() {
    const std::string unavailable = GameSessionUnavailable();
    if (!unavailable.empty()) return unavailable;
    for (const char* program : {"vanto.exe", "vanto_config.exe"}) {
        if (!std::filesystem::exists(std::filesystem::path(VANTO_WINDOWS_GAME_DIR) / program)) {
            return "no Windows build in " VANTO_WINDOWS_GAME_DIR " (tools/build-windows.sh makes it)";
        }
    }
    if (std::system("command -v wine > /dev/null 2>&1") != 0) return "Wine is not installed";
    return {};
}

// Level 1's first frame, waiting for its first key, and the menu before it.
void PlayLevelOne(TGameSession& game, bool underWine, TImage& menu, TImage& level) {
    ASSERT_TRUE(underWine ? game.StartUnderWine(kSilent) : game.Start(kSilent)) << game.Output();
    ASSERT_TRUE(game.Screenshot(menu)) << game.Output();
    game.Keys("Return");
    ASSERT_TRUE(game.Screenshot(level)) << game.Output();
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
}

}  // namespace

TEST(WindowsGame, StartsPlaysLevelOneAsTheNativeGameDoesAndQuits) {
    const std::string unavailable = WindowsGameUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;

    TGameSession native;
    TImage nativeMenu;
    TImage nativeLevel;
    PlayLevelOne(native, false, nativeMenu, nativeLevel);

    TGameSession windows{std::filesystem::path(VANTO_WINDOWS_GAME_DIR)};
    TImage menu;
    TImage level;
    PlayLevelOne(windows, true, menu, level);
    if (HasFatalFailure()) return;
    EXPECT_GT(MeanDifference(menu, level), kOtherScreenAcrossBuilds);
    EXPECT_LT(MeanDifference(nativeMenu, menu), kSameScreenAcrossBuilds);
    EXPECT_LT(MeanDifference(nativeLevel, level), kSameScreenAcrossBuilds);
}

TEST(WindowsGame, TheSettingsToolSavesOnlyTheValueItsKeysChanged) {
    const std::string unavailable = WindowsGameUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;

    TGameSession tool{std::filesystem::path(VANTO_WINDOWS_GAME_DIR)};
    const std::string before = TTempDir::ReadFile(tool.File("settings.ini"));
    const std::string levels = TTempDir::ReadFile(tool.File("Levels/levels.m3u"));
    ASSERT_NE(before.find("\r\nwidth=1024\r\nheight=768\r\n"), std::string::npos) << before;

    ASSERT_TRUE(tool.StartConfigToolUnderWine()) << tool.Output();
    // The focus starts on Save & Exit; two tabs on is the resolution list,
    // where Down picks the next resolution; Enter presses the default button.
    tool.Keys("Tab Tab Down Return");
    EXPECT_EQ(tool.WaitForExit(), 0) << tool.Output();

    // The next size of the list, which holds the display's own modes too:
    // only the two lines of the size differ.
    const std::string oldSize = "width=1024\r\nheight=768";
    const std::string saved = TTempDir::ReadFile(tool.File("settings.ini"));
    const size_t at = before.find(oldSize);
    const size_t end = saved.find("\r\n", saved.find("\r\nheight=", at) + 2);
    ASSERT_NE(end, std::string::npos) << saved;
    EXPECT_EQ(saved.substr(0, at), before.substr(0, at));
    EXPECT_EQ(saved.substr(end), before.substr(at + oldSize.size()));
    EXPECT_NE(saved.substr(at, end - at), oldSize) << "the size did not change";
    EXPECT_EQ(TTempDir::ReadFile(tool.File("Levels/levels.m3u")), levels);
}
