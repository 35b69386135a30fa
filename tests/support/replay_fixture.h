// The fixture of the replay and record tests: the game world driven as the
// main loop drives it (polls, the pause menu's frames, frames of varied
// length) on a small level, with a recorder that also keeps the world of
// every tick the game steps.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "headless/headless_services.h"
#include "headless/scripted_input.h"
#include "replay/play_rules.h"
#include "replay/replay_recorder.h"
#include "shell/manual_clock.h"
#include "shell/settings_source.h"
#include "sim/game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_levels.h"

namespace replay_fixture {

using test_levels::Room;
using test_levels::TLevelSpec;

// The world after one tick, compared bit for bit.
struct TTickPose {
    int64_t tick = 0;
    TVec2 ball;
    TVec2 velocity;
    TVec2 hook;
    bool operator==(const TTickPose& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

void PrintTo(const TTickPose& pose, std::ostream* out) {
    *out << "tick " << pose.tick << " ball " << pose.ball.x << "," << pose.ball.y;
}

TTickPose PoseOf(const TGame& game, int64_t tick) {
    TTickPose pose;
    pose.tick = tick;
    pose.ball = game.ball.position;
    pose.velocity = game.ball.velocity;
    pose.hook = game.rope.position;
    return pose;
}

// Passes everything on to the real recorder and, from the start of an
// attempt, keeps the world of every tick the game steps.
class TWatchingRecorder final : public IPlayRecorder {
public:
    explicit TWatchingRecorder(TReplayRecorder& inner) : inner_(inner) {}
    void AttemptEnded() override {
        inner_.AttemptEnded();
        poses.clear();
    }
    void AttemptStarted(const TAttemptState& state) override {
        inner_.AttemptStarted(state);
        poses.clear();
    }
    void GameCalled(TGameCall call) override { inner_.GameCalled(call); }
    void ClockRead(TClockCall call, int64_t value, bool ok) override { inner_.ClockRead(call, value, ok); }
    void KeyboardRead(TReadResult result, const TKeyEvent* events, uint32_t count) override {
        inner_.KeyboardRead(result, events, count);
    }
    void MouseRead(bool ok, const TMouseState& state, const std::vector<TMouseEvent>& events) override {
        inner_.MouseRead(ok, state, events);
    }
    void AttemptFinished(const TRunResult& result) override {
        inner_.AttemptFinished(result);
        if (finishedPoses.empty()) finishedPoses = poses;
    }

    std::vector<TTickPose> poses;
    std::vector<TTickPose> finishedPoses;

private:
    TReplayRecorder& inner_;
};

// Hanging from the ceiling over an end zone near the floor: a release drops
// the ball into it.
TLevelSpec DropRoom() {
    TLevelSpec spec = Room("VANTO", {0, 0});
    spec.endBoxes = {{"END1", {{-990, -199}, {990, -160}}}};
    return spec;
}

// Drives the game world as the main loop does: input polled each frame, the
// pause menu's frames as they come, frames of varied length.
struct TReplayFixture : ::testing::Test {
    // Physics a person can play (much of the shipped tuning): what the
    // fixture's runs are played with, and the rules their proofs hold them to.
    static constexpr const char* kPhysics =
        "gravity=-0.02\nrope_push=0.152\nrope_in=160\nrope_out=160\nshoot_power=4.5\nhook_mass=0.25\n"
        "time_between_shoot=0.1\n";
    static TPlayRules Rules() {
        const std::string text = std::string("[Physics]\n") + kPhysics;
        return {ParsePhysicsSettings(text)};
    }

    TReplayFixture() : cd(dir.Path()), game(clock), watcher(recorder) {
        input.Init(&keyboard, &mouse, &messages);
        TGameLinks links;
        links.input = &input;
        links.sound = &sound;
        links.events = &events;
        links.window = &window;
        links.renderer = &renderer;
        links.settings = &settings;
        game.SetLinks(links);
        game.SetRecorder(&watcher);
        recorder.SetFinishedHandler([this](TReplay&& replay) { replays.push_back(std::move(replay)); });
        callbacks.onTick = [this](int64_t tick) { watcher.poses.push_back(PoseOf(game, tick)); };
        callbacks.onFinish = [this](const TRunResult& result) { finished = result; };
        game.AddObserver(&callbacks);
    }

    void Prepare(int catchUp, const TLevelSpec& spec = DropRoom(), const std::string& more = "") {
        std::ofstream(dir.File("settings.ini"))
            << more << "[Physics]\ncatch_up=" << catchUp << "\n" << kPhysics << "[Video]\nfeedback=1\n";
        std::string problem;
        ASSERT_TRUE(test_levels::WriteLevels(dir, {spec, Room("VANTO", {0, 0})}, problem)) << problem;
        state = gsNewGame;
    }

    // The next frame lasts `micros`; input given before it is stamped now.
    void Frame(int64_t micros) {
        clock.counter += micros;
        clock.milliseconds = static_cast<uint32_t>(clock.counter / 1000);
        clock.tickCount = TickTimeOf(clock.counter / 15625);
        input.PollKeyboard();
        input.PollMouse();
        switch (state) {
            case gsNewGame:
                game.NewGame();
                game.TickTimer();
                game.Update();
                state = gsPlaying;
                break;
            case gsPlaying:
                game.TickTimer();
                game.Update();
                game.HandleInput(state);
                game.Draw(false);
                break;
            case gsPause:
                state = gsPaused;
                game.TickTimer();
                game.Suspend();
                break;
            case gsPaused:
                game.TickTimer();
                game.Draw(true);
                if (--pausedFrames <= 0) state = gsPlaying;
                break;
            default:
                break;
        }
        ++frames;
    }
    void Stamp() {
        keyboard.stamp = static_cast<uint32_t>(clock.counter / 1000);
        mouse.stamp = keyboard.stamp;
    }
    void Tap(int key) {
        Stamp();
        keyboard.Press(key);
        keyboard.Release(key);
    }
    void Click(int button) {
        Stamp();
        mouse.SetButton(button, true);
        mouse.SetButton(button, false);
    }
    // Frames of the lengths in `pattern`, over and over, `count` in all.
    void Frames(int count) {
        static const int64_t kPattern[] = {16667, 7000, 33000, 16000, 41000, 4000, 16667};
        for (int i = 0; i < count; ++i) Frame(kPattern[frames % 7]);
    }

    // A new game whose first run waits `waitFrames` frames, then drops the
    // ball into the end zone.
    void DropRun(int waitFrames) {
        finished.reset();
        state = gsNewGame;
        Frames(2);
        Tap(key_code::kEnter);
        Frames(waitFrames);
        Click(1);
        for (int i = 0; i < 400 && !finished; ++i) Frames(1);
        ASSERT_TRUE(finished.has_value());
    }

    // A run with all the game offers in it: a restart first, the start key,
    // swinging, aiming and shooting, a pause in the middle, then a release
    // that drops the ball into the end zone.
    void PlayTheRun() {
        Frames(3);
        Tap(88);  // F12 restarts before anything happened
        Frames(2);
        Tap(key_code::kEnter);
        Frames(5);
        Stamp();
        keyboard.Press(32);  // D: swing right
        Frames(6);
        Stamp();
        keyboard.Release(32);
        mouse.Move(30, -40);
        Frames(2);
        Click(0);  // shoot at the ceiling
        Frames(6);
        Tap(key_code::kEscape);
        Frames(1);
        ASSERT_EQ(state, gsPause);
        pausedFrames = 4;
        Frames(6);
        ASSERT_EQ(state, gsPlaying);
        Click(1);  // release: the ball drops
        for (int i = 0; i < 400 && !finished; ++i) {
            Frames(1);
        }
        ASSERT_TRUE(finished.has_value());
    }

    TReplay RecordOne(int catchUp) {
        Prepare(catchUp);
        PlayTheRun();
        EXPECT_EQ(replays.size(), 1u);
        return replays.empty() ? TReplay() : replays.front();
    }

    TTempDir dir;
    TScopedCurrentDir cd;
    TManualClock clock;
    TScriptedKeyboard keyboard;
    TScriptedMouse mouse;
    TRecordingMessageBox messages;
    TInput input;
    TRecordingSoundPlayer sound;
    TEventQueue events;
    THeadlessWindow window;
    TRecordingRenderer renderer;
    // The test folder's settings file, read as the game reads it.
    TSettingsFile settings{"settings.ini"};
    TGame game;
    TReplayRecorder recorder;
    TWatchingRecorder watcher;
    TWorldCallbacks callbacks;
    std::vector<TReplay> replays;
    std::optional<TRunResult> finished;
    TGameState state = gsMenu;
    int pausedFrames = 0;
    int frames = 0;
};


}  // namespace replay_fixture
