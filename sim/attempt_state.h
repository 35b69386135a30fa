// Where an attempt at a level starts from: everything of the game world and
// of the input service that the frames after it depend on. A recording of a
// run keeps one, and a replay starts a game world of its own from it, so
// that the replay does not depend on what came before the attempt (earlier
// levels, earlier runs, the time spent in menus).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/input.h"
#include "input/tick_input.h"
#include "shell/settings.h"
#include "shell/timer.h"
#include "sim/bodies.h"
#include "sim/camera.h"
#include "base/game_event.h"
#include "sim/rope.h"
#include "base/vector_math.h"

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

    // The world.
    TPlayer ball;
    TRope rope;
    TCamera camera;
    TVec2f aimPoint;
    TVec2f cursorOffset;

    // The game clock.
    double gameTime = 0.0;
    double totalTime = 0.0;
    int32_t gameCollisions = 0;
    bool running = false;
    bool canShoot = false;
    double sinceLastShot = 0.0;
    double shotInterval = 0.0;
    TTimerState clockTimer;

    // The frame and the run.
    double frameStamp = 0.0;
    double now = 0.0;
    double interpolationFactor = 1.0;
    bool playing = false;
    bool clockStarted = false;
    bool outlinesShown = false;
    int64_t lastTick = 0;
    bool resync = true;
    double runStartGameTime = 0.0;
    int64_t runTicks = 0;
    TTimerState frameTimer;
    TTimerState limiterTimer;

    // The input.
    TTickInput tickInput;
    TInputState input;
    std::vector<TGameEvent> pendingEvents;
};
