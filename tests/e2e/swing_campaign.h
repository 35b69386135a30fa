// A campaign of two levels for the tests of records in the real game: the
// swing (a ceiling to hook, far below a floor of end zone) and a room after
// it, so that finishing the swing does not end the campaign; the swing
// played, its ghost found in a picture, and the board named in the
// settings.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "audio/playlist.h"
#include "level/scene_writer.h"
#include "tests/e2e/game_session.h"
#include "tests/support/settings_text.h"
#include "tests/support/test_levels.h"

inline test_levels::TLevelSpec Swing() {
    test_levels::TLevelSpec spec;
    spec.starts = {{"VANTO", {0, 0}}};
    spec.lines = {{"ceiling", {{-600, 150}, {600, 150}}}};
    spec.endBoxes = {{"END", {{-3000, -700}, {3000, -600}}}};
    return spec;
}

// The ghost is one flat cold colour, blended over the black of this level:
// blue over green over red, and nothing of the warm ball or its halo.
inline bool GhostColoured(const uint8_t* p) {
    return p[2] > 90 && p[2] < 200 && p[1] > 70 && p[2] > p[1] + 5 && p[1] > p[0] + 30 && p[0] < 110;
}

// The pixels of the box [x0, x1) x [y0, y1) (from the top-left, clipped to
// the picture) that pass `test`.
template <typename TTest>
int PixelsIn(const TImage& picture, int x0, int y0, int x1, int y1, TTest test) {
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, static_cast<int>(picture.Height())); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, static_cast<int>(picture.Width())); ++x) {
            count += test(PixelAt(picture, x, y)) ? 1 : 0;
        }
    }
    return count;
}

// The ghost's pixels anywhere in the picture.
inline int GhostPixels(const TImage& picture) {
    return PixelsIn(picture, 0, 0, static_cast<int>(picture.Width()), static_cast<int>(picture.Height()), GhostColoured);
}

inline void WriteSwingCampaign(const TGameSession& game) {
    ASSERT_TRUE(SaveScene(test_levels::BuildScene(Swing()), game.File("Levels/swing.DME")));
    ASSERT_TRUE(SaveScene(test_levels::BuildScene(test_levels::Room("VANTO", {0, 0})), game.File("Levels/room.DME")));
    TPlaylistEntry swing, room;
    swing.title = "swing.DME";
    swing.path = "Levels/swing.DME";
    room.title = "room.DME";
    room.path = "Levels/room.DME";
    ASSERT_TRUE(WritePlaylist(game.File("Levels/levels.m3u"), {swing, room}));
}

// The swing played as a player plays it from the main menu: Continue, the
// run starts, the hook up and to the right, a swing, then let go to fall
// into the end zone; waits for the record file.
inline void PlaySwing(TGameSession& game) {
    game.Keys("Return Return");
    game.MoveMouse(100, 0);
    game.Click();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(game.WaitForFrame());
    game.RightClick();
    for (int i = 0; i < 200 && !std::filesystem::exists(game.File("Records/swing.replay")); ++i) game.WaitForFrame();
    ASSERT_TRUE(std::filesystem::exists(game.File("Records/swing.replay"))) << game.Output();
}

// The game's settings with the board's address and the player's name there.
inline void NameBoard(const TGameSession& game, const std::string& board, const std::string& name) {
    std::string settings = TTempDir::ReadFile(game.File("settings.ini"));
    settings = WithSetting(settings, "board", board);
    settings = WithSetting(settings, "name", name);
    game.WriteFile("settings.ini", settings);
}
