#include "shell/settings.h"
#include "shell/settings_source.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

TEST(Settings, MissingFileGivesTheGameDefaults) {
    TTempDir dir;
    const std::string path = dir.File("settings.ini");
    const TVideoSettings video = ReadVideoSettings(path);
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 480);
    EXPECT_EQ(video.bpp, 32);
    EXPECT_FALSE(video.fullscreen);
    EXPECT_TRUE(video.texcomp);
    EXPECT_TRUE(video.sMipmap);
    EXPECT_FALSE(video.vbo);

    const TSoundSettings sound = ReadSoundSettings(path);
    EXPECT_EQ(sound.musicVolume, 1);  // nearly silent, not full volume
    EXPECT_EQ(sound.effectVolume, 1);
    EXPECT_TRUE(sound.music);

    const TPhysicsSettings physics = ReadPhysicsSettings(path);
    EXPECT_EQ(physics.gravity, -0.689f);
    EXPECT_EQ(physics.maxLength, 350.0f);
    EXPECT_EQ(physics.timeBetweenShoot, 0.01);

    const TPhysicsSettings builtIn;
    EXPECT_EQ(physics.ropePush, builtIn.ropePush);
    EXPECT_EQ(physics.bhRadius, builtIn.bhRadius);
    EXPECT_EQ(physics.magnetMaxForce, builtIn.magnetMaxForce);

    const TCameraSettings camera = ReadCameraSettings(path);
    EXPECT_EQ(camera.z, -700.0f);
    EXPECT_EQ(camera.maxSpeed, 30.0f);

    const TKeySettings keys = ReadKeySettings(path);
    EXPECT_EQ(keys.left, 30);
    EXPECT_EQ(keys.startGame, 28);
    EXPECT_EQ(keys.reset, 88);
    EXPECT_EQ(keys.nextSong, 66);

    const THudSettings hud = ReadHudSettings(path);
    EXPECT_FALSE(hud.showFps);
    EXPECT_FALSE(hud.fpsLimit);
}

TEST(Settings, ReadsTypedValuesWithoutValidation) {
    TTempDir dir;
    const std::string path = dir.Write("settings.ini",
                                       "[video]\r\nwidth=1024\r\nHeight=768\r\nfullscreen=yes\r\naniso_filter=8\r\n"
                                       "[Physics]\r\ngravity=-0.2\r\ntime_between_shoot=0.25\r\nmax_length=abc\r\n"
                                       "[Keys]\r\nleft=203\r\n");
    const TVideoSettings video = ReadVideoSettings(path);
    EXPECT_EQ(video.width, 1024);
    EXPECT_EQ(video.height, 768);
    EXPECT_FALSE(video.fullscreen);  // not a number: 0
    EXPECT_EQ(video.anisoFilter, 8.0f);
    const TPhysicsSettings physics = ReadPhysicsSettings(path);
    EXPECT_EQ(physics.gravity, -0.2f);
    EXPECT_EQ(physics.timeBetweenShoot, 0.25);
    EXPECT_EQ(physics.maxLength, 0.0f);
    EXPECT_EQ(ReadKeySettings(path).left, 203);
}

// Catch-up beyond a second of ticks would replay a long stall tick by tick.
TEST(Settings, CatchUpStopsAtASecondOfTicks) {
    TTempDir dir;
    for (const auto& [text, expected] : {std::pair<const char*, int>{"8", 8}, {"64", 64}, {"65", 64},
                                         {"2000000000", 64}, {"0", 0}, {"-3", -3}}) {
        const std::string path = dir.Write("settings.ini", std::string("[Physics]\r\ncatch_up=") + text + "\r\n");
        EXPECT_EQ(ReadPhysicsSettings(path).catchUp, expected) << text;
    }
}

// The file source reads the file afresh at each question, so that a change
// made meanwhile counts from the next; a fixed source keeps what it was given.
TEST(SettingsSource, TheFileIsReadAtEachQuestionAndAFixedSourceKeepsItsAnswers) {
    TTempDir dir;
    const std::string path = dir.Write("settings.ini", "[Camera]\nz=-900\n[Keys]\nreset=59\n");
    const TSettingsFile file(path);
    EXPECT_EQ(file.Camera().z, -900.0f);
    const TFixedSettings fixed(file);
    dir.Write("settings.ini", "[Camera]\nz=-1200\n[Records]\nkeep=1\n");
    EXPECT_EQ(file.Camera().z, -1200.0f);
    EXPECT_TRUE(file.Records().keep);
    EXPECT_EQ(file.Keys().reset, TKeySettings().reset);
    EXPECT_EQ(fixed.Camera().z, -900.0f);
    EXPECT_EQ(fixed.Keys().reset, 59);
    EXPECT_FALSE(fixed.Records().keep);
    // Without a file, the game's built-in values; a fixed source made empty has the same.
    std::filesystem::remove(path);
    EXPECT_EQ(file.Physics().gravity, TFixedSettings().Physics().gravity);
}

// A number of the physics or the camera that no run can be played with is
// refused with its key named, and the built-in value is used; numbers up to
// the largest a replay holds pass.
TEST(SettingsRefusal, NumbersNoRunCanHoldAreRefusedByName) {
    struct TCase {
        const char* line;
        bool refused;
    } const cases[] = {
        {"[Physics]\nmax_length=1e30\n", true},
        {"[Physics]\nmax_length=nan\n", true},
        {"[Physics]\ntime_between_shoot=-inf\n", true},
        {"[Camera]\nz=1e16\n", true},
        {"[Camera]\nz=-1e15\n", false},
        {"[Physics]\ngravity=-0.02\n", false},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        const std::string path = dir.Write("settings.ini", c.line);
        const std::vector<TRefusedSetting> refused = RefusedSettings(path);
        ASSERT_EQ(refused.size(), c.refused ? 1u : 0u) << c.line;
        if (!c.refused) continue;
        const std::string text = DescribeRefusedSettings(refused);
        EXPECT_NE(text.find(refused[0].key), std::string::npos) << text;
        const TPhysicsSettings physics = ReadPhysicsSettings(path);
        const TCameraSettings camera = ReadCameraSettings(path);
        EXPECT_EQ(physics.maxLength, TPhysicsSettings().maxLength) << c.line;
        EXPECT_EQ(physics.timeBetweenShoot, TPhysicsSettings().timeBetweenShoot) << c.line;
        EXPECT_EQ(camera.z, TCameraSettings().z) << c.line;
    }
}
