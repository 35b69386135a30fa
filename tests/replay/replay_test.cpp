// Recording a run, storing it, playing it back and proving it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "replay/byte_stream.h"
#include "replay/replay_file.h"
#include "replay/play_rules.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "replay/replay_viewer.h"
#include "shell/input_file.h"
#include "tests/support/replay_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace replay_fixture;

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

    const TReplayProof proof = ProveReplay(replay, Rules());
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
    const TReplayProof proof = ProveForSaving(replay, Rules(), bytes);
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
    EXPECT_TRUE(ProveReplay(read, Rules()).proved);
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

// Which part of a replay `edited` differs from `original` in: each part is
// taken over from it in turn, and the first whose taking changes the bytes
// is named.
std::string FirstDifference(const TReplay& original, const TReplay& edited) {
    using TTake = void (*)(TReplay&, const TReplay&);
    static const std::pair<const char*, TTake> kParts[] = {
        {"the level's fingerprint", [](TReplay& o, const TReplay& e) { o.levelDigest = e.levelDigest; }},
        {"the result", [](TReplay& o, const TReplay& e) { o.result = e.result; }},
        {"the level path", [](TReplay& o, const TReplay& e) { o.start.levelPath = e.start.levelPath; }},
        {"the end zone entered by", [](TReplay& o, const TReplay& e) { o.start.lastEndId = e.start.lastEndId; }},
        {"the sound zones", [](TReplay& o, const TReplay& e) { o.start.zonesInside = e.start.zonesInside; }},
        {"the keys", [](TReplay& o, const TReplay& e) { o.start.keys = e.start.keys; }},
        {"the HUD settings", [](TReplay& o, const TReplay& e) { o.start.hud = e.start.hud; }},
        {"the catch-up", [](TReplay& o, const TReplay& e) { o.start.physics.catchUp = e.start.physics.catchUp; }},
        {"the physics settings", [](TReplay& o, const TReplay& e) { o.start.physics = e.start.physics; }},
        {"the world", [](TReplay& o, const TReplay& e) {
             VisitWorldFields([](auto& mine, const auto& theirs) { mine = theirs; }, o.start, e.start);
         }},
        {"the tick input", [](TReplay& o, const TReplay& e) { o.start.tickInput = e.start.tickInput; }},
        {"the keys held", [](TReplay& o, const TReplay& e) { o.start.input.keyDown = e.start.input.keyDown; }},
        {"the buffered key events", [](TReplay& o, const TReplay& e) {
             o.start.input.events = e.start.input.events;
             o.start.input.eventCount = e.start.input.eventCount;
         }},
        {"the rest of the input", [](TReplay& o, const TReplay& e) { o.start.input = e.start.input; }},
        {"the waiting events", [](TReplay& o, const TReplay& e) { o.start.pendingEvents = e.start.pendingEvents; }},
        {"the operation count", [](TReplay& o, const TReplay& e) { o.opCount = e.opCount; }},
        {"the operations", [](TReplay& o, const TReplay& e) { o.ops = e.ops; }},
    };
    const std::string before = EncodeReplay(original);
    for (const auto& [name, take] : kParts) {
        TReplay taken = original;
        take(taken, edited);
        if (EncodeReplay(taken) != before) return name;
    }
    return "nothing";
}

// Every byte of a replay flipped in turn and the file sealed again (as a
// forger would): it is refused, or it proves exactly what the original
// proved. Which fields a flip leaves proving is reported, and why each may.
TEST_F(TReplayFixture, EveryFlippedByteIsRefusedOrChangesNothingTheProofReports) {
    const TReplay original = RecordOne(8);
    const TReplayProof proved = ProveReplay(original, Rules());
    ASSERT_TRUE(proved.proved) << proved.problem;
    const std::string sealed = EncodeReplay(original);
    const std::string body = sealed.substr(52);
    std::map<std::string, int> unchanged;
    int refused = 0;
    for (size_t at = 0; at < body.size(); ++at) {
        std::string edited = body;
        edited[at] = static_cast<char>(edited[at] ^ 0x01);
        TReplay read;
        std::string problem;
        if (!DecodeReplay(SealReplayBody(edited), read, problem)) {
            ++refused;
            continue;
        }
        const TReplayProof proof = ProveReplay(read, Rules());
        if (!proof.proved) {
            ++refused;
            continue;
        }
        const bool same = std::memcmp(&proof.result.seconds, &proved.result.seconds, sizeof(double)) == 0 &&
                          proof.result.collisions == proved.result.collisions &&
                          proof.result.runTicks == proved.result.runTicks && proof.result.endId == proved.result.endId &&
                          proof.startId == proved.startId;
        EXPECT_TRUE(same) << "byte " << at << " (" << FirstDifference(original, read) << ") proves another run";
        ++unchanged[FirstDifference(original, read)];
    }
    std::printf("%d of %zu flipped bytes refused; proving as before:", refused, body.size());
    for (const auto& [field, count] : unchanged) std::printf(" %s %d,", field.c_str(), count);
    std::printf("\n");
}

// Runs recorded in format 1 (by an earlier release, over the campaign's
// levels beside them) read as the states they hold: written again they take
// format 2, without the fields only drawing read, and prove the same run.
TEST(ReplayFormat, AFormat1FileIsReadAndWrittenAsFormat2ProvingTheSameRun) {
    const std::filesystem::path fixtures = std::filesystem::path(VANTO_SOURCE_DIR) / "tests/replay/fixtures/format1";
    TScopedCurrentDir inside(fixtures);
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
        if (entry.path().extension() != ".replay") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++read;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string format1((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(format1[8], 1);
        TReplay old;
        std::string problem;
        ASSERT_TRUE(DecodeReplay(format1, old, problem)) << problem;
        const std::string format2 = EncodeReplay(old);
        EXPECT_EQ(format2[8], 2);
        // Four numbers of the view's rotation and two interpolation factors
        // at 8 bytes, and at least the empty slots of the key buffer.
        EXPECT_GE(format1.size() - format2.size(), 6u * 8u + (10u - old.start.input.eventCount) * 4u);
        TReplay again;
        ASSERT_TRUE(DecodeReplay(format2, again, problem)) << problem;
        EXPECT_EQ(EncodeReplay(again), format2);
        const TReplayProof before = ProveReplay(old, ShippedPlayRules());
        const TReplayProof after = ProveReplay(again, ShippedPlayRules());
        ASSERT_TRUE(before.proved) << before.problem;
        ASSERT_TRUE(after.proved) << after.problem;
        EXPECT_EQ(after.result.runTicks, before.result.runTicks);
        EXPECT_EQ(after.result.collisions, before.result.collisions);
        EXPECT_EQ(after.result.endId, before.result.endId);
        EXPECT_EQ(std::memcmp(&after.result.ballPosition, &before.result.ballPosition, sizeof(TVec2)), 0);
    }
    EXPECT_GT(read, 0);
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
        {"future version", [](const std::string& g) { return WithVersion(g, TReplay::kVersion + 1); },
         "recorded by a newer version of Vanto (format 3"},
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
        // Operations that are not the ones the file counts: refused when read.
        {"the end cut off", [](TReplay& r) { r.ops.resize(r.ops.size() / 2); }, "it is damaged"},
        {"an extra frame after the end", [](TReplay& r) { r.ops += '\x01'; }, "operations, not the"},
        {"another level file", [](TReplay& r) { r.levelDigest[0] ^= 1; }, "not the one it was recorded on"},
        {"another start", [](TReplay& r) { r.start.ball.position.x += 1.0; }, ""},
        {"a slower clock", [](TReplay& r) { r.start.clock.timer.frequency *= 2; }, "another time"},
    };
    for (const TEdit& edit : edits) {
        TReplay edited = good;
        edit.apply(edited);
        TReplay sealed;
        std::string problem;
        if (!DecodeReplay(EncodeReplay(edited), sealed, problem)) {
            EXPECT_NE(problem.find(edit.problem), std::string::npos) << edit.name << ": " << problem;
            continue;
        }
        const TReplayProof proof = ProveReplay(sealed, Rules());
        EXPECT_FALSE(proof.proved) << edit.name;
        EXPECT_NE(proof.problem.find(edit.problem), std::string::npos) << edit.name << ": " << proof.problem;
    }
    // Every operation byte changed in turn: the run breaks, ends elsewhere
    // or is proved only with exactly the figures it claims.
    for (size_t at = 0; at < good.ops.size(); at += 3) {
        TReplay edited = good;
        edited.ops[at] = static_cast<char>(edited.ops[at] ^ 0x04);
        const TReplayProof proof = ProveReplay(edited, Rules());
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
    TReplayProof proof = ProveReplay(replay, Rules());
    EXPECT_FALSE(proof.proved);
    EXPECT_NE(proof.problem.find("is not the one it was recorded on"), std::string::npos) << proof.problem;

    std::filesystem::remove(dir.File("Levels/L0.DME"));
    proof = ProveReplay(replay, Rules());
    EXPECT_NE(proof.problem.find("cannot be read"), std::string::npos) << proof.problem;
}

// The game with records kept, as the shipped settings have it.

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
