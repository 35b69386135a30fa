// The Windows installer (tools/build-windows.sh makes it) under Wine, as a
// player uses it: run silently, it installs both programs and the data in
// Program Files (no settings.ini there), the Start-menu entries and the
// uninstaller's entry; the installed game, started from another folder,
// keeps its settings, a screenshot and the record of level 1 in
// %APPDATA%\Vanto and writes nothing into Program Files; the installed
// settings tool edits that settings.ini; the silent uninstaller removes the
// program and leaves the player's records. Skipped without the installer or
// Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "shell/profile_file.h"
#include "tests/e2e/game_session.h"
#include "tests/support/run_program.h"
#include "tests/support/settings_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tree_snapshot.h"

namespace fs = std::filesystem;

namespace {

std::string Installer() {
    const fs::path folder = fs::path(VANTO_WINDOWS_GAME_DIR).parent_path();
    std::error_code error;
    if (!fs::is_directory(folder, error)) return {};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("vanto-setup-", 0) == 0 && entry.path().extension() == ".exe") return entry.path().string();
    }
    return {};
}

// The line of a program's output that is a path ("C:\..." or "/..."), the
// last one; Wine's own words on its other lines aside.
std::string PathLine(const std::string& output) {
    std::string found, line;
    for (size_t start = 0; start < output.size();) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        line = output.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if ((line.size() > 2 && line[1] == ':' && line[2] == '\\') || (!line.empty() && line[0] == '/')) found = line;
        start = end + 1;
    }
    return found;
}

// A Windows path of the Wine prefix as this system opens it.
fs::path UnixPath(const std::string& windowsPath) {
    return PathLine(RunProgram("WINEDEBUG=-all winepath -u '" + windowsPath + "'").output);
}

struct WindowsInstaller : ::testing::Test {
    void SetUp() override {
        const std::string unavailable = GameSessionUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
        if (std::system("command -v wine > /dev/null 2>&1") != 0) GTEST_SKIP() << "Wine is not installed";
        installer = Installer();
        if (installer.empty()) GTEST_SKIP() << "no installer beside " VANTO_WINDOWS_GAME_DIR " (tools/build-windows.sh)";
        programFiles = UnixPath("C:\\Program Files\\Vanto");
        appData = UnixPath(PathLine(RunProgram("WINEDEBUG=-all wine cmd /c echo %APPDATA%").output) + "\\Vanto");
        ASSERT_FALSE(programFiles.empty());
        ASSERT_FALSE(appData.empty());
        // A player of their own: nothing of an earlier run.
        RunProgram("WINEDEBUG=-all wine '" + (programFiles / "uninstall.exe").string() + "' /S");
        fs::remove_all(appData);
    }
    void TearDown() override {
        if (!programFiles.empty()) RunProgram("chmod -R u+w '" + programFiles.string() + "'");
        if (fs::exists(programFiles / "uninstall.exe")) {
            RunProgram("WINEDEBUG=-all wine '" + (programFiles / "uninstall.exe").string() + "' /S");
        }
        if (!appData.empty()) fs::remove_all(appData);
    }

    std::string installer;
    fs::path programFiles;
    fs::path appData;
};

}  // namespace

TEST_F(WindowsInstaller, InstallsPlaysFromProgramFilesKeepsThePlayersFilesAndUninstallsLeavingThem) {
    const TProgramRun install = RunProgram("WINEDEBUG=-all wine '" + installer + "' /S");
    ASSERT_EQ(install.exitCode, 0) << install.output;
    for (const char* file : {"vanto.exe", "vanto_config.exe", "uninstall.exe", "LICENSE.txt", "README.txt",
                             "Levels/levels.m3u", "Fonts/LICENSE-Liberation.txt"}) {
        EXPECT_TRUE(fs::exists(programFiles / file)) << file;
    }
    EXPECT_FALSE(fs::exists(programFiles / "settings.ini")) << "an installed game would keep its files there";
    // Both programs carry their icon, their version record and their
    // manifest (resources, with the one version number in UTF-16).
    for (const char* program : {"vanto.exe", "vanto_config.exe"}) {
        const std::string file = (programFiles / program).string();
        EXPECT_NE(RunProgram("x86_64-w64-mingw32-objdump -h '" + file + "'").output.find(".rsrc"), std::string::npos)
            << program;
        const std::string texts = RunProgram("strings -el '" + file + "'").output;
        EXPECT_NE(texts.find(std::string("ProductVersion\n") + VANTO_VERSION_TEXT), std::string::npos) << program;
        EXPECT_NE(RunProgram("strings '" + file + "'").output.find("PerMonitorV2"), std::string::npos) << program;
    }
    const fs::path startMenu = UnixPath("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Vanto");
    EXPECT_TRUE(fs::exists(startMenu / "Vanto.lnk"));
    EXPECT_TRUE(fs::exists(startMenu / "Vanto Settings.lnk"));
    const TProgramRun listed = RunProgram(
        "WINEDEBUG=-all wine reg query 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vanto' /v "
        "DisplayVersion");
    EXPECT_NE(listed.output.find(VANTO_VERSION_TEXT), std::string::npos) << listed.output;

    // Program Files as a player's rights leave it (for root, unchanged is checked).
    ASSERT_EQ(RunProgram("chmod -R a-w '" + programFiles.string() + "'").exitCode, 0);
    const std::map<std::string, std::string> before = TreeSnapshot(programFiles);

    TGameSession game;  // started from its own folder, which holds a portable game of its own
    game.UseInstalledPrograms(programFiles / "vanto.exe", programFiles / "vanto_config.exe", appData / "Screenshots");
    ASSERT_TRUE(game.StartUnderWine(kSilent)) << game.Output();
    TImage menu, level;
    ASSERT_TRUE(game.Screenshot(menu)) << game.Output();
    EXPECT_TRUE(fs::exists(appData / "settings.ini"));
    // Level 1 by its solution (content/solutions/01_first_swing.txt): Enter
    // starts the run, D held swings right, the right button lets go.
    game.Keys("Return");
    ASSERT_TRUE(game.Screenshot(level));
    EXPECT_GT(MeanDifference(menu, level), kOtherScreen);
    game.Keys("Return");
    game.HoldKey("d", 0.45);
    game.RightClick();
    const fs::path record = appData / "Records/01_first_swing.replay";
    for (int i = 0; i < 300 && !fs::exists(record); ++i) game.WaitForFrame();
    EXPECT_TRUE(fs::exists(record)) << game.Output();
    game.QuitFromLevel();
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    EXPECT_EQ(TreeSnapshot(programFiles), before) << "the game wrote into Program Files";

    // The installed settings tool saves the same settings.ini: a volume out
    // of range comes back in range.
    const std::string settingsFile = (appData / "settings.ini").string();
    const std::string loud = WithSetting(TTempDir::ReadFile(settingsFile), "music_vol", "250");
    std::ofstream(settingsFile, std::ios::binary | std::ios::trunc) << loud;
    ASSERT_TRUE(game.StartConfigToolUnderWine()) << game.Output();
    game.Keys("Return");  // "Save & Exit"
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output();
    TProfileDocument saved;
    ASSERT_TRUE(saved.Load(settingsFile));
    EXPECT_EQ(saved.Get("Sound", "music_vol", ""), "100");
    EXPECT_EQ(TreeSnapshot(programFiles), before) << "the settings tool wrote into Program Files";

    // Uninstalled silently: the program goes, the player's records stay.
    RunProgram("chmod -R u+w '" + programFiles.string() + "'");
    const TProgramRun uninstall = RunProgram("WINEDEBUG=-all wine '" + (programFiles / "uninstall.exe").string() + "' /S");
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.output;
    // The uninstaller finishes from a copy of itself: wait for the folder to go.
    for (int i = 0; i < 100 && fs::exists(programFiles / "vanto.exe"); ++i) game.WaitForExit();
    EXPECT_FALSE(fs::exists(programFiles / "vanto.exe"));
    EXPECT_FALSE(fs::exists(startMenu / "Vanto.lnk"));
    EXPECT_TRUE(fs::exists(record)) << "the player's records went with the program";
}
