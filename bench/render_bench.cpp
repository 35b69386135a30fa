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

#include "bench/least_of_repetitions.h"
#include "gfx/gl_api.h"
#include "gfx/gl_extensions.h"
#include "gfx/texture_loader.h"
#include "gfx/texture_manager.h"
#include "platform/gl_window.h"
#include "platform/sdl_gl_proc_loader.h"
#include "platform/window_renderer.h"
#include "shell/clock_source.h"
#include "shell/message_box.h"
#include "shell/settings.h"
#include "sim/game.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr const char* kEmptyFrame = "EmptyFrame";
constexpr const char* kPictureFrame = "FullScreenPicture";
constexpr int kRepetitions = 5;

// The window, the game world and its texture cache, wired as the game wires
// them; a level is loaded into the world before its frames are drawn.
class TRenderBench {
public:
    // False, with the reason on stderr, when the window cannot be opened.
    bool Open() {
        TVideoSettings video = ReadVideoSettings(SettingsPath());
        video.width = kWidth;
        video.height = kHeight;
        video.fullscreen = false;
        window_ = std::make_unique<TGLWindow>(messages_, video);
        if (!window_->Create()) {
            ReportMessages();
            return false;
        }
        TSdlGLProcLoader procLoader;
        extensions_.Detect(procLoader);
        window_->SetupAnisotropy(extensions_.hasAnisotropic);
        window_->multitexture = extensions_.hasMultitexture;

        const uint8_t compression = LevelTextureFlags(extensions_, window_->texcomp);
        const auto maxSize = static_cast<uint32_t>(extensions_.maxTextureSize);
        textures_ = std::make_unique<TTextureManager>(messages_);
        textures_->Init(compression, extensions_.hasGenerateMipmap, maxSize);
        uploader_ = std::make_unique<TTextureLoader>(compression, extensions_.hasGenerateMipmap, maxSize);
        window_->SetTextureLoader(
            [this](const std::string& name, TTextureHandle& texture) { return uploader_->Upload(name, texture); });
        renderer_ = std::make_unique<TWindowRenderer>(*window_);

        game_ = std::make_unique<TGame>(clock_);
        TGameLinks links;
        links.events = &events_;
        links.window = window_.get();
        links.levelTextures = textures_.get();
        links.renderer = renderer_.get();
        game_->SetLinks(links);
        return true;
    }

    // Frees the level and its textures while the GL context is still there.
    void Close() {
        if (picture_ != 0) glDeleteTextures(1, &picture_);
        picture_ = 0;
        game_.reset();
        textures_.reset();
        renderer_.reset();
        if (window_) window_->Kill();
    }

    // The ball, rope and cursor textures, the camera link and the first level.
    bool StartGame() {
        try {
            game_->NewGame();
        } catch (const TLevelLoadError& error) {
            std::cerr << error.Describe() << "\n";
            return false;
        }
        return true;
    }

    // Loads `path` as the next level; the problem, when it cannot load.
    std::string LoadLevel(const std::string& path) {
        game_->UnloadLevel();
        try {
            game_->LoadLevel(path);
        } catch (const TLevelLoadError& error) {
            return error.Describe();
        }
        ReportMessages();  // textures that could not be found
        return {};
    }

    size_t TriangleCount() const {
        size_t vertices = 0;
        for (const TSceneMesh& mesh : game_->level.scene.meshes) vertices += mesh.VertexCount();
        return vertices / 3;
    }

    // What a frame of a waiting level shows: the world, the player aids and
    // the HUD, drawn by the game world as in play.
    void DrawWorldFrame() {
        window_->BeginFrame();
        game_->Draw(false);
        window_->Present();
    }

    void DrawEmptyFrame() {
        window_->BeginFrame();
        window_->Present();
    }

    // The menus' background over the whole window; false when it cannot load.
    bool LoadPicture() { return uploader_->Upload("Menu/background.png", picture_); }
    void DrawPictureFrame() {
        window_->BeginFrame();
        window_->DrawBackground(picture_);
        window_->Present();
    }

private:
    void ReportMessages() {
        for (const TRecordingMessageBox::TShown& message : messages_.shown) {
            std::cerr << message.caption << ": " << message.text << "\n";
        }
        messages_.shown.clear();
    }

    TRecordingMessageBox messages_;
    TSystemClock clock_;
    TEventQueue events_;
    TGLExtensions extensions_;
    std::unique_ptr<TGLWindow> window_;
    std::unique_ptr<TTextureManager> textures_;
    std::unique_ptr<TTextureLoader> uploader_;
    std::unique_ptr<TWindowRenderer> renderer_;
    std::unique_ptr<TGame> game_;
    uint32_t picture_ = 0;
};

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

    TRenderBench bench;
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
