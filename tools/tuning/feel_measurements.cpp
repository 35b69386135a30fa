/*
 * Measures how the game feels under a given settings file by playing small made-up levels in the
 * headless world. MeasureFeel sets up a scratch game directory, and each measurement writes its
 * level there, drives the keys or mouse and times an event in frames, which become seconds.
 * MeasureCameraLag instead plays the solution scripts of a real game directory and records how far
 * the ball gets from the camera's focus. Both work by changing the process's current directory for
 * a while, so they must not run beside other code that relies on it.
 */
#include "tools/tuning/feel_measurements.h"
#include "shell/paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

#include "audio/playlist.h"
#include "level/scene_writer.h"
#include "shell/settings.h"
#include "headless/headless_game.h"
#include "headless/input_script.h"
#include "shell/input_file.h"

namespace fs = std::filesystem;

namespace {

constexpr double kTickMilliseconds = 15.625;  // the 64 Hz system tick
constexpr double kSecondsPerFrame = kTickMilliseconds / 1000.0;
constexpr int kEnter = 28;
constexpr int kRight = 32;
constexpr int kUp = 17;
// Half of a 45 degree field of view, in radians; its tangent is about 0.414.
constexpr double kHalfFieldOfView = 22.5 * 3.14159265358979323846 / 180.0;
// The measurement ropes hang from a ceiling this far above the start.
constexpr double kRopeLength = 200.0;

// Runs `body` with the current directory set to `dir`, and back.
void InDirectory(const fs::path& dir, const std::function<void()>& body) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    // The old directory is restored before the exception goes on, so a failed measurement does not
    // leave the caller's relative paths pointing elsewhere.
    try {
        body();
    } catch (...) {
        fs::current_path(previous);
        throw;
    }
    fs::current_path(previous);
}

// A scratch game directory: the settings under test and one level at a time.
class TScratchGame {
public:
    explicit TScratchGame(const std::string& settingsPath) {
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
            const fs::path candidate = fs::temp_directory_path() / ("vanto_tuning_" + std::to_string(random()));
            std::error_code error;
            // create_directory returns false when the directory already exists, so a name in use
            // is never taken over; the loop then tries another random one.
            if (fs::create_directory(candidate, error)) dir_ = candidate;
        }
        if (dir_.empty()) throw std::runtime_error("cannot make a scratch directory");
        fs::create_directories(dir_ / "Levels");
        std::error_code error;
        fs::copy_file(settingsPath, dir_ / "settings.ini", fs::copy_options::overwrite_existing, error);
        if (error) throw std::runtime_error("cannot copy " + settingsPath + ": " + error.message());
        // The list's single entry names the file that Play overwrites with each scene, so the list
        // need not be written again.
        if (!WritePlaylist((dir_ / "Levels" / "levels.m3u").string(), {{"Levels/probe.DME", "probe", 0}})) {
            throw std::runtime_error("cannot write the scratch level list");
        }
    }
    ~TScratchGame() {
        // The form with an error code does not throw, which matters in a destructor.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // A copy would share the directory, and the first of the two to be destroyed would delete it
    // under the other.
    TScratchGame(const TScratchGame&) = delete;
    TScratchGame& operator=(const TScratchGame&) = delete;

    // Plays `scene` with a fresh game world; `play` drives it frame by frame.
    void Play(const TScene& scene, const std::function<void(THeadlessGame&)>& play) {
        std::string problem;
        if (!SaveScene(scene, (dir_ / "Levels" / "probe.DME").string(), &problem)) {
            throw std::runtime_error("cannot write a measurement level: " + problem);
        }
        InDirectory(dir_, [&] {
            // The world is local to this function, so it is both made and destroyed while the
            // scratch directory is the current one.
            THeadlessGame run(TSettingsFile(SettingsPath()), kTickMilliseconds);
            run.NewGame();
            play(run);
        });
    }

private:
    fs::path dir_;
};

THelperRecord StartAt(double x, double y) {
    THelperRecord helper;
    helper.name = "VANTO";
    // The height goes into the third component and the second stays 0, as scene points have their
    // vertical axis last.
    helper.shape = std::make_unique<Point>(TVec3f{static_cast<float>(x), 0.0f, static_cast<float>(y)});
    helper.kindCode = helper.shape->KindCode();
    return helper;
}

// A start at the origin, and when asked a small anchor kRopeLength above it:
// the level's first rope then hangs exactly that long, and the ball can swing
// all the way round it.
TScene ProbeLevel(bool anchor) {
    TScene scene;
    scene.helpers.push_back(StartAt(0.0, 0.0));
    if (anchor) {
        TSceneShape shape;
        shape.name = "anchor";
        TSceneSpline spline;
        const float y = static_cast<float>(kRopeLength);
        // A flat segment 4 units wide, centred over the start.
        spline.points = {{-2.0f, 0.0f, y}, {2.0f, 0.0f, y}};
        shape.splines.push_back(spline);
        scene.shapes.push_back(std::move(shape));
    }
    return scene;
}

TScriptFrame Keys(std::vector<int> taps, std::vector<int> down = {}, std::vector<int> up = {}) {
    TScriptFrame frame;
    frame.taps = std::move(taps);
    frame.keysDown = std::move(down);
    frame.keysUp = std::move(up);
    return frame;
}

// The frame time (in frames, fractional) at which `value` crosses `level`
// between two frames, by linear interpolation.
double Crossing(int frame, double before, double after, double level) {
    // Without a change between the two frames the division below would be by zero.
    if (after == before) return frame;
    // `before` belongs to frame - 1 and `after` to `frame`. For frame 10, going from -1 to 3
    // across 0, this gives 9 + 1/4 = 9.25.
    return (frame - 1) + (level - before) / (after - before);
}

// The value a timed figure starts with and keeps when its event does not happen within the frame
// limit.
constexpr double kNever = std::numeric_limits<double>::infinity();

TFeelFigure PendulumPeriod(TScratchGame& scratch) {
    TFeelFigure figure{"Pendulum period", "s", kNever, 1.2, 1.8, ""};
    scratch.Play(ProbeLevel(true), [&](THeadlessGame& run) {
        TGame& game = run.Game();
        run.Frame(Keys({kEnter}));
        // A short push sets it swinging; the period is then read between
        // upward crossings of the pivot's vertical.
        run.Frame(Keys({}, {kRight}));
        // With the frame that presses the key, it is down for four frames before the release.
        for (int i = 0; i < 3; ++i) run.Frame({});
        run.Frame(Keys({}, {}, {kRight}));
        std::vector<double> crossings;
        double widest = 0.0;
        double x = game.ball.position.x;
        // The number the count starts from does not affect the result, since only differences
        // between crossings are used.
        for (int frame = 6; frame < 2000 && crossings.size() < 4; ++frame) {
            run.Frame({});
            const double next = game.ball.position.x;
            // Only crossings from left to right count, one for each full swing; counting both
            // directions would measure half periods. A ball exactly at 0 is counted on arrival and
            // not again on the next frame.
            if (x < 0.0 && next >= 0.0) crossings.push_back(Crossing(frame, x, next, 0.0));
            widest = std::max(widest, std::fabs(next));
            x = next;
        }
        if (crossings.size() < 4) return;
        // Four crossings enclose three periods. If the first and last are 288 frames apart, the
        // period is 96 frames, or 1.5 s.
        figure.value = (crossings.back() - crossings.front()) / (crossings.size() - 1) * kSecondsPerFrame;
        // The sideways distance over the rope length is the sine of the angle: 100 of 200 units is
        // 30 degrees. The cap at 1 keeps asin defined if the ball gets slightly further out than
        // the rope length.
        const double degrees = std::asin(std::min(1.0, widest / kRopeLength)) * 180.0 / 3.14159265358979323846;
        std::ostringstream detail;
        detail.precision(3);
        detail << "a " << kRopeLength << "-unit rope swinging " << degrees << " degrees either side";
        figure.detail = detail.str();
    });
    return figure;
}

TFeelFigure FreeFall(TScratchGame& scratch, double height) {
    std::ostringstream name;
    name << "Free fall over half a screen (" << std::lround(height) << " units)";
    TFeelFigure figure{name.str(), "s", kNever, 0.3, 10.0, "from rest, no rope"};
    scratch.Play(ProbeLevel(false), [&](THeadlessGame& run) {
        TGame& game = run.Game();
        const double top = game.ball.position.y;
        run.Frame(Keys({kEnter}));  // the run starts; the steps begin with the next frame
        double y = game.ball.position.y;
        for (int frame = 1; frame < 2000; ++frame) {
            run.Frame({});
            const double next = game.ball.position.y;
            if (top - next >= height) {
                // Works on the distance fallen, which grows, instead of the height. For a height
                // of 100, with 98 fallen at frame 39 and 102 at frame 40, the crossing is at 39.5
                // frames, about 0.617 s.
                figure.value = Crossing(frame, top - y, top - next, height) * kSecondsPerFrame;
                return;
            }
            y = next;
        }
    });
    return figure;
}

TFeelFigure HookFlight(TScratchGame& scratch) {
    TFeelFigure figure{"Hook flight to max_length", "s", kNever, 0.2, 0.4, "shot sideways from a hanging ball"};
    scratch.Play(ProbeLevel(true), [&](THeadlessGame& run) {
        TGame& game = run.Game();
        run.Frame(Keys({kEnter}));
        // Aim straight right, then wait out the pause between shots.
        TScriptFrame aim;
        aim.mouseX = 10000;
        run.Frame(aim);
        // Waits at most 200 frames, so a game that never allows the shot cannot hang the
        // measurement.
        for (int i = 0; i < 200 && !game.clock.canShoot; ++i) run.Frame({});
        TScriptFrame shoot;
        shoot.buttons[0] = 2;
        run.Frame(shoot);
        const double reach = game.rope.maxLength;
        double distance = 0.0;
        // The hook leaves with the click's frame, or, when the world steps by
        // ticks, with the next frame's first tick.
        for (int frame = 1; frame < 1000 && (frame == 1 || game.rope.flying); ++frame) {
            run.Frame({});
            const double next = Distance(game.rope.position, game.ball.position);
            // The mark lies just below the full length, so a hook that stops a rounding error
            // short still counts: for a reach of 300 it is 299.7. The same mark goes into
            // Crossing, so that the interpolation fits the test.
            if (next >= reach * 0.999) {
                figure.value = Crossing(frame, distance, next, reach * 0.999) * kSecondsPerFrame;
                std::ostringstream detail;
                detail << "shot sideways from a hanging ball; max_length " << reach;
                figure.detail = detail.str();
                return;
            }
            distance = next;
        }
    });
    return figure;
}

// Over the pivot: the ball loops over the top, crossing the pivot's vertical
// above it.
TFeelFigure SwingOverThePivot(TScratchGame& scratch) {
    TFeelFigure figure{"Swing key held until over the pivot", "s", kNever, 1.0, 2.0, ""};
    scratch.Play(ProbeLevel(true), [&](THeadlessGame& run) {
        TGame& game = run.Game();
        run.Frame(Keys({kEnter}));
        run.Frame(Keys({}, {kRight}));  // held from here on
        double aboveAt = kNever;
        // The position is read before the next frame runs. At count N the key has been down for N
        // frames, the one that pressed it and N - 1 from this loop, so N = 96 means 1.5 s.
        for (int frame = 1; frame < 2000; ++frame) {
            const TVec2 ball = game.ball.position;
            if (ball.y > kRopeLength && aboveAt == kNever) aboveAt = frame * kSecondsPerFrame;
            // Pushed to the right, the ball rises on the side where x is positive; above the pivot
            // with x at 0 or less, it has passed over the top.
            if (ball.y > kRopeLength && ball.x <= 0.0) {
                figure.value = frame * kSecondsPerFrame;
                std::ostringstream detail;
                detail.precision(3);
                detail << "looping over the top of a " << kRopeLength
                       << "-unit rope from rest; level with the pivot after " << aboveAt << " s";
                figure.detail = detail.str();
                return;
            }
            run.Frame({});
        }
    });
    return figure;
}

TFeelFigure ReelingSpeed(TScratchGame& scratch) {
    TFeelFigure figure{"Reeling in", "units/s", 0.0, 100.0, 300.0, "our own target: a 200-unit rope in 0.7-2 s"};
    scratch.Play(ProbeLevel(true), [&](THeadlessGame& run) {
        TGame& game = run.Game();
        run.Frame(Keys({kEnter}));
        const double before = game.rope.totalLength;
        run.Frame(Keys({}, {kUp}));
        constexpr int kFrames = 16;
        // The frame that presses the key is the first of the 16, so 15 remain. Together they last
        // 0.25 s, and a rope 50 units shorter means 200 units/s.
        for (int i = 1; i < kFrames; ++i) run.Frame({});
        figure.value = (before - game.rope.totalLength) / (kFrames * kSecondsPerFrame);
    });
    return figure;
}

std::string ReadText(const fs::path& path) {
    std::string text;
    ReadInputFile(path.string(), TFileKind::kScript, text);
    return text;
}

}  // namespace

TScreenExtent ScreenExtentFor(const std::string& settingsPath) {
    const TVideoSettings video = ReadVideoSettings(settingsPath);
    const TCameraSettings camera = ReadCameraSettings(settingsPath);
    TScreenExtent extent;
    // For a camera 500 units away, half the height is 500 * 0.414, about 207 units.
    extent.halfHeight = std::fabs(camera.z) * std::tan(kHalfFieldOfView);
    // The cast avoids whole-number division, which would turn 1280 by 720 into 1. A height of 0
    // falls back to 4:3 instead of dividing by it.
    const double aspect = video.height > 0 ? static_cast<double>(video.width) / video.height : 4.0 / 3.0;
    extent.halfWidth = extent.halfHeight * aspect;
    return extent;
}

std::vector<TFeelFigure> MeasureFeel(const std::string& settingsPath) {
    // One directory serves all five measurements in turn. Each Play replaces the level file and
    // starts a new world, so no state of the ball or rope carries over.
    TScratchGame scratch(settingsPath);
    std::vector<TFeelFigure> figures;
    figures.push_back(PendulumPeriod(scratch));
    figures.push_back(FreeFall(scratch, ScreenExtentFor(settingsPath).halfHeight));
    figures.push_back(HookFlight(scratch));
    figures.push_back(SwingOverThePivot(scratch));
    figures.push_back(ReelingSpeed(scratch));
    return figures;
}

std::vector<TCameraLag> MeasureCameraLag(const std::string& gameDir, const std::string& solutionsDir) {
    // Made absolute before InDirectory changes the current directory, which would otherwise change
    // what a relative path means.
    const fs::path solutions = fs::absolute(solutionsDir);
    std::vector<TCameraLag> lags;
    InDirectory(gameDir, [&] {
        TPlaylist list;
        list.Read("Levels/levels.m3u");
        for (uint32_t index = 0; index < list.Count(); ++index) {
            // The solution is found by the level's file name: "Levels/probe.DME" would look for
            // probe.txt.
            const std::string name = fs::path(ToNativePath(list.entries[index].path)).stem().string();
            const std::string text = ReadText(solutions / (name + ".txt"));
            // Levels without a solution text are left out, so the result can be shorter than the
            // level list and must be matched by name, not by index. A text that does not parse
            // stops the whole measurement instead.
            if (text.empty()) continue;
            TInputScript script;
            std::string error;
            if (!ParseInputScript(text, script, error)) throw std::runtime_error(name + ".txt: " + error);

            TCameraLag lag;
            lag.level = name;
            THeadlessGame run(TSettingsFile(SettingsPath()), script.tickMilliseconds);
            run.NewGame(index);
            TGame& game = run.Game();
            for (const TScriptFrame& frame : script.frames) {
                run.Frame(frame);
                // Leaves before the camera is read, so the ball and focus of the next level do not
                // enter this level's figures.
                if (game.levelList.current != index) {
                    lag.finished = true;
                    break;
                }
                const TVec2 focus = game.camera.Focus();
                // The worst distances are kept for each axis on its own and may come from
                // different frames.
                lag.worstX = std::max(lag.worstX, std::fabs(game.ball.position.x - focus.x));
                lag.worstY = std::max(lag.worstY, std::fabs(game.ball.position.y - focus.y));
            }
            lag.seconds = game.clock.gameTime;
            lags.push_back(lag);
        }
    });
    return lags;
}
