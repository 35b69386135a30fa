// Where the player's files go: beside the data when a settings.ini is
// there (portable), else in the player's folders by the XDG rule, made and
// filled with the shipped settings and lists at the first start.
#include "shell/player_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "shell/paths.h"
#include "shell/shipped_settings.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable (none: unsets it) for the scope.
class TScopedVariable {
public:
    TScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied into a string before Set runs, because changing the environment
        // may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        Set(name, value);
    }
    // When the variable was not set before, old_ holds nothing and Set removes the variable again
    // instead of leaving it empty.
    ~TScopedVariable() { Set(name_, old_); }
    static void Set(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
        // On Windows an empty value removes the variable, so empty and unset are the same there.
        _putenv_s(name, value ? value->c_str() : "");
#else
        // Here an empty string stays set but empty, which differs from unset; one of the XDG cases
        // below depends on that difference.
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
#endif
    }
    // A copy would put the old value back a second time, at the end of its own scope.
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    // Borrowed, not copied: the name must outlive this object, which the string literals passed in
    // this file do.
    const char* name_;
    std::optional<std::string> old_;
};

// A data folder as shipped (the lists, no settings) as the current
// directory, and a home of the player's own.
struct TFoldersFixture : ::testing::Test {
    // The comma expression writes both lists before data gets its value, so the folder exists by
    // the time cd is built from it. HOME points into the temporary folder and both XDG variables
    // start unset, so the real player's folders are not used.
    TFoldersFixture()
        : data((dir.Write("data/Levels/levels.m3u", "#EXTM3U\r\nLevels/a.DME\r\n"),
                dir.Write("data/Music/playlist.m3u", "#EXTM3U\r\nMusic/a.ogg\r\n"), dir.Path() / "data")),
          cd(data),
          home("HOME", dir.File("home")),
          config("XDG_CONFIG_HOME", std::nullopt),
          share("XDG_DATA_HOME", std::nullopt) {}
    // Only builds the path. Nothing in the fixture makes the home folder, so a test can tell
    // whether the code under test did.
    std::string Home(const std::string& below) const { return dir.File("home/" + below); }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so the variables and the current directory are dealt with before dir ends.
    TTempDir dir;
    fs::path data;
    TScopedCurrentDir cd;
    TScopedVariable home, config, share;
};

}  // namespace

TEST_F(TFoldersFixture, ASettingsFileBesideTheDataKeepsEverythingThere) {
    dir.Write("data/settings.ini", "[Video]\r\n");
    // The expected paths start from the current directory as the system reports it, which can be
    // spelled differently from dir's path when links are involved.
    const std::string here = fs::current_path().generic_string();
    EXPECT_TRUE(IsPortable());
    EXPECT_EQ(SettingsPath(), here + "/settings.ini");
    EXPECT_EQ(RecordsFolder(), here + "/Records");
    EXPECT_EQ(PadMappingsPath(), here + "/gamecontrollerdb.txt");
    EXPECT_EQ(ScreenshotFolder(), "");
    // The lists stay relative to the current directory, unlike the absolute paths above.
    EXPECT_EQ(LevelListPath(), "Levels/levels.m3u");
    EXPECT_EQ(MusicListPath(), "Music/playlist.m3u");
    EXPECT_EQ(PreparePlayerFolders(), "");
    // A portable start must not even make the player's home folder.
    EXPECT_FALSE(fs::exists(Home("")));
}

#ifdef _WIN32
TEST_F(TFoldersFixture, InstalledTheFilesGoToTheRoamingApplicationData) {
    TScopedVariable appData("APPDATA", dir.File("roaming"));
    // As the system gives the variable, with its own separators; kept with '/'.
    const std::string roaming = ToNativePath(dir.File("roaming"));
    EXPECT_FALSE(IsPortable());
    EXPECT_EQ(SettingsPath(), roaming + "/Vanto/settings.ini");
    EXPECT_EQ(RecordsFolder(), roaming + "/Vanto/Records");
    EXPECT_EQ(ScreenshotFolder(), roaming + "/Vanto/Screenshots");
    ASSERT_EQ(PreparePlayerFolders(), "");
    EXPECT_EQ(TTempDir::ReadFile(roaming + "/Vanto/settings.ini"), ShippedSettingsText());
    EXPECT_EQ(DisplayPath("C:/Program Files/Vanto/Records"), "C:\\Program Files\\Vanto\\Records");
}
#else
TEST_F(TFoldersFixture, InstalledTheFilesGoToThePlayersFoldersByTheXdgRule) {
    struct TCase {
        const char* name;
        std::optional<std::string> configHome, dataHome;
        std::string config, player;
    };
    // With this folder as the root, the second case expects settings in
    // custom/c/vanto/settings.ini and records in custom/d/vanto/Records, so the two variables are
    // seen to act separately.
    const std::string custom = dir.File("custom");
    for (const TCase& c : {
             TCase{"the usual fallbacks", std::nullopt, std::nullopt, Home(".config/vanto"), Home(".local/share/vanto")},
             TCase{"XDG variables", custom + "/c", custom + "/d", custom + "/c/vanto", custom + "/d/vanto"},
             TCase{"empty ones count as unset", std::string(), std::string(), Home(".config/vanto"),
                   Home(".local/share/vanto")},
             TCase{"relative ones are ignored", std::string("rel/c"), std::string("rel/d"), Home(".config/vanto"),
                   Home(".local/share/vanto")},
         }) {
        SCOPED_TRACE(c.name);
        // Set anew for each case and put back at the end of the loop's body, so no case inherits
        // the values of the one before. HOME stays as the fixture set it, which is where the
        // fallbacks lead.
        TScopedVariable configHome("XDG_CONFIG_HOME", c.configHome), dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_FALSE(IsPortable());
        EXPECT_EQ(ConfigFolder(), c.config);
        EXPECT_EQ(SettingsPath(), c.config + "/settings.ini");
        EXPECT_EQ(PadMappingsPath(), c.config + "/gamecontrollerdb.txt");
        EXPECT_EQ(RecordsFolder(), c.player + "/Records");
        EXPECT_EQ(ScreenshotFolder(), c.player + "/Screenshots");
    }
}

TEST_F(TFoldersFixture, TheFirstStartPutsTheShippedFilesThereAndLaterOnesKeepThePlayersOwn) {
    // An installed tree's files are read-only; the player's copies are not.
    fs::permissions("Levels/levels.m3u", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Before: the shipped lists.
    EXPECT_EQ(LevelListPath(), "Levels/levels.m3u");
    // The result is the text of the problems, so an empty string means success.
    ASSERT_EQ(PreparePlayerFolders(), "");
    EXPECT_EQ(TTempDir::ReadFile(Home(".config/vanto/settings.ini")), ShippedSettingsText());
    EXPECT_EQ(TTempDir::ReadFile(Home(".config/vanto/Levels/levels.m3u")), "#EXTM3U\r\nLevels/a.DME\r\n");
    EXPECT_EQ(TTempDir::ReadFile(Home(".config/vanto/Music/playlist.m3u")), "#EXTM3U\r\nMusic/a.ogg\r\n");
    EXPECT_TRUE(fs::is_directory(Home(".local/share/vanto")));
    // A plain file copy can carry the read-only permissions along, which would leave the player
    // with a list that cannot be edited.
    EXPECT_NE(fs::status(Home(".config/vanto/Levels/levels.m3u")).permissions() & fs::perms::owner_write,
              fs::perms::none);
    // The same call gave the shipped list before the folders were prepared; now that the player's
    // copy exists, it wins.
    EXPECT_EQ(LevelListPath(), Home(".config/vanto/Levels/levels.m3u"));
    EXPECT_EQ(MusicListPath(), Home(".config/vanto/Music/playlist.m3u"));

    // The second start finds both files changed. The level list is cut down to its header, so a
    // list without any levels must also be kept and not filled again from the shipped one.
    dir.Write("home/.config/vanto/settings.ini", "[Video]\r\nwidth=800\r\n");
    dir.Write("home/.config/vanto/Levels/levels.m3u", "#EXTM3U\r\n");
    ASSERT_EQ(PreparePlayerFolders(), "");
    EXPECT_EQ(TTempDir::ReadFile(Home(".config/vanto/settings.ini")), "[Video]\r\nwidth=800\r\n");
    EXPECT_EQ(TTempDir::ReadFile(Home(".config/vanto/Levels/levels.m3u")), "#EXTM3U\r\n");
    // A settings.ini here would also make the next start portable and move every path away from
    // the player's folders.
    EXPECT_FALSE(fs::exists("settings.ini"));  // nothing written into the data
}

TEST_F(TFoldersFixture, AFolderThatCannotBeMadeIsNamedWithTheSystemsReason) {
    // With a regular file named .config, making .config/vanto below it fails, and the system's
    // words for that are looked for in the message.
    dir.Write("home/.config", "a file where the folder should be");
    const std::string problems = PreparePlayerFolders();
    // Searching backwards from position 0 can only match at the very start, so the message has to
    // begin with this sentence.
    EXPECT_EQ(problems.rfind("The folder " + DisplayPath(Home(".config/vanto")) + " cannot be made: ", 0), 0u)
        << problems;
    EXPECT_NE(problems.find("Not a directory"), std::string::npos) << problems;
    // The data folder is made all the same.
    EXPECT_TRUE(fs::is_directory(Home(".local/share/vanto")));
    EXPECT_EQ(LevelListPath(), "Levels/levels.m3u");  // the game still has its levels
}

#endif

TEST(DataFolder, FoundBesideTheProgramOrInTheInstalledTreesShare) {
    TTempDir dir;
    dir.Write("game/Levels/levels.m3u", "");
    dir.Write("usr/share/vanto/Levels/levels.m3u", "");
    fs::create_directories(dir.Path() / "usr/games");
    fs::create_directories(dir.Path() / "elsewhere");
    const std::string root = dir.Path().generic_string();
    EXPECT_EQ(DataFolderFor(root + "/game"), root + "/game");
    // usr/games holds no lists of its own, so the answer comes from its sibling: usr/games leads
    // to usr/share/vanto.
    EXPECT_EQ(DataFolderFor(root + "/usr/games"), root + "/usr/share/vanto");
    // With lists in neither place, the program's own folder comes back instead of an empty path.
    EXPECT_EQ(DataFolderFor(root + "/elsewhere"), root + "/elsewhere");
    EXPECT_FALSE(ExecutableFolder().empty());
    // Looks for the running test program in the reported folder, so this depends on the program
    // being called shell_tests.
    EXPECT_TRUE(fs::exists(fs::path(ExecutableFolder()) / "shell_tests") ||
                fs::exists(fs::path(ExecutableFolder()) / "shell_tests.exe"));
}
