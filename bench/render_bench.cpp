// Frames per second drawing each shipped level at 1024 x 768 (everything the
// game world draws in a frame: the world, the player aids, the HUD), beside
// an empty frame that only clears and presents the same window. The closing
// table gives each level's frame time as a multiple of the empty frame's: the
// part of a frame that the world renderer costs on this machine. Each figure
// is the least of several repetitions. For scale, it also times one picture
// drawn over the whole window (the menus' background): what a single
// full-screen textured layer costs here, whatever draws it.
//
// The levels and textures are those of the assembled game directory
// (build/game), loaded as the game loads them. Needs a display with OpenGL;
// on a machine without one (CI) run it on Mesa under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/render_bench
// Without a display it says so and exits with 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_window.h"
#include "bench/least_of_repetitions.h"

namespace {

constexpr const char* kEmptyFrame = "EmptyFrame";
constexpr const char* kPictureFrame = "FullScreenPicture";
constexpr int kRepetitions = 5;

// The file names of the shipped levels, in the game directory's "Levels".
std::vector<std::string> ShippedLevels() {
    std::vector<std::string> levels;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("Levels", error)) {
        if (entry.path().extension() == ".DME") levels.push_back(entry.path().filename().string());
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// Keeps each benchmark's least real time per frame over its repetitions for
// the closing table.
class TFrameTimeReporter final : public benchmark::ConsoleReporter {
public:
    TFrameTimeReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (IsLeastOfRepetitions(run)) {
                frameSeconds[run.run_name.function_name] = run.GetAdjustedRealTime() * 1e-3;  // reported in ms
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> frameSeconds;
};

void Repeat(benchmark::internal::Benchmark* benchmark) {
    LeastOfRepetitions(benchmark->UseRealTime()->Unit(benchmark::kMillisecond), kRepetitions);
}

bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!DisplayNamed()) {
        std::cout << "render_bench: no display to draw on; skipped\n";
        return 0;
    }
    std::error_code error;
    std::filesystem::current_path(VANTO_GAME_DIR, error);
    if (error) {
        std::cerr << "render_bench: no game directory " << VANTO_GAME_DIR << ": " << error.message() << "\n";
        return 1;
    }
    const std::vector<std::string> levels = ShippedLevels();
    if (levels.empty()) {
        std::cerr << "render_bench: no levels in " << VANTO_GAME_DIR << "/Levels\n";
        return 1;
    }

    TBenchWindow bench;
    if (!bench.Open()) return 1;
    if (!bench.StartGame()) {
        bench.Close();
        return 1;
    }

    benchmark::RegisterBenchmark(kEmptyFrame, [&bench](benchmark::State& state) {
        for (auto _ : state) bench.DrawEmptyFrame();
    })->Apply(Repeat);
    if (bench.LoadPicture()) {
        benchmark::RegisterBenchmark(kPictureFrame, [&bench](benchmark::State& state) {
            for (auto _ : state) bench.DrawPictureFrame();
        })->Apply(Repeat);
    }
    std::map<std::string, size_t> triangles;
    for (const std::string& level : levels) {
        benchmark::RegisterBenchmark(level.c_str(), [&bench, &triangles, level](benchmark::State& state) {
            const std::string problem = bench.LoadLevel("Levels/" + level);
            if (!problem.empty()) {
                state.SkipWithError(problem.c_str());
                return;
            }
            triangles[level] = bench.TriangleCount();
            for (auto _ : state) bench.DrawWorldFrame();
            state.counters["triangles"] = static_cast<double>(triangles[level]);
        })->Apply(Repeat);
    }

    TFrameTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench.Close();

    const auto empty = reporter.frameSeconds.find(kEmptyFrame);
    if (empty == reporter.frameSeconds.end() || empty->second <= 0.0) return 0;
    std::printf("\n%-28s %10s %8s %10s  %s\n", "level", "triangles", "fps", "ms/frame", "frame time / empty frame");
    std::printf("%-28s %10s %8.0f %10.3f  %.2f\n", kEmptyFrame, "-", 1.0 / empty->second, empty->second * 1e3, 1.0);
    double worst = 0.0;
    for (const std::string& level : levels) {
        const auto frame = reporter.frameSeconds.find(level);
        if (frame == reporter.frameSeconds.end() || frame->second <= 0.0) continue;
        std::printf("%-28s %10zu %8.0f %10.3f  %.2f\n", level.c_str(), triangles[level], 1.0 / frame->second,
                    frame->second * 1e3, frame->second / empty->second);
        worst = std::max(worst, frame->second / empty->second);
    }
    const auto picture = reporter.frameSeconds.find(kPictureFrame);
    if (picture != reporter.frameSeconds.end()) {
        std::printf("for scale: one picture over the whole window takes %.3f ms, %.2fx the empty frame\n",
                    picture->second * 1e3, picture->second / empty->second);
    }
    std::printf("GOAL a level's frame at 1024 x 768: at most %.2fx the empty frame (%.3f ms) - goal <= 4.00x: %s\n",
                worst, empty->second * 1e3, worst <= 4.0 ? "met" : "NOT MET");
    return 0;
}
