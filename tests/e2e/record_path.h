// A record's run as the real game shows it: where its replay puts the ball
// tick by tick, where a level point shows on the screen of a camera that
// holds still over the start, and how much of a ball-sized disc there looks
// as a ball of a colour does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "sim/game.h"
#include "tests/e2e/game_session.h"

// Where the record's replay puts its ball after each tick of its run: in
// the level, and as seen by the replay's own camera (from its focus).
struct TRecordPath {
    std::vector<TVec2> inLevel;
    std::vector<TVec2> onCamera;
};
inline TRecordPath RecordPath(const TGameSession& game, const std::string& recordFile) {
    TReplay replay;
    std::string problem;
    EXPECT_TRUE(ReadReplayFile(recordFile, replay, problem)) << problem;
    // The replay finds its level as the game does, from the game directory.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(game.Dir());
    TRecordPath path;
    {
        TReplayPlayer player(replay);
        if (player.Start()) {
            const TGame& world = player.Game();
            TWorldCallbacks ticks;
            ticks.onTick = [&](int64_t) {
                path.inLevel.push_back(world.ball.position);
                path.onCamera.push_back(world.ball.position - world.camera.Focus());
            };
            player.Game().AddObserver(&ticks);
            player.PlayToEnd();
            player.Game().RemoveObserver(&ticks);
        }
        EXPECT_EQ(player.Problem(), "");
    }
    std::filesystem::current_path(before);
    return path;
}

// Where a world point shows on a 45-degree view from 800 units away,
// centred on (0, 0) of the level.
struct TView {
    explicit TView(const TImage& picture)
        : pixelsPerUnit((picture.Height() / 2.0) / (800.0 * std::tan(22.5 * M_PI / 180.0))),
          cx(picture.Width() / 2.0),
          cy(picture.Height() / 2.0) {}
    double X(const TVec2& place) const { return cx + place.x * pixelsPerUnit; }
    double Y(const TVec2& place) const { return cy - place.y * pixelsPerUnit; }
    double pixelsPerUnit, cx, cy;
};

// The share of the disc of `radius` pixels round (px, py) whose pixels pass `test`.
template <typename TTest>
double DiscShare(const TImage& picture, double px, double py, double radius, TTest test) {
    const int r = static_cast<int>(radius);
    if (px < r || py < r || px + r >= picture.Width() || py + r >= picture.Height()) return 0.0;
    int inside = 0, passing = 0;
    for (int y = -r; y <= r; ++y) {
        for (int x = -r; x <= r; ++x) {
            if (x * x + y * y > r * r) continue;
            ++inside;
            if (test(PixelAt(picture, static_cast<int>(px) + x, static_cast<int>(py) + y))) ++passing;
        }
    }
    return inside ? static_cast<double>(passing) / inside : 0.0;
}

// The place of `path` where a ball of `radius` pixels most looks as `test`
// says, clear of `avoid` (the player's ball, in pixels) by three radii.
struct TPathMatch {
    double share = 0.0;
    TVec2 place;
};
template <typename TTest>
TPathMatch BestOnPath(const TImage& picture, const std::vector<TVec2>& path, const TView& view, double radius,
                      TTest test, std::optional<TVec2> avoid = std::nullopt) {
    TPathMatch best;
    for (const TVec2& place : path) {
        const double px = view.X(place), py = view.Y(place);
        if (avoid && std::hypot(px - avoid->x, py - avoid->y) < 3 * radius) continue;
        const double share = DiscShare(picture, px, py, radius - 1.0, test);
        if (share > best.share) best = {share, place};
    }
    return best;
}
