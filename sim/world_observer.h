// The one seam through which the features built on the game world (records
// and the ghost, the player aids, the HUD's extra lines, progress, replays,
// the tests) learn what happens in it. The world calls its observers in the
// order they were added; each hook has an empty default, so an observer
// overrides only what it needs. An observer reads the world it is handed and
// may draw, play sounds or keep files, but never changes the world: nothing
// it does flows back into the simulation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/game_event.h"
#include "base/game_services.h"
#include "sim/play_recorder.h"

class TGame;

// Why a run starts over.
enum class TRestartCause {
    kPlayer,          // the reset key, or Restart in the in-game menu
    kDeath,           // the ball touched a deadly outline
    kCollisionLimit,  // more collisions than a run may have
};

// The layers of a frame's picture, each drawn over the one before.
enum class TDrawLayer {
    kBall,   // the ball and its rope
    kLevel,  // the level's meshes
    kTop,    // everything the world draws: the reticle and the HUD
};

class IWorldObserver {
public:
    virtual ~IWorldObserver() = default;

    // NewGame has read its settings and the level list; the first level
    // loads next.
    virtual void GameStarted(const TGame& /*world*/) {}
    // A level has been loaded to be played, from its default start
    // (`startId` -1) or from START<startId>; `levelPath` as the list names it.
    virtual void LevelEntered(const TGame& /*world*/, const std::string& /*levelPath*/, int32_t /*startId*/) {}
    // A new attempt at the level begins: after a load or a restart.
    virtual void AttemptBegan(const TGame& /*world*/) {}
    // The player starts the attempt's run.
    virtual void RunStarted(const TGame& /*world*/) {}
    // An event the world handled, in handling order.
    virtual void EventHandled(const TGame& /*world*/, const TGameEvent& /*event*/) {}
    // The world has stepped a tick (its five steps and its events); `tick`
    // as TickIndexOf gives it.
    virtual void TickStepped(const TGame& /*world*/, int64_t /*tick*/) {}
    // The run is about to start over (AttemptBegan follows).
    virtual void Restarting(const TGame& /*world*/, TRestartCause /*cause*/) {}
    // A run has reached an end zone; the next level loads after this.
    virtual void RunFinished(const TGame& /*world*/, const TRunResult& /*result*/) {}
    // The frame's Update is done: what changes with the frame's time
    // changes here, never while drawing.
    virtual void FrameUpdated(const TGame& /*world*/) {}
    // The world has drawn `layer` of the frame (`paused`: under the in-game
    // menu); an observer draws over it with the world's renderer.
    virtual void Drawn(const TGame& /*world*/, TDrawLayer /*layer*/, IGameRenderer& /*renderer*/,
                       bool /*paused*/) {}
};

// An observer made of plain functions, for the places that need one or two
// hooks (the headless runner, the replay player, the tests).
class TWorldCallbacks final : public IWorldObserver {
public:
    std::function<void(const std::string& levelPath)> onLevelEntered;
    std::function<void(const TGameEvent&)> onEvent;
    std::function<void(int64_t tick)> onTick;
    std::function<void(const TRunResult&)> onFinish;

    void LevelEntered(const TGame&, const std::string& levelPath, int32_t) override {
        if (onLevelEntered) onLevelEntered(levelPath);
    }
    void EventHandled(const TGame&, const TGameEvent& event) override {
        if (onEvent) onEvent(event);
    }
    void TickStepped(const TGame&, int64_t tick) override {
        if (onTick) onTick(tick);
    }
    void RunFinished(const TGame&, const TRunResult& result) override {
        if (onFinish) onFinish(result);
    }
};
