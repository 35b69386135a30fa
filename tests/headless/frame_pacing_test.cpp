// How evenly the frames show the ball moving: the judder measure itself,
// and every campaign solution's run at the refresh rates players have, drawn
// between ticks (at most 2 % of the path) and, beside it, as the newest tick.
#include "headless/frame_pacing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "headless/headless_game.h"
#include "headless/input_script.h"
#include "shell/paths.h"
#include "shell/settings_source.h"
#include "tests/support/temp_dir.h"

namespace {

// A ball moving at 64 units a second along x.
std::map<int64_t, TVec2> SteadyTicks(int64_t count) {
    std::map<int64_t, TVec2> ticks;
    for (int64_t k = 0; k < count; ++k) ticks[k] = TVec2(static_cast<double>(k), 0.0);
    return ticks;
}

// The judder of one solution's run at `fps`, drawing between ticks or not.
double SolutionJudder(const std::string& game, uint32_t level, const std::string& script, int fps, bool between) {
    TScopedCurrentDir inside(game);
    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf();
    TInputScript parsed;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text.str(), parsed, error)) << error;
    TFixedSettings settings{TSettingsFile(SettingsPath())};
    settings.hud.drawBetweenTicks = between;
    THeadlessGame run(settings, parsed.tickMilliseconds);
    run.SetFrameRate(fps);
    return RunJudder(run, level, parsed);
}

}  // namespace

TEST(Judder, FramesOnThePathHaveNoneAndTheNewestTickShowsJumps) {
    const std::map<int64_t, TVec2> ticks = SteadyTicks(100);
    std::vector<TDrawnFrame> between, newest;
    for (int i = 0; i < 300; ++i) {
        const double ms = 20.0 + i * (1000.0 / 144.0);
        const double inTicks = ms / (1000.0 / 64.0);
        const double k = std::floor(inTicks);
        if (k >= 99) break;
        between.push_back({ms, TVec2(k - 1.0 + (inTicks - k), 0.0)});
        newest.push_back({ms, TVec2(k, 0.0)});
    }
    EXPECT_LT(JudderShare(between, ticks), 1e-9);
    EXPECT_GT(JudderShare(newest, ticks), 0.5);
    EXPECT_EQ(JudderShare(between, {}), 0.0);
}

// Every campaign solution at 60, 75, 144, 165 and 240 frames a second.
TEST(Judder, EveryCampaignRunIsDrawnEvenlyBetweenTicks) {
    const std::string game = VANTO_GAME_DIR;
    if (!std::filesystem::exists(game + "/Levels/levels.m3u")) GTEST_SKIP() << "no campaign in " << game;
    const std::string content = std::string(VANTO_SOURCE_DIR) + "/content";
    std::ifstream list(content + "/levels/campaign.txt");
    std::vector<std::string> levels;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line[0] != '#') levels.push_back(line);
    }
    ASSERT_FALSE(levels.empty());
    for (uint32_t level = 0; level < levels.size(); ++level) {
        const std::string script = content + "/solutions/" + levels[level] + ".txt";
        for (const int fps : {60, 75, 144, 165, 240}) {
            const double between = SolutionJudder(game, level, script, fps, true);
            const double newest = SolutionJudder(game, level, script, fps, false);
            std::printf("%-18s %3d fps: judder %5.2f %% drawn between ticks, %6.2f %% as the newest tick\n",
                        levels[level].c_str(), fps, 100.0 * between, 100.0 * newest);
            EXPECT_LE(between, 0.02) << levels[level] << " at " << fps << " fps";
        }
    }
}
