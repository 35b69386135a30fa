// Where an attempt at a level starts from: everything of the game world and
// of the input service that the frames after it depend on. A recording of a
// run keeps one, and a replay starts a game world of its own from it, so
// that the replay does not depend on what came before the attempt (earlier
// levels, earlier runs, the time spent in menus).
//
// The world's own part is described once, by VisitWorldFields: capturing
// it from a world, restoring a world to it and the replay file all go
// through that one list, so a field added there is captured, restored and
// stored alike (and a file of an older format must then still be read).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/game_event.h"
#include "base/vector_math.h"
#include "input/input.h"
#include "input/tick_input.h"
#include "shell/settings.h"
#include "shell/timer.h"
#include "sim/bodies.h"
#include "sim/camera.h"
#include "sim/rope.h"

// The game clock's part: what TGameClock measures.
struct TGameClockState {
    double gameTime = 0.0;
    double totalTime = 0.0;
    int32_t gameCollisions = 0;
    bool running = false;
    bool canShoot = false;
    double sinceLastShot = 0.0;
    double shotInterval = 0.0;
    TTimerState timer;
};

// How the world steps and times its runs.
struct TStepState {
    // The latest tick stepped; kNoTick: the next Update steps one tick.
    static constexpr int64_t kNoTick = INT64_MIN;
    int64_t lastTick = kNoTick;
    bool resync = true;
    double runStartGameTime = 0.0;
    int64_t runTicks = 0;
};

struct TAttemptState {
    // The level as the level list names it, the end zone it was entered by
    // (which picks its start point) and, per sound zone, whether the ball is in it.
    std::string levelPath;
    int32_t lastEndId = -1;
    std::vector<uint8_t> zonesInside;

    // The settings in force.
    TKeySettings keys;
    THudSettings hud;
    TPhysicsSettings physics;

    // The world (VisitWorldFields).
    TPlayer ball;
    TRope rope;
    TCamera camera;
    TVec2f aimPoint;
    TVec2f cursorOffset;
    TGameClockState clock;
    double frameStamp = 0.0;
    double now = 0.0;
    bool playing = false;
    bool clockStarted = false;
    bool outlinesShown = false;
    TStepState step;
    TTimerState frameTimer;
    TTimerState limiterTimer;

    // The input.
    TTickInput tickInput;
    TInputState input;
    std::vector<TGameEvent> pendingEvents;
};

// The frame-rate limiter's timer of a world or of a state.
template <typename TSide>
auto& LimiterTimerOf(TSide& side) {
    return side.limiter.Timer();
}
inline TTimerState& LimiterTimerOf(TAttemptState& state) { return state.limiterTimer; }
inline const TTimerState& LimiterTimerOf(const TAttemptState& state) { return state.limiterTimer; }

// Every field of the world an attempt starts from, in the order the replay
// file stores them. `visit` is called once per field with that field of
// each of `sides` (a TGame or a TAttemptState; one side or two), so one
// list serves capture (world to state), restore (state to world) and the
// file (a state and an archive).
template <typename TVisit, typename... TSides>
void VisitWorldFields(TVisit&& visit, TSides&... sides) {
    visit(sides.ball...);
    visit(sides.rope...);
    visit(sides.camera...);
    visit(sides.aimPoint...);
    visit(sides.cursorOffset...);
    visit(sides.clock.gameTime...);
    visit(sides.clock.totalTime...);
    visit(sides.clock.gameCollisions...);
    visit(sides.clock.running...);
    visit(sides.clock.canShoot...);
    visit(sides.clock.sinceLastShot...);
    visit(sides.clock.shotInterval...);
    visit(sides.clock.timer...);
    visit(sides.frameStamp...);
    visit(sides.now...);
    visit(sides.playing...);
    visit(sides.clockStarted...);
    visit(sides.outlinesShown...);
    visit(sides.step.lastTick...);
    visit(sides.step.resync...);
    visit(sides.step.runStartGameTime...);
    visit(sides.step.runTicks...);
    visit(sides.frameTimer...);
    visit(LimiterTimerOf(sides)...);
}
