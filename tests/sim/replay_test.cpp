#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "headless/scripted_input.h"
#include "shell/manual_clock.h"
#include "shell/input_file.h"
#include "replay/byte_stream.h"
#include "sim/game.h"
#include "headless/headless_services.h"
#include "hud/hud_extras.h"
#include "hud/run_feedback.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "records/record_keeper.h"
#include "replay/replay_recorder.h"
#include "replay/replay_viewer.h"
#include "shell/paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_levels.h"

namespace {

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
        // Physics a person can play (the shipped tuning), the player aids on.
        std::ofstream(dir.File("settings.ini"))
            << more << "[Physics]\ncatch_up=" << catchUp
            << "\ngravity=-0.02\nrope_push=0.152\nrope_in=160\nrope_out=160\nshoot_power=4.5\nhook_mass=0.25\n"
               "time_between_shoot=0.1\n[Video]\nfeedback=1\n";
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

struct TReplayAtCatchUp : TReplayFixture, ::testing::WithParamInterface<int> {};

TEST_P(TReplayAtCatchUp, ARecordedRunReplaysTickForTick) {
    const TReplay replay = RecordOne(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(replay.opCount > 0);
    EXPECT_EQ(std::memcmp(&replay.result.seconds, &finished->seconds, sizeof(double)), 0);
    EXPECT_EQ(replay.result.runTicks, finished->runTicks);
    EXPECT_EQ(replay.result.endId, 1);
    // The pause is part of the run.
    std::set<TGameCall> calls;
    TReplayOpReader ops(replay.ops);
    for (TReplayOp op; ops.Next(op);) {
        if (op.kind == TReplayOp::kCall) calls.insert(op.call);
    }
    EXPECT_FALSE(ops.Damaged());
    EXPECT_EQ(ops.OpsRead(), replay.opCount);
    EXPECT_EQ(calls.size(), 6u);

    TWorldCallbacks ticks;
    TReplayPlayer player(replay);
    std::vector<TTickPose> replayed;
    // The finishing tick is the last one the recording saw whole.
    ticks.onTick = [&](int64_t tick) {
        if (!player.Game().Finished()) replayed.push_back(PoseOf(player.Game(), tick));
    };
    player.Game().AddObserver(&ticks);
    ASSERT_TRUE(player.Start()) << player.Problem();
    EXPECT_EQ(player.PlayToEnd(), TReplayPlayer::TState::kFinished) << player.Problem();
    EXPECT_TRUE(player.AtEnd());
    ASSERT_FALSE(watcher.finishedPoses.empty());
    EXPECT_EQ(replayed, watcher.finishedPoses);

    const TReplayProof proof = ProveReplay(replay);
    EXPECT_TRUE(proof.proved) << proof.problem;
    EXPECT_TRUE(proof.reachedEnd);
}

INSTANTIATE_TEST_SUITE_P(FrameByFrameAndByTicks, TReplayAtCatchUp, ::testing::Values(1, 8));

TEST_F(TReplayFixture, OnlyAnAttemptThatReachesAnEndIsHandedOver) {
    Prepare(8);
    Frames(3);
    Tap(key_code::kEnter);
    Frames(10);
    Tap(88);  // restarted: that attempt is dropped
    Frames(3);
    EXPECT_TRUE(replays.empty());
    game.UnloadLevel();  // back to the menu: so is this one
    EXPECT_FALSE(recorder.Recording());
    EXPECT_TRUE(replays.empty());
}

// A record of a game's first attempt, made a minute and a half after the
// program started (its clock's readings far from the fresh world's), is
// watched from its first frame at the pace it was played, and its run ends
// where it ended.
TEST_F(TReplayFixture, AWatchedRecordPlaysAtItsRecordedPace) {
    Prepare(8);
    clock.counter = 90'000'000;
    DropRun(20);
    ASSERT_FALSE(replays.empty());
    const TReplay& replay = replays.front();
    const uint32_t recordedSpan = clock.tickCount - TickTimeOf(90'000'000 / 15625);

    TManualClock watchClock;
    watchClock.tickCount = 5'000;
    TReplayViewer viewer(watchClock, {});
    std::string problem;
    ASSERT_TRUE(viewer.Start(replay, "drop", problem)) << problem;
    ASSERT_NE(viewer.Game(), nullptr);
    const TVec2 start = viewer.Game()->ball.position;

    // Frames of the watching machine, 64 a second, until the viewer is done.
    uint32_t runStartedAt = 0, endedAt = 0;
    TVec2 last = start;
    std::vector<TVec2> path;
    for (uint32_t ms = 0; ms < recordedSpan + 10'000; ms += 1000 / 64) {
        watchClock.tickCount = 5'000 + ms;
        if (!viewer.Frame()) {
            endedAt = ms;
            break;
        }
        if (runStartedAt == 0 && viewer.Game()->playing) runStartedAt = ms;
        if (viewer.Game()->ball.position.x != last.x || viewer.Game()->ball.position.y != last.y) {
            last = viewer.Game()->ball.position;
            path.push_back(last);
        }
    }
    EXPECT_GT(runStartedAt, 0u) << "the run never started";
    EXPECT_LT(runStartedAt, 1'000u) << "the run started only after " << runStartedAt << " ms";
    EXPECT_GT(path.size(), 5u) << "the ball barely moved";
    EXPECT_EQ(last.x, replay.result.ballPosition.x);
    EXPECT_EQ(last.y, replay.result.ballPosition.y);
    // The run is shown in about the time it took, then held for a moment.
    EXPECT_GE(endedAt + 100, recordedSpan + TReplayViewer::kHoldMilliseconds);
    EXPECT_LE(endedAt, recordedSpan + TReplayViewer::kHoldMilliseconds + 100);
}

// A run whose file would be larger than a replay may be is not saved: it
// would never read back.
TEST_F(TReplayFixture, AReplayTooLargeToReadBackIsNotKept) {
    TReplay replay = RecordOne(8);
    replay.ops.append(MaxFileBytes(TFileKind::kReplay), '\x01');
    std::string bytes;
    const TReplayProof proof = ProveForSaving(replay, bytes);
    EXPECT_FALSE(proof.proved);
    EXPECT_NE(proof.problem.find("more than the 64 MiB"), std::string::npos) << proof.problem;
    EXPECT_TRUE(bytes.empty());
}

// An attempt played on for ever stops being recorded once its recording
// outgrows a replay: memory stays bounded, and reaching the end zone after
// that says why the run is not kept. The next attempt is recorded again.
TEST(ReplayRecorder, AnAttemptThatOutgrowsAReplayIsDroppedWithTheReason) {
    TReplayRecorder recorder;
    int finished = 0;
    std::vector<std::string> dropped;
    recorder.SetFinishedHandler([&](TReplay&&) { ++finished; });
    recorder.SetDroppedHandler([&](const std::string& problem) { dropped.push_back(problem); });
    recorder.AttemptStarted(TAttemptState{});
    const std::vector<TKeyEvent> burst(1 << 16, TKeyEvent{30, 0x80, 1000, 7, 0});
    uint64_t fed = 0;
    while (recorder.Recording() && fed <= 2 * MaxFileBytes(TFileKind::kReplay)) {
        recorder.KeyboardRead(TReadResult::Ok, burst.data(), static_cast<uint32_t>(burst.size()));
        fed += burst.size() * 4;
    }
    EXPECT_FALSE(recorder.Recording()) << "still recording after " << fed << " bytes of input";
    EXPECT_GE(fed, MaxFileBytes(TFileKind::kReplay) / 2);

    recorder.AttemptFinished(TRunResult{});
    EXPECT_EQ(finished, 0);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_NE(dropped.front().find("longer than a replay can hold (64 MiB"), std::string::npos) << dropped.front();
    EXPECT_EQ(recorder.Problem(), dropped.front());

    recorder.AttemptStarted(TAttemptState{});
    recorder.GameCalled(TGameCall::kUpdate);
    EXPECT_TRUE(recorder.Recording());
}

// The world in the middle of a run (swinging on the rope, keys held, the
// input's timeline and the clocks going) captured, restored into a world of
// its own and captured again, and stored and read back: every field comes
// back as it went, down to the bit (the file holds each one).
TEST_F(TReplayFixture, AMidRunStateComesBackWholeThroughRestoreAndTheFile) {
    Prepare(8);
    Frames(3);
    Tap(key_code::kEnter);
    Frames(5);
    Stamp();
    keyboard.Press(32);  // D held: swing right
    mouse.Move(30, -40);
    Frames(7);
    Click(0);  // a shot in flight
    Frames(3);
    const TAttemptState taken = game.CaptureAttemptState();
    ASSERT_TRUE(taken.playing);
    ASSERT_GT(taken.step.runTicks, 0);
    ASSERT_TRUE(taken.rope.attached || taken.rope.flying);
    ASSERT_GT(taken.clock.gameTime, 0.0);

    const auto bytesOf = [](const TAttemptState& state) {
        TReplay replay;
        replay.start = state;
        return EncodeReplay(replay);
    };
    TManualClock otherClock;
    TInput otherInput;
    TScriptedKeyboard otherKeyboard;
    TScriptedMouse otherMouse;
    otherInput.Init(&otherKeyboard, &otherMouse, nullptr);
    TEventQueue otherEvents;
    TGame other(otherClock);
    TGameLinks links;
    links.input = &otherInput;
    links.events = &otherEvents;
    other.SetLinks(links);
    other.StartFromAttemptState(taken);
    EXPECT_EQ(bytesOf(other.CaptureAttemptState()), bytesOf(taken));

    TReplay read;
    std::string problem;
    ASSERT_TRUE(DecodeReplay(bytesOf(taken), read, problem)) << problem;
    EXPECT_EQ(bytesOf(read.start), bytesOf(taken));
}

TEST_F(TReplayFixture, AFileReadsBackToTheSameBytes) {
    const TReplay replay = RecordOne(8);
    const std::string bytes = EncodeReplay(replay);
    TReplay read;
    std::string problem;
    ASSERT_TRUE(DecodeReplay(bytes, read, problem)) << problem;
    EXPECT_EQ(EncodeReplay(read), bytes);
    EXPECT_EQ(read.start.levelPath, "Levels\\L0.DME");
    ASSERT_TRUE(WriteReplayFile(dir.File("run.replay"), replay, problem)) << problem;
    ASSERT_TRUE(ReadReplayFile(dir.File("run.replay"), read, problem)) << problem;
    EXPECT_TRUE(ProveReplay(read).proved);
}

TEST_F(TReplayFixture, EveryByteOfAFileIsCoveredByItsChecksum) {
    const std::string bytes = EncodeReplay(RecordOne(8));
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string edited = bytes;
        edited[at] = static_cast<char>(edited[at] ^ 0x01);
        TReplay read;
        std::string problem;
        EXPECT_FALSE(DecodeReplay(edited, read, problem)) << "byte " << at;
    }
}

struct TBadFile {
    const char* name;
    std::string (*make)(const std::string& good);
    const char* problem;
};

std::string WithVersion(const std::string& good, uint32_t version) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<char>(version >> (8 * i));
    return bytes;
}

TEST_F(TReplayFixture, BadFilesAreRefusedWithTheReason) {
    const std::string good = EncodeReplay(RecordOne(8));
    const TBadFile cases[] = {
        {"empty", [](const std::string&) { return std::string(); }, "it is empty"},
        {"foreign", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n and more"); },
         "it is not a Vanto replay"},
        {"only the magic", [](const std::string& g) { return g.substr(0, 5); }, "it is cut short"},
        {"cut in the header", [](const std::string& g) { return g.substr(0, 30); }, "it is cut short"},
        {"cut in the body", [](const std::string& g) { return g.substr(0, g.size() - 7); }, "it is cut short (" },
        {"bytes after the end", [](const std::string& g) { return g + "xx"; }, "2 bytes follow its end"},
        {"future version", [](const std::string& g) { return WithVersion(g, 2); },
         "recorded by a newer version of Vanto (format 2"},
        {"version 0", [](const std::string& g) { return WithVersion(g, 0); }, "unknown format"},
        {"damaged", [](const std::string& g) {
             std::string bytes = g;
             bytes[bytes.size() / 2] = static_cast<char>(~bytes[bytes.size() / 2]);
             return bytes;
         }, "does not match its checksum"},
    };
    for (const TBadFile& c : cases) {
        TReplay read;
        std::string problem;
        EXPECT_FALSE(DecodeReplay(c.make(good), read, problem)) << c.name;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
    std::string problem;
    TReplay read;
    dir.Write("folder.replay/x", "");
    EXPECT_FALSE(ReadReplayFile(dir.File("folder.replay"), read, problem));
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
}

// Edits made behind the checksum's back (the file sealed again): the
// replay is played, and never proves a claim it does not reproduce.
TEST_F(TReplayFixture, ClaimsTheRunDoesNotReproduceAreNotProved) {
    const TReplay good = RecordOne(8);
    struct TEdit {
        const char* name;
        void (*apply)(TReplay& replay);
        const char* problem;
    };
    const TEdit edits[] = {
        {"a faster time", [](TReplay& r) { r.result.seconds = std::nextafter(r.result.seconds, 0.0); },
         "another time"},
        {"fewer collisions", [](TReplay& r) { r.result.collisions -= 1; }, "collisions"},
        {"another end", [](TReplay& r) { r.result.endId = 2; }, "ends otherwise"},
        {"the end cut off", [](TReplay& r) { r.ops.resize(r.ops.size() / 2); }, ""},
        {"an extra frame after the end", [](TReplay& r) { r.ops += '\x01'; }, "goes on after"},
        {"another level file", [](TReplay& r) { r.levelDigest[0] ^= 1; }, "not the one it was recorded on"},
        {"another start", [](TReplay& r) { r.start.ball.position.x += 1.0; }, ""},
        {"a slower clock", [](TReplay& r) { r.start.clock.timer.frequency *= 2; }, "another time"},
    };
    for (const TEdit& edit : edits) {
        TReplay edited = good;
        edit.apply(edited);
        TReplay sealed;
        std::string problem;
        ASSERT_TRUE(DecodeReplay(EncodeReplay(edited), sealed, problem)) << edit.name << ": " << problem;
        const TReplayProof proof = ProveReplay(sealed);
        EXPECT_FALSE(proof.proved) << edit.name;
        EXPECT_NE(proof.problem.find(edit.problem), std::string::npos) << edit.name << ": " << proof.problem;
    }
    // Every operation byte changed in turn: the run breaks, ends elsewhere
    // or is proved only with exactly the figures it claims.
    for (size_t at = 0; at < good.ops.size(); at += 3) {
        TReplay edited = good;
        edited.ops[at] = static_cast<char>(edited.ops[at] ^ 0x04);
        const TReplayProof proof = ProveReplay(edited);
        if (proof.proved) {
            EXPECT_EQ(std::memcmp(&proof.result.seconds, &good.result.seconds, sizeof(double)), 0) << at;
        }
    }
}

// A sealed file that holds what no run can reach is refused before it is
// played: the world would convert such numbers beyond any integer.
TEST_F(TReplayFixture, NumbersNoRunCanReachAreRefusedEvenSealed) {
    const TReplay good = RecordOne(8);
    struct TEdit {
        const char* name;
        void (*apply)(TReplay& replay);
    };
    const TEdit edits[] = {
        {"a ball nowhere", [](TReplay& r) { r.start.ball.position.x = std::nan(""); }},
        {"an endless gravity", [](TReplay& r) { r.start.physics.gravity = INFINITY; }},
        {"a clock before its start", [](TReplay& r) { r.start.now = -1.0; }},
        {"a clock beyond its range", [](TReplay& r) { r.start.now = 1e12; }},
        {"a negative run", [](TReplay& r) { r.start.step.runTicks = -5; }},
        {"a catch-up beyond a second", [](TReplay& r) { r.start.physics.catchUp = TPhysicsSettings::kMaxCatchUp + 1; }},
        {"a time beyond reach", [](TReplay& r) { r.result.seconds = 1e300; }},
    };
    for (const TEdit& edit : edits) {
        TReplay edited = good;
        edit.apply(edited);
        TReplay read;
        std::string problem;
        EXPECT_FALSE(DecodeReplay(EncodeReplay(edited), read, problem)) << edit.name;
        EXPECT_NE(problem.find("it is damaged"), std::string::npos) << edit.name << ": " << problem;
    }
}

TEST_F(TReplayFixture, AChangedLevelIsNamedAsTheReason) {
    const TReplay replay = RecordOne(8);
    TLevelSpec moved = DropRoom();
    moved.endBoxes[0].second.first.x = -900;
    std::string problem;
    ASSERT_TRUE(test_levels::WriteLevels(dir, {moved}, problem)) << problem;
    TReplayProof proof = ProveReplay(replay);
    EXPECT_FALSE(proof.proved);
    EXPECT_NE(proof.problem.find("is not the one it was recorded on"), std::string::npos) << proof.problem;

    std::filesystem::remove(dir.File("Levels/L0.DME"));
    proof = ProveReplay(replay);
    EXPECT_NE(proof.problem.find("cannot be read"), std::string::npos) << proof.problem;
}

// The game with records kept, as the shipped settings have it.
struct TRecordsFixture : TReplayFixture {
    TRecordsFixture() : keeper(dir.File("Records")), feedback(&keeper), hudExtras(&keeper) {
        // As the program wires them.
        game.SetRecorder(&keeper.Recorder());
        game.AddObserver(&keeper);
        game.AddObserver(&feedback);
        game.AddObserver(&hudExtras);
    }
    void SetupRecords(const std::string& records = "[Records]\nkeep=1\nghost=1\n") {
        Prepare(8, DropRoom(), records);
    }
    std::string Hud(const char* start) const {
        for (const TRecordingRenderer::TText& text : renderer.texts) {
            if (text.text.rfind(start, 0) == 0) return text.text;
        }
        return {};
    }
    bool Shown(const std::string& words) const {
        for (const TRecordingRenderer::TText& text : renderer.texts) {
            if (text.text.find(words) != std::string::npos) return true;
        }
        return false;
    }

    TRecordKeeper keeper;
    TRunFeedback feedback;
    THudExtras hudExtras;
};

TEST_F(TRecordsFixture, AFasterRunReplacesTheRecordAndASlowerOneDoesNot) {
    SetupRecords();
    DropRun(20);
    const std::string file = dir.File("Records/L0.replay");
    const std::string first = TTempDir::ReadFile(file);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(keeper.LatestFinish().newRecord);
    EXPECT_LT(keeper.LatestFinish().previousBest, 0.0);
    TReplay kept;
    std::string problem;
    ASSERT_TRUE(ReadReplayFile(file, kept, problem)) << problem;
    EXPECT_EQ(kept.result.seconds, finished->seconds);
    Frames(1);
    EXPECT_TRUE(Shown("New record!"));

    DropRun(40);  // slower
    EXPECT_FALSE(keeper.LatestFinish().newRecord);
    EXPECT_EQ(keeper.LatestFinish().previousBest, kept.result.seconds);
    EXPECT_TRUE(TTempDir::ReadFile(file) == first);

    DropRun(5);  // faster
    EXPECT_TRUE(keeper.LatestFinish().newRecord);
    EXPECT_FALSE(TTempDir::ReadFile(file) == first);
    Frames(1);
    EXPECT_TRUE(Shown("New record! (was "));
}

// A run the game proves in memory but whose file the reader would refuse
// (its attempt began with a rope longer than any number a replay may hold)
// never replaces a good record: the player is told why, the file stays.
TEST_F(TRecordsFixture, ARunWhoseFileWouldNotReadBackNeverReplacesTheRecord) {
    SetupRecords();
    DropRun(20);
    const std::string file = dir.File("Records/L0.replay");
    const std::string kept = TTempDir::ReadFile(file);
    ASSERT_FALSE(kept.empty());

    finished.reset();
    state = gsNewGame;
    Frames(2);
    game.rope.maxLength = 1e30f;
    Tap(88);  // F12: the next attempt begins with that rope
    Frames(2);
    Tap(key_code::kEnter);
    Frames(5);  // faster than the record
    Click(1);
    for (int i = 0; i < 400 && !finished; ++i) Frames(1);
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(keeper.LatestFinish().newRecord);
    EXPECT_EQ(TTempDir::ReadFile(file), kept);
    TReplay replay;
    std::string problem;
    EXPECT_TRUE(ReadReplayFile(file, replay, problem)) << problem;
    Frames(1);
    EXPECT_TRUE(Shown("would not read back")) << feedback.Notice();
}

// A record proved once is trusted the next time its very bytes and level
// are met, without playing it again (the proof is kept by both checksums in
// Records/proved.ini); other bytes are played again.
TEST_F(TRecordsFixture, AProofIsKeptByTheFilesAndTheLevelsChecksums) {
    SetupRecords();
    DropRun(20);
    const std::string file = dir.File("Records/L0.replay");
    EXPECT_NE(dir.Read("Records/proved.ini").find("L0.replay="), std::string::npos);

    // A record that claims a time it does not take: played, it fails.
    TReplay replay;
    std::string problem;
    ASSERT_TRUE(ReadReplayFile(file, replay, problem)) << problem;
    replay.result.seconds -= 0.25;
    const std::string forged = EncodeReplay(replay);
    dir.Write("Records/L0.replay", forged);
    {
        TRecordKeeper fresh(dir.File("Records"));
        const TRecordKeeper::TRecordInfo info = fresh.Lookup("Levels\\L0.DME");
        EXPECT_FALSE(info.present);
        EXPECT_NE(info.problem.find("does not prove"), std::string::npos) << info.problem;
    }
    // Its checksums put among the proved: trusted as they are.
    TSha256Digest level{};
    ASSERT_TRUE(LevelFileDigest(dir.File("Levels/L0.DME"), level, problem)) << problem;
    dir.Write("Records/proved.ini",
              "[Proved]\r\nL0.replay=" + TSha256::Hex(TSha256::Of(forged)) + ":" + TSha256::Hex(level) + "\r\n");
    TRecordKeeper trusting(dir.File("Records"));
    EXPECT_TRUE(trusting.Lookup("Levels\\L0.DME").present);
}

// The records screen's lookups are answered at once while the records are
// read and proved on a thread of their own; each then becomes known, and a
// level entered meanwhile gets its record all the same.
TEST_F(TRecordsFixture, RecordsAreCheckedInTheBackground) {
    SetupRecords();
    DropRun(20);
    std::filesystem::remove(dir.File("Records/proved.ini"));
    TRecordKeeper fresh(dir.File("Records"));
    fresh.CheckInBackground({{"Levels\\L0.DME", -1}, {"Levels\\L1.DME", -1}});
    TRecordKeeper::TRecordInfo info = fresh.Lookup("Levels\\L0.DME");
    for (int i = 0; i < 10000 && info.checking; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        info = fresh.Lookup("Levels\\L0.DME");
    }
    EXPECT_FALSE(info.checking);
    EXPECT_TRUE(info.present);
    EXPECT_FALSE(fresh.Lookup("Levels\\L1.DME").present);

    TRecordKeeper other(dir.File("Records"));
    other.CheckInBackground({{"Levels\\L0.DME", -1}});
    other.EnterLevel("Levels\\L0.DME", -1);  // waits for it, or takes it over
    EXPECT_GT(other.BestSeconds(), 0.0);
}

TEST_F(TRecordsFixture, TheHudShowsTheRunAgainstTheRecord) {
    SetupRecords();
    Frames(2);
    EXPECT_EQ(Hud("Best:"), "Best: none yet");
    DropRun(20);
    const double best = finished->seconds;
    state = gsNewGame;
    Frames(3);
    EXPECT_EQ(Hud("Best:"), "Best: " + TGameClock::FormatTime(best));
    EXPECT_EQ(Hud("This run:"), "This run: 0:0.000");
}

TEST_F(TRecordsFixture, WithoutTheSettingNothingIsKeptOrShown) {
    SetupRecords("");
    DropRun(20);
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Records")));
    EXPECT_EQ(Hud("Best:"), "");
    EXPECT_FALSE(Shown("New record"));
}

TEST_F(TRecordsFixture, ABadRecordIsNamedAndCostsNoOtherLevelItsRecord) {
    SetupRecords();
    dir.Write("Records/L0.replay", "VANTORUN\x01");
    state = gsNewGame;
    Frames(2);
    // The notice, set on as many lines as the window needs.
    EXPECT_EQ(feedback.Notice(), "The record in " + dir.File("Records/L0.replay") + " is not used: it is cut short.");
    EXPECT_TRUE(Shown("short."));
    DropRun(20);
    EXPECT_TRUE(keeper.LatestFinish().newRecord);
    EXPECT_TRUE(keeper.Lookup("Levels\\L0.DME").present);  // the run replaced the bad file
    const TRecordKeeper::TRecordInfo other = keeper.Lookup("Levels\\L1.DME");
    EXPECT_FALSE(other.present);
    EXPECT_TRUE(other.problem.empty());
}

TEST_F(TRecordsFixture, TheGhostRunsTickForTickWithThePlayer) {
    SetupRecords();
    DropRun(20);
    TReplay record;
    std::string problem;
    ASSERT_TRUE(ReadReplayFile(dir.File("Records/L0.replay"), record, problem)) << problem;
    // Where the record's ball is after each tick of its run.
    std::map<int64_t, TVec2> recorded;
    {
        TWorldCallbacks ticks;
        TReplayPlayer player(record);
        ticks.onTick = [&](int64_t) {
            if (player.Game().playing && !player.Game().Finished()) {
                recorded[player.Game().RunTicks()] = player.Game().ball.position;
            }
        };
        player.Game().AddObserver(&ticks);
        ASSERT_TRUE(player.Start());
        player.PlayToEnd();
    }
    ASSERT_GT(recorded.size(), 10u);

    finished.reset();
    state = gsNewGame;
    Frames(3);
    renderer.ghosts.clear();
    Frames(1);
    EXPECT_TRUE(renderer.ghosts.empty());  // not over the player's ball until the run starts
    Tap(key_code::kEnter);
    Frames(1);  // the key starts the run
    // The player only hangs on; the ghost drops into the end zone and is gone.
    bool moved = false;
    int shown = 0;
    for (int i = 0; i < 60; ++i) {
        renderer.ghosts.clear();
        Frames(1);
        if (renderer.ghosts.empty()) break;
        ++shown;
        ASSERT_EQ(renderer.ghosts.size(), 1u);
        const int64_t tick = game.RunTicks();
        if (tick == 0) continue;
        ASSERT_EQ(recorded.count(tick), 1u) << tick;
        EXPECT_EQ(renderer.ghosts.back(), recorded[tick]) << tick;
        moved = moved || renderer.ghosts.back() != record.start.ball.position;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(renderer.ghosts.empty());
    EXPECT_GT(shown, 20);
    EXPECT_EQ(game.ball.position, record.start.ball.position);
    // A restart brings it back to the start with the player.
    Tap(88);
    renderer.ghosts.clear();
    Frames(2);
    EXPECT_TRUE(renderer.ghosts.empty());
    Tap(key_code::kEnter);
    Frames(1);
    renderer.ghosts.clear();
    Frames(1);
    ASSERT_EQ(renderer.ghosts.size(), 1u);
    const int64_t tick = game.RunTicks();
    EXPECT_EQ(renderer.ghosts.back(), tick == 0 ? record.start.ball.position : recorded[tick]) << tick;
    Tap(34);  // G hides it
    renderer.ghosts.clear();
    Frames(2);
    EXPECT_TRUE(renderer.ghosts.empty());
}

TEST(RecordFiles, OneRulePlacesThem) {
    const TRecordKeeper keeper("Records");
    EXPECT_EQ(keeper.RecordFile("Levels\\01_first_swing.DME", -1), JoinPath("Records", "01_first_swing.replay"));
    EXPECT_EQ(keeper.RecordFile("Levels/11_two_roads.DME", 2), JoinPath("Records", "11_two_roads.start2.replay"));
}

TEST(ByteStream, VarintsRoundTripAndRefuseOverlongForms) {
    TByteWriter out;
    const int64_t values[] = {0, 1, -1, 63, -64, 64, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN};
    for (int64_t value : values) out.SignedVarint(value);
    out.Varint(UINT64_MAX);
    TByteReader in(out.Written());
    for (int64_t value : values) EXPECT_EQ(in.SignedVarint(), value);
    EXPECT_EQ(in.Varint(), UINT64_MAX);
    EXPECT_TRUE(in.Ok());
    EXPECT_TRUE(in.AtEnd());

    for (const std::string& bad : {std::string("\x80\x00", 2), std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\x02"),
                                  std::string("\x80")}) {
        TByteReader reader(bad);
        reader.Varint();
        EXPECT_FALSE(reader.Ok());
    }
}

}  // namespace
