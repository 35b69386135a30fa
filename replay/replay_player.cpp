/*
 * Plays a recording by making its calls on a private game world and answering that world's
 * questions from the same stream. `PlayFrame` takes the calls itself and sets off the input polls;
 * clock readings and device reads are taken by the `TClock`, `TKeyboard` and `TMouse` below as the
 * world asks for them. All of them advance one shared `TReplaySource`, so the order of questions
 * is itself under test, and a wrong one throws `TMismatch`, which ends as kBroken. `ProveReplay`
 * plays a replay through and compares the outcome with its claim, and `ProveForSaving` does that
 * with the encoded bytes.
 */
#include "replay/replay_player.h"

#include <algorithm>
#include <cstring>

#include "shell/input_file.h"
#include "shell/paths.h"

namespace {

const char* KindName(TReplayOp::TKind kind) {
    switch (kind) {
        case TReplayOp::kCall: return "a call on the game world";
        case TReplayOp::kClock: return "a clock reading";
        case TReplayOp::kKeyboard: return "a keyboard read";
        case TReplayOp::kMouse: return "a mouse read";
    }
    return "an operation";
}

const char* ClockCallName(TClockCall call) {
    switch (call) {
        case TClockCall::kCounterFrequency: return "the counter frequency";
        case TClockCall::kCounter: return "the counter";
        case TClockCall::kMultimediaMilliseconds: return "the multimedia milliseconds";
        case TClockCall::kTickCount: return "the tick count";
        case TClockCall::kSleep: return "a sleep";
    }
    return "the clock";
}

}  // namespace

// `call` counts only when `kind` is kClock. The operation is consumed even when it does not match,
// so after a mismatch the source cannot be asked again for the same one.
TReplayOp TReplaySource::Take(TReplayOp::TKind kind, TClockCall call) {
    TReplayOp op;
    if (!reader_.Next(op)) {
        throw TMismatch(reader_.Damaged() ? "the recording is damaged"
                                          : std::string("the game asks for ") + KindName(kind) +
                                                " after the end of the recording");
    }
    if (op.kind != kind || (kind == TReplayOp::kClock && op.clockCall != call)) {
        const std::string wanted =
            kind == TReplayOp::kClock ? std::string("a reading of ") + ClockCallName(call) : KindName(kind);
        const std::string found =
            op.kind == TReplayOp::kClock ? std::string("a reading of ") + ClockCallName(op.clockCall) : KindName(op.kind);
        throw TMismatch("the game asks for " + wanted + " where the recording holds " + found);
    }
    return op;
}

bool TReplaySource::Next(TReplayOp& op) { return reader_.Next(op); }

// Has two modes, chosen by `answersFreely`: taking each answer from the recording, or repeating
// the latest one without touching it. Frequency and sleep leave nothing in `latest`.
class TReplayPlayer::TClock final : public IClockSource {
public:
    explicit TClock(TReplaySource& source) : source_(source) {}

    bool CounterFrequency(int64_t& ticksPerSecond) override {
        if (source_.answersFreely) {
            // `latest` keeps no frequency to repeat, so a fixed one is given.
            ticksPerSecond = 1000000000;
            return true;
        }
        const TReplayOp op = source_.Take(TReplayOp::kClock, TClockCall::kCounterFrequency);
        ticksPerSecond = op.value;
        return op.ok;
    }
    int64_t Counter() override {
        if (source_.answersFreely) return source_.latest.counter;
        // Kept in `latest`, so that once the clock answers freely it stands still at the last
        // recorded reading.
        return source_.latest.counter = source_.Take(TReplayOp::kClock, TClockCall::kCounter).value;
    }
    uint32_t MultimediaMilliseconds() override {
        if (!source_.answersFreely) {
            source_.latest.multimedia = source_.Take(TReplayOp::kClock, TClockCall::kMultimediaMilliseconds).value;
        }
        // The cast loses nothing, as the reader refuses values outside 32 bits.
        return static_cast<uint32_t>(source_.latest.multimedia);
    }
    uint32_t TickCount() override {
        if (!source_.answersFreely) {
            source_.latest.tickCount = source_.Take(TReplayOp::kClock, TClockCall::kTickCount).value;
        }
        return static_cast<uint32_t>(source_.latest.tickCount);
    }
    void Sleep(uint32_t milliseconds) override {
        if (source_.answersFreely) return;
        const TReplayOp op = source_.Take(TReplayOp::kClock, TClockCall::kSleep);
        // The length comes from the world, so it is compared instead of answered. Another length
        // means the world has already left the recorded course. No time is spent waiting.
        if (op.value != milliseconds) {
            throw TReplaySource::TMismatch("the game sleeps " + std::to_string(milliseconds) +
                                           " ms where the recording slept " + std::to_string(op.value) + " ms");
        }
    }

private:
    TReplaySource& source_;
};

// Does not look at `answersFreely`: every read takes an operation, or throws if the next one is no
// keyboard read.
class TReplayPlayer::TKeyboard final : public IKeyboardDevice {
public:
    explicit TKeyboard(TReplaySource& source) : source_(source) {}
    TAcquireResult Acquire() override { return TAcquireResult::Ok; }
    void Unacquire() override {}
    TReadResult ReadEvents(TKeyEvent* events, uint32_t capacity, uint32_t& count) override {
        const TReplayOp op = source_.Take(TReplayOp::kKeyboard);
        // Keeps the copy within the caller's array; events beyond `capacity` are dropped.
        count = static_cast<uint32_t>(std::min<size_t>(op.keys.size(), capacity));
        std::copy_n(op.keys.begin(), count, events);
        return op.keyboardResult;
    }

private:
    TReplaySource& source_;
};

// One recorded operation serves two calls: `ReadState` takes it and sets the events aside, and
// `ReadEvents` hands them out. `ReadState` must therefore come first.
class TReplayPlayer::TMouse final : public IMouseDevice {
public:
    explicit TMouse(TReplaySource& source) : source_(source) {}
    TAcquireResult Acquire() override { return TAcquireResult::Ok; }
    void Unacquire() override {}
    bool ReadState(TMouseState& state) override {
        TReplayOp op = source_.Take(TReplayOp::kMouse);
        // Replaces what was pending, so events not fetched before the next state read are lost.
        pending_ = std::move(op.mouseEvents);
        state = op.mouse;
        return op.ok;
    }
    void ReadEvents(std::vector<TMouseEvent>& events) override {
        // Adds to what the caller already has, then empties `pending_` so that a second call
        // brings no event twice.
        events.insert(events.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }

private:
    TReplaySource& source_;
    std::vector<TMouseEvent> pending_;
};

// Keeps a reference to `replay`, which must outlive the player. `source_` is set up before the
// clock and the devices that refer to it, and the world is built while the clock still answers
// freely, so building it uses up no recorded reading.
TReplayPlayer::TReplayPlayer(const TReplay& replay)
    : replay_(replay),
      source_(replay.ops),
      clock_(std::make_unique<TClock>(source_)),
      keyboard_(std::make_unique<TKeyboard>(source_)),
      mouse_(std::make_unique<TMouse>(source_)) {
    input_.Init(keyboard_.get(), mouse_.get(), nullptr);
    game_ = std::make_unique<TGame>(*clock_);
    TGameLinks links;
    links.input = &input_;
    links.events = &events_;
    game_->SetLinks(links);
    // Runs in the middle of a recorded call. The clock is freed at once, because the recorder also
    // stops taking readings when it is told of the finish, and the rest of this call may still ask
    // for the time.
    finish_.onFinish = [this](const TRunResult& result) {
        result_ = result;
        state_ = TState::kFinished;
        source_.answersFreely = true;
    };
    game_->AddObserver(&finish_);
}

// Defined here, where the clock and device classes are complete, as their unique_ptr members need.
TReplayPlayer::~TReplayPlayer() = default;

bool TReplayPlayer::Start() {
    const std::string path = ToNativePath(replay_.start.levelPath);
    TSha256Digest digest{};
    std::string problem;
    if (!LevelFileDigest(path, digest, problem)) {
        Break("its level \"" + path + "\" cannot be read: " + problem);
        return false;
    }
    // Checked before loading, so a changed level is refused by its digest and not by a run that
    // drifts apart later.
    if (digest != replay_.levelDigest) {
        Break("its level \"" + path + "\" is not the one it was recorded on (the file has changed)");
        return false;
    }
    try {
        game_->StartFromAttemptState(replay_.start);
    } catch (const TLevelLoadError& error) {
        Break(error.Describe());
        return false;
    }
    // Must be set before `Rewind`, which refuses a player that never started.
    started_ = true;
    Rewind();
    return true;
}

bool TReplayPlayer::Rewind() {
    if (!started_) return false;
    game_->RewindToAttemptState(replay_.start);
    // Assigned in place, because the clock and the devices hold references to this very object.
    // The new source starts at the first operation with empty deltas.
    source_ = TReplaySource(replay_.ops);
    // Gives `Milliseconds()` a value before the first recorded tick count is read.
    source_.latest.tickCount = static_cast<int64_t>(game_->now);
    source_.answersFreely = false;
    // The recorded start may already be in motion.
    runStarted_ = game_->playing;
    problem_.clear();
    state_ = TState::kReady;
    return true;
}

// Frees the clock, so that the world can still be used, for instance drawn, without throwing.
// Returns the state so that callers can leave in one statement.
TReplayPlayer::TState TReplayPlayer::Break(const std::string& problem) {
    problem_ = problem;
    state_ = TState::kBroken;
    source_.answersFreely = true;
    return state_;
}

void TReplayPlayer::PlayOp(const TReplayOp& op) {
    // HandleInput needs a state to report into; nothing here reads it.
    TGameState ignored = gsPlaying;
    switch (op.call) {
        case TGameCall::kTickTimer: game_->TickTimer(); break;
        case TGameCall::kUpdate: game_->Update(); break;
        case TGameCall::kHandleInput: game_->HandleInput(ignored); break;
        // Drawing is repeated too: clock readings recorded during it would otherwise stay in the
        // stream and meet the next question.
        case TGameCall::kDraw: game_->Draw(false); break;
        case TGameCall::kDrawPaused: game_->Draw(true); break;
        case TGameCall::kSuspend: game_->Suspend(); break;
    }
}

TReplayPlayer::TState TReplayPlayer::PlayFrame() {
    if (state_ != TState::kReady && state_ != TState::kPlaying) return state_;
    state_ = TState::kPlaying;
    // Lets a frame begin with its own keyboard poll. Without it the frame would return before that
    // poll, and `PlayToEnd` would loop forever.
    bool first = true;
    try {
        for (;;) {
            TReplayOp op;
            if (!source_.Peek(op)) {
                if (source_.Damaged()) return Break("the recording is damaged");
                state_ = TState::kEnded;
                return state_;
            }
            if (op.kind == TReplayOp::kKeyboard && !first) return state_;
            first = false;
            switch (op.kind) {
                case TReplayOp::kCall:
                    // Takes the call off first, so that the readings the world makes during it
                    // come next.
                    source_.Next(op);
                    PlayOp(op);
                    break;
                case TReplayOp::kKeyboard:
                    // Not taken here, unlike a call: the poll reaches `TKeyboard` or `TMouse`,
                    // which takes the operation itself.
                    input_.PollKeyboard();
                    break;
                case TReplayOp::kMouse:
                    input_.PollMouse();
                    break;
                case TReplayOp::kClock:
                    // Readings are taken inside `PlayOp`, so one left over here is one the world
                    // did not ask for.
                    return Break("the recording holds a clock reading outside any call");
            }
            if (game_->playing) runStarted_ = true;
            // Set by `onFinish` during the call just played.
            if (state_ == TState::kFinished) return state_;
        }
    } catch (const TReplaySource::TMismatch& mismatch) {
        return Break(std::string("the replay does not reproduce the run: ") + mismatch.what());
    } catch (const TLevelLoadError& error) {
        return Break(error.Describe());
    }
}

// Stops only between frames, so it may overshoot: asked for 100 ticks, it returns at 104 if a
// frame runs from 96 to 104. It never goes back; that takes a `Rewind` first.
TReplayPlayer::TState TReplayPlayer::PlayToRunTicks(int64_t runTicks) {
    while ((state_ == TState::kReady || state_ == TState::kPlaying) &&
           (!runStarted_ || game_->RunTicks() < runTicks)) {
        PlayFrame();
    }
    return state_;
}

TReplayPlayer::TState TReplayPlayer::PlayToEnd() {
    while (state_ == TState::kReady || state_ == TState::kPlaying) PlayFrame();
    return state_;
}

TReplayProof ProveReplay(const TReplay& replay, const TPlayRules& rules) {
    TReplayProof proof;
    // Comes first, as it needs neither the level nor a world.
    proof.brokenRule = BrokenPlayRule(replay.start, rules);
    if (!proof.brokenRule.empty()) {
        proof.problem = "it was played with other physics than the game's: " + proof.brokenRule;
        return proof;
    }
    TReplayPlayer player(replay);
    if (!player.Start()) {
        proof.problem = player.Problem();
        return proof;
    }
    proof.startId = player.Game().StartId();
    const TReplayPlayer::TState state = player.PlayToEnd();
    if (state == TReplayPlayer::TState::kBroken) {
        proof.problem = player.Problem();
        return proof;
    }
    if (state == TReplayPlayer::TState::kEnded) {
        proof.problem = "the run it holds does not reach an end zone";
        return proof;
    }
    // Stays set even if a claim below fails, so the caller still gets the result the run really
    // reached.
    proof.reachedEnd = true;
    proof.result = player.Result();
    const TRunResult& claimed = replay.result;
    const TRunResult& reached = proof.result;
    // `PlayFrame` stops at the finish, so operations after it would go unplayed and must not count
    // as proved.
    if (!player.AtEnd()) {
        proof.problem = "the recording goes on after the run reached its end";
    } else if (std::memcmp(&reached.seconds, &claimed.seconds, sizeof reached.seconds) != 0) {
        proof.problem = "the run takes another time than the replay claims";
    } else if (reached.collisions != claimed.collisions) {
        proof.problem = "the run has another number of collisions than the replay claims";
    } else if (reached.runTicks != claimed.runTicks || reached.endId != claimed.endId ||
               std::memcmp(&reached.ballPosition, &claimed.ballPosition, sizeof reached.ballPosition) != 0 ||
               std::memcmp(&reached.ballVelocity, &claimed.ballVelocity, sizeof reached.ballVelocity) != 0) {
        proof.problem = "the run ends otherwise than the replay claims";
    } else {
        proof.proved = true;
    }
    return proof;
}

// Whatever way it fails, `bytes` comes back empty.
TReplayProof ProveForSaving(const TReplay& replay, const TPlayRules& rules, std::string& bytes) {
    bytes = EncodeReplay(replay);
    TReplay readBack;
    std::string problem;
    if (bytes.size() > MaxFileBytes(TFileKind::kReplay)) {
        TReplayProof refused;
        refused.problem = "would not read back: it takes more than the " + DescribeBytes(MaxFileBytes(TFileKind::kReplay)) +
                          " a replay may hold";
        bytes.clear();
        return refused;
    }
    if (!DecodeReplay(bytes, readBack, problem)) {
        TReplayProof refused;
        refused.problem = "would not read back: " + problem;
        bytes.clear();
        return refused;
    }
    // Proves the copy that was read back, not `replay`, so anything lost in encoding shows up
    // here.
    TReplayProof proof = ProveReplay(readBack, rules);
    if (!proof.proved) bytes.clear();
    return proof;
}
