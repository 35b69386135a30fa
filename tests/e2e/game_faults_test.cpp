// Bad files a player may have in the game directory, met by the real game
// on the test display: each gives its message or its fallback, the game
// stays responsive and quits cleanly, and nothing the player had is lost.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/scene_writer.h"
#include "shell/profile_file.h"
#include "tests/e2e/game_session.h"

namespace {

struct TGameFaults : ::testing::Test {
    void SetUp() override {
        const std::string unavailable = GameSessionUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
        game = std::make_unique<TGameSession>();
    }

    // From the main menu with the shipped settings: Escape and a yes to the
    // question; the game must end by itself, cleanly.
    void QuitFromTheMainMenu() {
        game->QuitFromMainMenu();
        EXPECT_EQ(game->WaitForExit(), 0) << game->Output();
    }

    std::unique_ptr<TGameSession> game;
};

std::string ReadSettings(const TGameSession& game) { return TTempDir::ReadFile(game.File("settings.ini")); }

}  // namespace

TEST_F(TGameFaults, ACorruptLevelShowsTheMessageAndTheMainMenuComesBack) {
    // The first level of the list, cut short.
    const std::string level = TTempDir::ReadFile(game->File("Levels/01_first_swing.DME"));
    ASSERT_GT(level.size(), 100u);
    game->WriteFile("Levels/01_first_swing.DME", level.substr(0, 100));
    ASSERT_TRUE(game->Start(kSilent)) << game->Output();
    TImage menu;
    ASSERT_TRUE(game->Screenshot(menu));

    game->Keys("Return");  // "New Game"
    EXPECT_EQ(game->WaitForMessageBox(), "Vanto");
    game->AnswerMessageBox("Return");
    TImage after;
    ASSERT_TRUE(game->Screenshot(after));
    EXPECT_LT(MeanDifference(menu, after), kSameScreen);

    // The menu works as before: the same level gives the same message.
    game->Keys("Return");
    EXPECT_EQ(game->WaitForMessageBox(), "Vanto");
    game->AnswerMessageBox("Return");
    QuitFromTheMainMenu();
    EXPECT_EQ(TTempDir::ReadFile(game->File("Levels/01_first_swing.DME")), level.substr(0, 100));
}

TEST_F(TGameFaults, ACorruptTextureIsReportedAndTheLevelPlaysWithoutIt) {
    // A picture the first level uses, and its precompressed twin.
    game->WriteFile("Textures/grass.png", "not a picture at all");
    game->WriteFile("Textures/grass.dds", "not a picture either");
    ASSERT_TRUE(game->Start(kSilent)) << game->Output();
    TImage menu;
    ASSERT_TRUE(game->Screenshot(menu));

    game->Keys("Return");
    const std::vector<std::string> titles = game->AnswerAllMessageBoxes("Return");
    ASSERT_FALSE(titles.empty());
    for (const std::string& title : titles) EXPECT_EQ(title, "Texture not found!");

    // The level is on the screen and plays.
    TImage waiting;
    ASSERT_TRUE(game->Screenshot(waiting));
    EXPECT_GT(MeanDifference(menu, waiting), kOtherScreen);
    game->Keys("Return");  // starts the run
    game->Keys("a a d d");
    ASSERT_TRUE(game->Running()) << game->Output();
    EXPECT_TRUE(game->WaitForFrame());  // no message box holds the game

    game->QuitFromLevel();
    EXPECT_EQ(game->WaitForExit(), 0) << game->Output();
}

TEST_F(TGameFaults, MissingAndCorruptMusicIsSkipped) {
    std::string settings = ReadSettings(*game);
    TProfileDocument document;
    document.Parse(settings);
    document.Set("Sound", "music", "1");
    document.Set("Sound", "music_vol", "100");
    document.Set("Sound", "effects", "0");
    game->WriteFile("settings.ini", document.Text());
    game->WriteFile("Music/broken.ogg", "OggS" + std::string(3000, '\x5A'));
    game->WriteFile("Music/playlist.m3u",
                    "#EXTM3U\r\n#EXTINF:8,gone.ogg\r\nMusic/gone.ogg\r\n#EXTINF:8,broken.ogg\r\nMusic/broken.ogg\r\n"
                    "#EXTINF:8,hook_line.ogg\r\nMusic/hook_line.ogg\r\n");
    const std::string mixed = game->File("mixed.raw");
    ASSERT_TRUE(game->Start({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + mixed})) << game->Output();

    // The third track plays: what the device receives is not silence.
    EXPECT_TRUE(TGameSession::WaitForSound(mixed));
    ASSERT_TRUE(game->Running()) << game->Output();
    QuitFromTheMainMenu();
}

// A settings file without a line keeps the game portable, on its own
// defaults. (Without any settings file beside the data the game counts as
// installed: tests/e2e/installed_game_test.cpp.)
TEST_F(TGameFaults, AnEmptySettingsFileGivesTheGamesDefaults) {
    game->WriteFile("settings.ini", "");
    ASSERT_TRUE(game->Start(kSilent)) << game->Output();
    EXPECT_EQ(game->WindowSize(), "640x480");
    TImage menu;
    ASSERT_TRUE(game->Screenshot(menu));
    game->Keys("Return");
    EXPECT_TRUE(game->WaitForFrame());  // no message box holds the game
    TImage level;
    ASSERT_TRUE(game->Screenshot(level));
    EXPECT_GT(MeanDifference(menu, level), kOtherScreen);
    game->Keys("Escape Escape");  // without settings: the in-game menu, whose Escape ends the game
    EXPECT_EQ(game->WaitForExit(), 0) << game->Output();
    // The game only reads its settings.
    EXPECT_EQ(TTempDir::ReadFile(game->File("settings.ini")), "");
}

// Values no dialog would write: zero, negative, huge, not numbers at all.
const char* const kAbsurdSettings =
    "[Video]\r\nwidth=0\r\nheight=-480\r\nbpp=7\r\nfullscreen=yes please\r\naniso_filter=1e999\r\n"
    "texcomp=-1\r\nshow_fps=99999999999999999999\r\nfps_limit=1\r\nvbo=nan\r\n"
    "[Sound]\r\nmusic=1\r\neffects=1\r\nmusic_vol=-50\r\neffect_vol=99999999999\r\nrandom=x\r\n"
    "[Physics]\r\nrope_push=1e39\r\nrope_in=-1e30\r\nrope_out=nan\r\ngravity=inf\r\nmin_length=1e9\r\n"
    "max_length=-5\r\nshoot_power=1e300\r\nhook_mass=0\r\nball_mass=-0\r\nbh_max_force=1e38\r\nbh_radius=0\r\n"
    "magnet_max_force=-inf\r\nmagnet_radius=-1\r\ntime_between_shoot=-1e308\r\n"
    "[Camera]\r\nmax_speed_radius=0\r\nmin_speed_radius=0\r\nmax_speed=-1e30\r\nz=0\r\n"
    "[Keys]\r\nleft=-1\r\nright=99999999\r\nup=256\r\ndown=text\r\nlock=2147483648\r\nnext_song=-2147483649\r\n"
    "prev_song=\r\nplay_song=1e3\r\nstop_song=0x40\r\nstart_game=28\r\nreset=0\r\n";

TEST_F(TGameFaults, AbsurdSettingsCrashNeitherTheGameNorTheTool) {
    game->WriteFile("settings.ini", kAbsurdSettings);
    ASSERT_TRUE(game->Start(kSilent)) << game->Output();
    // What it will not take is named in one box: numbers no run can hold,
    // keys no keyboard has.
    EXPECT_EQ(game->WaitForMessageBox(), "Vanto");
    game->AnswerMessageBox("Return");
    TImage menu;
    ASSERT_TRUE(game->Screenshot(menu));
    EXPECT_GE(menu.Width(), 1u);
    game->Keys("Return");  // a new game
    game->Keys("Return");  // start_game
    game->Keys("a w s d space F12 Return");
    ASSERT_TRUE(game->WaitForFrame()) << game->Output();
    game->Keys("Escape");  // the in-game menu
    game->Keys("Return");  // resume
    game->Keys("Escape Escape");
    EXPECT_EQ(game->WaitForExit(), 0) << game->Output();
    for (const char* named : {"[Physics] rope_push=1e39", "[Physics] gravity=inf", "[Camera] max_speed=-1e30",
                              "[Keys] up=256 is no key", "[Keys] right=99999999 is no key"}) {
        EXPECT_NE(game->Output().find(named), std::string::npos) << named;
    }

    // The tool opens the same file and saves it: the volumes come back in
    // range, everything it does not edit stays as the player wrote it.
    ASSERT_TRUE(game->StartConfigTool()) << game->Output();
    game->Keys("Return");  // "Save & Exit"
    ASSERT_EQ(game->WaitForExit(), 0) << game->Output();
    TProfileDocument saved;
    ASSERT_TRUE(saved.Load(game->File("settings.ini")));
    EXPECT_EQ(saved.Get("Sound", "music_vol", ""), "0");
    EXPECT_EQ(saved.Get("Sound", "effect_vol", ""), "100");
    EXPECT_EQ(saved.Get("Video", "width", ""), "0");
    EXPECT_EQ(saved.Get("Video", "height", ""), "-480");
    EXPECT_EQ(saved.Get("Physics", "gravity", ""), "inf");
    EXPECT_EQ(saved.Get("Keys", "down", ""), "text");
}

TEST_F(TGameFaults, AStartWithinReachOfADeadlyOutlineStillLetsThePlayerLeave) {
    // A room whose floor kills, right under the start.
    TScene scene;
    THelperRecord start;
    start.name = "VANTO";
    start.shape = std::make_unique<Point>(TVec3f{0, 0, 0});
    start.kindCode = start.shape->KindCode();
    scene.helpers.push_back(std::move(start));
    const auto outline = [&](const char* name, float z) {
        TSceneShape shape;
        shape.name = name;
        TSceneSpline spline;
        spline.points = {{-400, 0, z}, {400, 0, z}};
        shape.splines.push_back(spline);
        scene.shapes.push_back(std::move(shape));
    };
    outline("ceiling", 200);
    outline("DEATHFLOOR", -3);
    ASSERT_TRUE(SaveScene(scene, game->File("Levels/deadly.DME")));
    game->WriteFile("Levels/levels.m3u", "#EXTM3U\r\n#EXTINF:0,deadly.DME\r\nLevels/deadly.DME\r\n");

    ASSERT_TRUE(game->Start(kSilent)) << game->Output();
    TImage menu;
    ASSERT_TRUE(game->Screenshot(menu));
    game->Keys("Return");  // the level loads; its first step kills the ball
    game->Keys("Return");  // a run: killed again at once
    TImage level;
    ASSERT_TRUE(game->Screenshot(level));  // the game still draws frames
    EXPECT_GT(MeanDifference(menu, level), kOtherScreen);

    game->Keys("Escape");            // the in-game menu
    game->Keys("Down Down Down");    // the last entry, which leaves the game
    game->Keys("Return");
    TImage back;
    ASSERT_TRUE(game->Screenshot(back));
    EXPECT_LT(MeanDifference(menu, back), kSameScreen);
    QuitFromTheMainMenu();
}
