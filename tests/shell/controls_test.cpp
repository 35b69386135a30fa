/*
 * Follows control bindings from settings.ini into the key and pad settings and back again. The
 * tests that touch files work in a temporary folder of their own, so none sees another's settings.
 * Reading is checked through ReadPadSettings and the list of problems it fills, saving by running
 * SaveControls and then looking at the result twice: as raw text, to see which lines survived, and
 * through the readers, to see that the values return.
 */
#include "shell/controls.h"

#include <gtest/gtest.h>

#include "shell/settings.h"
#include "tests/support/temp_dir.h"

TEST(PadSettings, MissingFileGivesPadsOffWithTheDefaultButtons) {
    TTempDir dir;
    std::vector<std::string> problems;
    const TPadSettings pad = ReadPadSettings(dir.File("settings.ini"), &problems);
    EXPECT_FALSE(pad.enabled);
    EXPECT_EQ(pad.Button(TControl::kShoot), TPadButton::kRightTrigger);
    EXPECT_EQ(pad.Button(TControl::kRelease), TPadButton::kLeftTrigger);
    EXPECT_EQ(pad.Button(TControl::kMenu), TPadButton::kStart);
    EXPECT_EQ(pad.Button(TControl::kReset), TPadButton::kBack);
    // No button is bound to this control by default, and that is not counted as a problem.
    EXPECT_EQ(pad.Button(TControl::kNextSong), std::nullopt);
    EXPECT_TRUE(problems.empty());
}

TEST(PadSettings, ButtonsAreReadByNameAndAWrongNameKeepsTheDefaultAndSaysSo) {
    TTempDir dir;
    // Each binding takes a different path: shoot differs in case, release=none clears a default,
    // grip is unknown, and next_song gains a button where the default has none.
    const std::string path = dir.Write("settings.ini",
                                       "[Pad]\npads=1\nshoot=A\nrelease=none\nlock=leftstick\nreset=grip\n"
                                       "next_song=dpup\n");
    std::vector<std::string> problems;
    const TPadSettings pad = ReadPadSettings(path, &problems);
    EXPECT_TRUE(pad.enabled);
    EXPECT_EQ(pad.Button(TControl::kShoot), TPadButton::kA);  // any case
    EXPECT_EQ(pad.Button(TControl::kRelease), std::nullopt);
    EXPECT_EQ(pad.Button(TControl::kLock), TPadButton::kLeftStick);
    EXPECT_EQ(pad.Button(TControl::kReset), TPadButton::kBack);
    EXPECT_EQ(pad.Button(TControl::kNextSong), TPadButton::kDpadUp);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "[Pad] reset=grip is no pad button; back is used");
}

TEST(PadSettings, EveryButtonNameReadsBackAsItsButton) {
    // Casting the counter needs the buttons to be numbered from 0 without gaps; one added without
    // a name that reads back, or without a label, fails here.
    for (size_t i = 0; i < kPadButtonCount; ++i) {
        const TPadButton button = static_cast<TPadButton>(i);
        EXPECT_EQ(PadButtonNamed(PadButtonName(button)), button) << PadButtonName(button);
        EXPECT_FALSE(PadButtonLabel(button).empty());
    }
    EXPECT_EQ(PadButtonNamed("RightTrigger"), TPadButton::kRightTrigger);
    EXPECT_EQ(PadButtonNamed("trigger"), std::nullopt);
}

TEST(SaveControls, BindingsAreWrittenInPlaceAndEveryOtherLineKept) {
    TTempDir dir;
    const std::string path = dir.Write("settings.ini",
                                       "; the player's own comment\n[Keys]\nleft=30\nright=32\n\n[Video]\nwidth=1024\n"
                                       "[Pad]\npads=1\nshoot=x\n");
    TKeySettings keys;
    keys.left = 44;
    // The file has no ghost line, so the 35 read back below cannot come from an old one.
    keys.ghost = 35;
    TPadSettings pad;
    pad.enabled = true;
    pad.buttons[static_cast<size_t>(TControl::kShoot)] = TPadButton::kRightShoulder;
    // A cleared button must come back cleared, not as the default.
    pad.buttons[static_cast<size_t>(TControl::kGhost)] = std::nullopt;
    std::string problem;
    ASSERT_TRUE(SaveControls(path, keys, pad, problem)) << problem;

    const std::string text = TTempDir::ReadFile(path);
    // Position 0 means the comment still opens the file, with left changed from 30 to 44 on its
    // old line.
    EXPECT_EQ(text.find("; the player's own comment\n[Keys]\nleft=44\nright=32\n"), 0u) << text;
    EXPECT_NE(text.find("[Video]\nwidth=1024\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pads=1\n"), std::string::npos) << text;

    const TKeySettings readKeys = ReadKeySettings(path);
    EXPECT_EQ(readKeys.left, 44);
    EXPECT_EQ(readKeys.ghost, 35);
    EXPECT_EQ(readKeys.reset, TKeySettings{}.reset);
    const TPadSettings readPad = ReadPadSettings(path);
    EXPECT_TRUE(readPad.enabled);
    EXPECT_EQ(readPad.buttons, pad.buttons);
}

TEST(SaveControls, AFileThatCannotBeReadWholeIsNotWritten) {
    TTempDir dir;
    // A folder where the file should be: neither readable nor replaceable.
    const std::string path = dir.File("settings.ini");
    std::filesystem::create_directory(path);
    // The inner folder keeps the outer one from being empty, so a plain remove would fail too.
    std::filesystem::create_directory(path + "/keep");
    std::string problem;
    EXPECT_FALSE(SaveControls(path, TKeySettings{}, TPadSettings{}, problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_TRUE(std::filesystem::is_directory(path + "/keep"));
}
