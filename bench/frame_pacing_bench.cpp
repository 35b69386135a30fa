// How smooth the game's motion is, and how evenly its frames come.
//
// Judder (headless): every campaign solution played at 60, 75, 144, 165 and
// 240 frames a second, drawn between ticks and as the newest tick. The
// judder of a run is headless/frame_pacing's: the sum over its frames of how
// far each frame's drawn step of the ball departs from the step the ticks'
// path takes over the same time (the path runs straight from each tick's
// ball to the next, shown one tick late), over the sum of the path's steps.
// The goal: at most 2 % drawn between ticks, at every rate; the figure drawn
// as the newest tick stands beside it.
//
// Frame pacing (a real 1024 x 768 window, Mesa software GL under Xvfb as
// render_bench runs): every campaign solution played through the game
// window at 60 frames a second for its whole run; each frame's time is the
// wall time from one presented frame to the next. The median and the 99th
// percentile of each level (each the least of five runs, as every figure of
// the benchmarks), beside the floor: one picture drawn over the whole
// window. The goal: the 99th percentile within 1.5 times the median on
// every level. Without a display this part says so and is skipped.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/frame_pacing_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_window.h"
#include "headless/frame_pacing.h"
#include "headless/headless_game.h"
#include "headless/input_script.h"
#include "shell/settings_source.h"

namespace {

using TClock = std::chrono::steady_clock;

struct TSolution {
    std::string level;
    uint32_t index = 0;
    TInputScript script;
};

std::vector<TSolution> CampaignSolutions() {
    const std::string content = std::string(VANTO_SOURCE_DIR) + "/content";
    std::ifstream list(content + "/levels/campaign.txt");
    std::vector<TSolution> solutions;
    uint32_t index = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::ifstream in(content + "/solutions/" + line + ".txt");
        std::stringstream text;
        text << in.rdbuf();
        TSolution solution;
        solution.level = line;
        solution.index = index++;
        std::string error;
        if (ParseInputScript(text.str(), solution.script, error)) solutions.push_back(std::move(solution));
    }
    return solutions;
}

double Judder(const TSolution& solution, int fps, bool between) {
    TFixedSettings settings{TSettingsFile(SettingsPath())};
    settings.hud.drawBetweenTicks = between;
    THeadlessGame run(settings, solution.script.tickMilliseconds);
    run.SetFrameRate(fps);
    return RunJudder(run, solution.index, solution.script);
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[at];
}

bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// The frame times of a solution's whole run through the window, in ms.
std::vector<double> FrameTimes(TBenchWindow& bench, const TSolution& solution) {
    THeadlessGame run{TSettingsFile(SettingsPath()), solution.script.tickMilliseconds};
    run.DrawOn(bench.Window(), bench.Renderer(), bench.Textures());
    run.SetFrameRate(60);
    std::vector<double> times;
    TClock::time_point last{};
    run.SetFrameObserver([&] {
        bench.Window().Present();
        const TClock::time_point now = TClock::now();
        if (last != TClock::time_point{} && run.Game().levelList.current == solution.index) {
            times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        last = now;
        bench.Window().BeginFrame();
    });
    run.NewGame(solution.index);
    bench.Window().BeginFrame();
    for (const TScriptFrame& frame : solution.script.frames) {
        run.Frame(frame);
        if (run.Game().levelList.current != solution.index) break;
    }
    run.Game().UnloadLevel();
    return times;
}

}  // namespace

int main() {
    std::error_code error;
    std::filesystem::current_path(VANTO_GAME_DIR, error);
    if (error) {
        std::fprintf(stderr, "frame_pacing_bench: no game directory %s\n", VANTO_GAME_DIR);
        return 1;
    }
    const std::vector<TSolution> solutions = CampaignSolutions();
    std::printf("judder, the worst level's, %%\n%5s %14s %14s\n", "fps", "between ticks", "newest tick");
    double worst = 0.0, worstNewest = 0.0;
    for (const int fps : {60, 75, 144, 165, 240}) {
        double between = 0.0, newest = 0.0;
        for (const TSolution& solution : solutions) {
            between = std::max(between, Judder(solution, fps, true));
            newest = std::max(newest, Judder(solution, fps, false));
        }
        std::printf("%5d %14.2f %14.2f\n", fps, 100.0 * between, 100.0 * newest);
        worst = std::max(worst, between);
        worstNewest = std::max(worstNewest, newest);
    }
    std::printf("GOAL judder drawn between ticks at 60 to 240 fps: at most %.2f %% (drawn as the newest tick: "
                "%.2f %%) - goal <= 2.00 %%: %s\n",
                100.0 * worst, 100.0 * worstNewest, worst <= 0.02 ? "met" : "NOT MET");

    if (!DisplayNamed()) {
        std::printf("frame_pacing_bench: no display to draw on; the frame pacing is skipped\n");
        return 0;
    }
    TBenchWindow bench;
    if (!bench.Open() || !bench.StartGame()) return 1;
    double floor = 0.0;
    if (bench.LoadPicture()) {
        std::vector<double> pictures;
        for (int i = 0; i < 30; ++i) {
            const TClock::time_point start = TClock::now();
            bench.DrawPictureFrame();
            pictures.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
        }
        floor = Percentile(pictures, 0.5);
    }
    std::printf("\nframe pacing through the window at 60 fps, ms\n%-20s %8s %8s %8s\n", "level", "median", "p99",
                "p99/median");
    double widest = 0.0;
    constexpr int kRuns = 5;
    for (const TSolution& solution : solutions) {
        double median = 0.0, p99 = 0.0;
        for (int run = 0; run < kRuns; ++run) {
            const std::vector<double> times = FrameTimes(bench, solution);
            const double runMedian = Percentile(times, 0.5), runP99 = Percentile(times, 0.99);
            median = run == 0 ? runMedian : std::min(median, runMedian);
            p99 = run == 0 ? runP99 : std::min(p99, runP99);
        }
        const double ratio = median > 0.0 ? p99 / median : 0.0;
        widest = std::max(widest, ratio);
        std::printf("%-20s %8.3f %8.3f %8.2f\n", solution.level.c_str(), median, p99, ratio);
    }
    bench.Close();
    std::printf("GOAL frame pacing through the window: the 99th percentile at most %.2fx the median on every level "
                "(one full-window picture: %.3f ms) - goal <= 1.50x: %s\n",
                widest, floor, widest <= 1.5 ? "met" : "NOT MET");
    return 0;
}
