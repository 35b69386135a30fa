// Drawing between ticks, seen in the real window: the ball falling freely
// through a view that stands still, played at 90 frames a second (not a
// multiple of the 64 Hz tick) on a clock the test sets, each frame read back
// from the window. Drawn between ticks, its drawn steps follow the ticks'
// path evenly; drawn as the newest tick, they jump. A restart draws the ball
// back at its start at once, never somewhere between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/gl_extensions.h"
#include "gfx/texture_loader.h"
#include "gfx/texture_manager.h"
#include "headless/frame_pacing.h"
#include "headless/headless_game.h"
#include "platform/sdl_gl_proc_loader.h"
#include "platform/window_renderer.h"
#include "shell/paths.h"
#include "shell/settings_source.h"
#include "shell/shipped_settings.h"
#include "tests/platform/window_fixture.h"
#include "tests/support/settings_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_levels.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The ball's middle in the frame: the mean of its coloured pixels (not the
// black of the level, nor the white of the reticle and the HUD's green).
std::optional<TVec2> BallInFrame(const TFrame& frame) {
    double x = 0.0, y = 0.0;
    int count = 0;
    for (int row = 120; row < frame.Height(); ++row) {
        for (int column = 0; column < frame.Width(); ++column) {
            const TRgb c = frame.At(column, row);
            const int most = std::max({c.r, c.g, c.b}), least = std::min({c.r, c.g, c.b});
            if (most - least < 60 || c.g > c.r) continue;
            x += column + 0.5;
            y += row + 0.5;
            ++count;
        }
    }
    if (count < 50) return std::nullopt;
    return TVec2(x / count, y / count);
}

// The frames' ball in world units: the screen's scale is the one that makes
// the whole of the drawn fall as long as the ticks' path over the same time
// (so that the test needs no model of the view's projection), and a frame
// then departs from the path only where it draws unevenly.
std::vector<TDrawnFrame> InWorldUnits(const std::vector<TDrawnFrame>& pixels, const std::map<int64_t, TVec2>& ticks,
                                      const TVec2& start) {
    if (pixels.size() < 2) return {};
    const auto pathAt = [&](double ms) {
        const double in = ms / (1000.0 / 64.0);
        const auto k = static_cast<int64_t>(std::floor(in));
        const auto a = ticks.find(k - 1), b = ticks.find(k);
        return a == ticks.end() || b == ticks.end() ? std::optional<TVec2>()
                                                     : std::optional<TVec2>(a->second + (b->second - a->second) * (in - k));
    };
    const std::optional<TVec2> first = pathAt(pixels.front().milliseconds), last = pathAt(pixels.back().milliseconds);
    if (!first || !last) return {};
    const double scale = Distance(pixels.back().ball, pixels.front().ball) / Distance(*last, *first);
    std::vector<TDrawnFrame> world;
    for (const TDrawnFrame& frame : pixels) {
        world.push_back({frame.milliseconds, TVec2(start.x + (frame.ball.x - pixels.front().ball.x) / scale,
                                                   first->y - (frame.ball.y - pixels.front().ball.y) / scale)});
    }
    return world;
}

struct TDrawnMotion : TWindowTest {
    void SetUp() override {
        TWindowTest::SetUp();
        if (IsSkipped()) return;
        // The start, and no wall within the rope's reach: the run drops the ball.
        test_levels::TLevelSpec spec;
        spec.starts = {{"VANTO", {0, 0}}};
        spec.lines = {{"floor", {{-5000, -3000}, {5000, -3000}}}};
        std::string problem;
        ASSERT_TRUE(test_levels::WriteLevels(dir, {spec, spec}, problem)) << problem;
        for (const char* folder : {"Textures", "Menu"}) {
            std::filesystem::create_directory_symlink(std::string(VANTO_GAME_DIR) + "/" + folder, dir.Path() / folder);
        }
    }

    // Plays the drop at 90 frames a second; `between`: drawing between ticks.
    // Returns the judder of the drawn ball over its fall through the still view.
    // `atStart`: where the ball is drawn before the run; `followedBall`:
    // where in the frames the view follows it; `afterRestart`: where in the
    // frames after the restart.
    double Drop(bool between, std::optional<TVec2>* atStart = nullptr, std::vector<TVec2>* followedBall = nullptr,
                std::vector<TVec2>* afterRestart = nullptr) {
        TScopedCurrentDir inside(dir.Path());
        std::string settings = ShippedSettingsText();
        settings = WithSetting(settings, "max_speed", "0");
        settings = WithSetting(settings, "z", "-200.0");
        settings = WithSetting(settings, "feedback", "0");
        settings = WithSetting(settings, "draw_between_ticks", between ? "1" : "0");
        dir.Write("settings.ini", settings);
        auto window = Open(SmallWindow(kWidth, kHeight));
        TGLExtensions extensions;
        TSdlGLProcLoader loader;
        extensions.Detect(loader);
        TTextureManager textures(messages);
        textures.Init(0, false, static_cast<uint32_t>(extensions.maxTextureSize));
        const TTextureLoader uploader(0, false, static_cast<uint32_t>(extensions.maxTextureSize));
        window->SetTextureLoader(
            [&](const std::string& name, TTextureHandle& texture) { return uploader.Upload(name, texture); });
        TWindowRenderer renderer(*window);

        THeadlessGame run{TSettingsFile(SettingsPath())};
        run.DrawOn(*window, renderer, textures);
        run.SetFrameRate(90);
        std::map<int64_t, TVec2> ticks;
        std::vector<TDrawnFrame> frames;
        bool restarted = false;
        // The view sits on the ball while the ball's steps are short; then,
        // with no speed to follow it by, it stands still from `stoppedTick`.
        bool onBall = false, followed = false;
        std::optional<int64_t> stoppedTick;
        TVec3 lastView;
        run.SetTickObserver([&](int64_t tick) {
            const TGame& game = run.Game();
            const bool nowOnBall =
                game.camera.translation.x == -game.ball.position.x && game.camera.translation.z == -game.ball.position.y;
            followed = onBall && nowOnBall;
            onBall = nowOnBall;
            if (game.playing && !restarted) {
                ticks[tick] = game.ball.position;
                const TVec3 view = game.camera.translation;
                if (!stoppedTick && !nowOnBall && view.x == lastView.x && view.z == lastView.z) stoppedTick = tick;
            }
            lastView = game.camera.translation;
        });
        run.SetFrameObserver([&] {
            const TFrame frame(kWidth, kHeight);
            const std::optional<TVec2> ball = BallInFrame(frame);
            if (atStart && !atStart->has_value() && !run.Game().playing && ball) *atStart = ball;
            if (restarted && afterRestart && ball) afterRestart->push_back(*ball);
            if (!restarted && run.Game().playing && followed && followedBall && ball) followedBall->push_back(*ball);
            // Wholly in the window: a ball cut by its edge shows its middle elsewhere.
            if (!restarted && run.Game().playing && stoppedTick && ball && ball->y < kHeight - 40) {
                frames.push_back({run.FrameMilliseconds(), *ball});
            }
            window->Present();
            window->BeginFrame();
        });
        run.NewGame();
        const TVec2 startPlace = run.Game().ball.position;
        window->BeginFrame();
        // The reticle goes off to the side, clear of the ball's way down.
        TScriptFrame aside;
        aside.mouseX = 300;
        run.Frame(aside);
        // The run starts; the right button lets the first rope go (it flies
        // up towards nothing), so that only the ball is drawn.
        TScriptFrame start;
        start.taps = {28};
        start.buttons[1] = 2;
        run.Frame(start);
        for (int i = 0; i < 16; ++i) run.Frame(TScriptFrame{});
        TScriptFrame reset;
        reset.taps = {88};  // F12
        restarted = true;
        run.Frame(reset);
        for (int i = 0; i < 3; ++i) run.Frame(TScriptFrame{});
        run.Game().UnloadLevel();
        textures.Clear();
        window->Kill();
        EXPECT_GT(frames.size(), 8u);
        return JudderShare(InWorldUnits(frames, ticks, startPlace), ticks);
    }

    TTempDir dir;
};

}  // namespace

TEST_F(TDrawnMotion, TheBallFallsByEvenStepsAndARestartJumpsCleanly) {
    std::optional<TVec2> atStart;
    std::vector<TVec2> followedBall, afterRestart;
    const double between = Drop(true, &atStart, &followedBall, &afterRestart);
    const double newest = Drop(false);
    std::printf("judder on screen: %.2f %% drawn between ticks, %.2f %% as the newest tick\n", 100.0 * between,
                100.0 * newest);
    EXPECT_LE(between, 0.02);
    EXPECT_GT(newest, 0.05);
    ASSERT_TRUE(atStart.has_value());
    // While the view follows the ball, the ball stays where it stood on the
    // screen: view and ball are drawn at the same moment.
    EXPECT_GE(followedBall.size(), 3u);
    for (const TVec2& ball : followedBall) {
        EXPECT_NEAR(ball.x, atStart->x, 1.0);
        EXPECT_NEAR(ball.y, atStart->y, 1.0);
    }
    // Every frame after the restart shows the ball where it stood before the
    // run: none on the way back.
    ASSERT_FALSE(afterRestart.empty());
    for (const TVec2& ball : afterRestart) {
        EXPECT_NEAR(ball.x, atStart->x, 2.0);
        EXPECT_NEAR(ball.y, atStart->y, 2.0);
    }
}
