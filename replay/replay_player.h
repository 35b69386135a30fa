// Plays a replay through a game world of its own: the world starts from the
// recorded state, and every call the recording holds is made on it in turn,
// while its clock and its input devices answer with the recorded readings.
// The world asking for anything else than what comes next in the recording
// means that the replay does not reproduce the run: it stops there.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "input/input.h"
#include "sim/game.h"
#include "replay/play_rules.h"
#include "replay/replay_file.h"
#include "replay/replay_ops.h"

// The recorded readings, served in order to the replay's clock and devices.
class TReplaySource {
public:
    // Thrown when the world asks for something else than what comes next.
    class TMismatch : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    explicit TReplaySource(std::string_view ops) : reader_(ops) {}

    // The next operation, which must be of `kind` (and, for the clock, `call`).
    TReplayOp Take(TReplayOp::TKind kind, TClockCall call = TClockCall::kCounter);
    bool Next(TReplayOp& op);
    bool Peek(TReplayOp& op) const { return reader_.Peek(op); }
    bool AtEnd() const { return reader_.AtEnd(); }
    bool Damaged() const { return reader_.Damaged(); }

    // Before the replay starts (the world being built) and after its run has
    // ended, the clock answers without the recording: with the latest
    // reading of each kind.
    bool answersFreely = true;
    TReplayDeltas latest;

private:
    TReplayOpReader reader_;
};

class TReplayPlayer {
public:
    enum class TState {
        kReady,     // started, nothing played yet
        kPlaying,   // frames left to play
        kFinished,  // the run reached an end zone
        kEnded,     // the recording is over without the run reaching an end zone
        kBroken,    // the world and the recording parted, or the recording is damaged
    };

    explicit TReplayPlayer(const TReplay& replay);
    ~TReplayPlayer();
    TReplayPlayer(const TReplayPlayer&) = delete;
    TReplayPlayer& operator=(const TReplayPlayer&) = delete;

    // Loads the replay's level (relative to the current directory) and
    // takes the world to the recorded start. False, with `Problem()`, when
    // the level cannot be loaded or is not the file the run was recorded on.
    bool Start();
    // Back to the recorded start, the level kept; false when never started.
    bool Rewind();

    // Plays the next frame: every operation up to the next keyboard poll.
    TState PlayFrame();
    // Plays frames until the run has lasted `runTicks` ticks, or is over.
    TState PlayToRunTicks(int64_t runTicks);
    TState PlayToEnd();

    TState State() const { return state_; }
    TGame& Game() { return *game_; }
    const TGame& Game() const { return *game_; }
    // What the run reached, once kFinished.
    const TRunResult& Result() const { return result_; }
    // Why the replay is kBroken or could not start; empty otherwise.
    const std::string& Problem() const { return problem_; }
    // Whether the run has started (the ball moves).
    bool RunStarted() const { return runStarted_; }
    // The recorded tick count, in milliseconds, of the latest frame played:
    // the time a viewer paces the frames by.
    uint32_t Milliseconds() const { return static_cast<uint32_t>(source_.latest.tickCount); }
    // Every operation has been played.
    bool AtEnd() const { return source_.AtEnd(); }

private:
    class TClock;
    class TKeyboard;
    class TMouse;

    void PlayOp(const TReplayOp& op);
    TState Break(const std::string& problem);

    const TReplay& replay_;
    TReplaySource source_;
    std::unique_ptr<TClock> clock_;
    std::unique_ptr<TKeyboard> keyboard_;
    std::unique_ptr<TMouse> mouse_;
    TInput input_;
    TEventQueue events_;
    TWorldCallbacks finish_;
    std::unique_ptr<TGame> game_;
    TState state_ = TState::kReady;
    TRunResult result_;
    std::string problem_;
    bool runStarted_ = false;
    bool started_ = false;
};

// Plays a replay to its end and says whether it reproduces what it claims
// and was played by `rules` (a run with other physics proves nothing).
struct TReplayProof {
    bool proved = false;
    // The run reached an end zone, with `result`.
    bool reachedEnd = false;
    TRunResult result;
    // The start the run began at: -1 the level's own, else START<id>.
    int32_t startId = -1;
    // The rule the run broke (BrokenPlayRule), when that is why it is not proved.
    std::string brokenRule;
    // Why it is not proved; empty when it is.
    std::string problem;
};
TReplayProof ProveReplay(const TReplay& replay, const TPlayRules& rules);

// A run about to be kept: encoded as it will be saved, read back as a reader
// will read it, and proved as read. When proved, `bytes` holds what to save;
// otherwise the problem says why a reader would not take it (so a good
// record is never replaced by one the game would refuse later).
TReplayProof ProveForSaving(const TReplay& replay, const TPlayRules& rules, std::string& bytes);
