// What a recording of the game world is told: where each attempt at a level
// starts, every call the main loop makes on the world, every reading of the
// clock and of the input devices in between, and how the attempt ended. The
// game world reports to one through TGame::SetRecorder.
#pragma once

#include <cstdint>

#include "input/input.h"
#include "shell/clock_tap.h"
#include "sim/attempt_state.h"

// The calls of a frame on the game world, in the order the main loop makes them.
enum class TGameCall : uint8_t {
    kTickTimer = 1,
    kUpdate = 2,
    kHandleInput = 3,
    kDraw = 4,
    kDrawPaused = 5,
    kSuspend = 6,
};

// How a run of a level ended in an end zone.
struct TRunResult {
    // The run's play time on the game clock, from the start of the run.
    double seconds = 0.0;
    int32_t collisions = 0;
    // Ticks stepped while the run was being played, before the finishing one.
    int64_t runTicks = 0;
    // The end zone's id.
    int32_t endId = -1;
    // Where the ball was and how it moved when it reached the end zone.
    TVec2 ballPosition;
    TVec2 ballVelocity;
};

// The time of a run as the game shows and ranks it. Stepping by ticks
// (`catchUp` above 1), the ticks from the one the run started in to the one
// that reached the end zone, times 1/64 s: the same run takes the same time
// at any frame rate. Stepping by the frame, the game clock's play time.
inline double RunTime(const TRunResult& result, int catchUp) {
    return catchUp > 1 ? static_cast<double>(result.runTicks) / 64.0 : result.seconds;
}

class IPlayRecorder : public IClockListener, public IInputReadListener {
public:
    // The attempt in progress, if any, is over without reaching an end: the
    // level was restarted, left, or another one loaded.
    virtual void AttemptEnded() = 0;
    // A new attempt: called at the first call on the world after the level
    // was loaded or restarted, before that call.
    virtual void AttemptStarted(const TAttemptState& state) = 0;
    virtual void GameCalled(TGameCall call) = 0;
    // The attempt reached an end zone.
    virtual void AttemptFinished(const TRunResult& result) = 0;
};
