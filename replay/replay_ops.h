// The body of a recording: one operation after another, in the order they
// happened. A call of the main loop on the game world, a reading of the
// clock made during a call, or what the keyboard or the mouse answered at a
// poll. Readings are stored as the difference to the one before of their
// kind, so that a minute of play takes a few hundred kilobytes at most.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/input_devices.h"
#include "shell/clock_tap.h"
#include "replay/byte_stream.h"
#include "sim/play_recorder.h"

struct TReplayOp {
    enum TKind : uint8_t { kCall, kClock, kKeyboard, kMouse };
    TKind kind = kCall;
    TGameCall call = TGameCall::kTickTimer;
    // kClock
    TClockCall clockCall = TClockCall::kCounter;
    int64_t value = 0;
    bool ok = true;  // also kMouse: the read succeeded
    // kKeyboard
    TReadResult keyboardResult = TReadResult::Ok;
    std::vector<TKeyEvent> keys;
    // kMouse
    TMouseState mouse;
    std::vector<TMouseEvent> mouseEvents;
};

// What a reading of the clock or a poll is told apart by, carried from one
// operation to the next.
struct TReplayDeltas {
    int64_t counter = 0;
    int64_t multimedia = 0;
    int64_t tickCount = 0;
    int64_t stamp = 0;
};

class TReplayOpWriter {
public:
    void Call(TGameCall call);
    void Clock(TClockCall call, int64_t value, bool ok);
    void Keyboard(TReadResult result, const TKeyEvent* events, uint32_t count);
    void Mouse(bool ok, const TMouseState& state, const std::vector<TMouseEvent>& events);

    const std::string& Bytes() const { return out_.Written(); }
    uint64_t OpCount() const { return ops_; }

private:
    TByteWriter out_;
    TReplayDeltas last_;
    uint64_t ops_ = 0;
};

class TReplayOpReader {
public:
    // Mouse events one poll may bring; more means the stream is damaged.
    static constexpr uint64_t kMaxMouseEvents = 1u << 16;

    explicit TReplayOpReader(std::string_view bytes) : in_(bytes) {}

    bool AtEnd() const { return in_.AtEnd(); }
    // The next operation; false at the end or when the stream is damaged
    // (then `Damaged()`).
    bool Next(TReplayOp& op);
    // The next operation without taking it.
    bool Peek(TReplayOp& op) const;
    bool Damaged() const { return damaged_; }
    uint64_t OpsRead() const { return ops_; }

private:
    TByteReader in_;
    TReplayDeltas last_;
    bool damaged_ = false;
    uint64_t ops_ = 0;
};
