// The game world: the running level, the ball and its rope, the physics
// world, the camera and the clock. Once per frame the main loop asks it to
// update (five physics steps whenever the tick count has moved), to read the
// player's input and to draw. A level is played in runs: it waits with
// "Press a key to play" until the player starts, and a run ends at an end
// zone (next level), on a death or too many collisions (restart).
//
// With catch-up on (`catchUp` > 1) the world steps by the 64 Hz tick instead
// of by the frame: a frame that finds the tick count k ticks further runs
// min(k, catchUp) ticks, each with its five steps, its events and the
// player's controls of that tick (taken from the input's timeline), so the
// game keeps its pace below 64 frames a second and the world is a function
// of the input per tick alone.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/playlist.h"
#include "audio/sound_player.h"
#include "input/input.h"
#include "input/tick_input.h"
#include "level/level.h"
#include "shell/clock_source.h"
#include "shell/clock_tap.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/settings_source.h"
#include "shell/timer.h"
#include "sim/attempt_state.h"
#include "sim/bodies.h"
#include "sim/camera.h"
#include "sim/game_clock.h"
#include "base/game_event.h"
#include "base/game_services.h"
#include "sim/physics_world.h"
#include "sim/play_recorder.h"
#include "sim/rope.h"
#include "sim/tick_phase.h"
#include "sim/world_observer.h"

// Raised when the level list is empty or a level cannot be loaded. what() is
// "error"; the file and the scene reader's result tell the player why.
class TLevelLoadError : public std::runtime_error {
public:
    // Not a scene result: each level of the list finished while loading.
    static constexpr int32_t kEndlessChain = -1;

    // `detail`: for an unusable level list, what is wrong with it (a clause
    // such as "lists no level"); for a level, why it could not be opened.
    TLevelLoadError(std::string file, int32_t sceneResult, std::string detail = {});

    const std::string& File() const { return file_; }
    // The scene reader's result code, or 0 when the level list was empty.
    int32_t SceneResult() const { return sceneResult_; }
    // One sentence for a message box.
    std::string Describe() const;

private:
    std::string file_;
    int32_t sceneResult_;
    std::string detail_;
};

// The services the game world uses; none is owned. Any may be null in a
// headless run except `events`.
struct TGameLinks {
    TInput* input = nullptr;
    ISoundPlayer* sound = nullptr;
    TEventQueue* events = nullptr;
    IGameWindow* window = nullptr;
    IGameRenderer* renderer = nullptr;
    ITextureCache* levelTextures = nullptr;
    // Where the settings come from; without one, the game's built-in values.
    const ISettingsSource* settings = nullptr;
};

// What a frame draws of the world. With drawing between ticks off (or
// catch-up off) the world as the latest step left it, drawn as the renderer
// always has (the ball and the hook one step's velocity back); with it on,
// the world between its last two ticks at the frame's moment: the ball and
// the flying hook carry the tick's displacement as their velocity and the
// renderer's factor is what is left of the tick, the camera's previous
// translation is the tick before's and its factor how far the frame lies
// into the tick. So the renderer's own formulas blend them.
struct TDrawnWorld {
    TPlayer ball;  // its rope is `rope`
    TRope rope;
    double ballFactor = 1.0;  // the interpolation factor for the ball, its halo, the hook and the ghost
    TCamera camera;           // the view the window draws with
    // How far the frame lies into the tick after the latest (0 to 1); 1
    // when the latest tick is drawn as it is.
    double blend = 1.0;
    // Where the ball is drawn: its position less its velocity times the factor.
    TVec2 BallPlace() const { return ball.position - ball.velocity * ballFactor; }
    // How far the drawn view's centre lies from the latest tick's, in the
    // world: the aim cursor is drawn moved by it, so that it stays where
    // the mouse put it on the screen.
    TVec2f viewLag;
};

class TGame {
    // Every reading of the time passes here on its way to the members that
    // read it (first, so that it is built before them).
    TClockTap clockTap_;

public:
    // With the player aids on, a start puts the reticle this far above the ball.
    static constexpr float kAimStartAbove = 120.0f;
    static constexpr float kCursorRangeX = 370.0f;
    static constexpr float kCursorRangeY = 280.0f;
    // How far the reticle may stand from the ball, each way.
    static constexpr TVec2f CursorRange() { return {kCursorRangeX, kCursorRangeY}; }
    // More collisions than this in one run restart the level.
    static constexpr int32_t kMaxCollisions = 3;
    static constexpr int kStepsPerTick = 5;
    static constexpr double kTickSeconds = 1.0 / 64.0;

    explicit TGame(IClockSource& clock);
    ~TGame();
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    void SetLinks(const TGameLinks& links);
    const TGameLinks& Links() const { return links_; }
    // The settings source of the links, or the built-in values.
    const ISettingsSource& Settings() const;
    // Tells `observer` (not owned) what happens from now on, after the
    // observers added before it; RemoveObserver before it goes.
    void AddObserver(IWorldObserver* observer);
    void RemoveObserver(IWorldObserver* observer);
    // Told every attempt at a level, with every call, clock reading and
    // input read it is made of; null: nobody records.
    void SetRecorder(IPlayRecorder* recorder);

    // Reads the keys and the level list and loads the list's level at
    // `firstLevel` (the first one when the list is shorter); throws
    // TLevelLoadError.
    void NewGame(uint32_t firstLevel = 0);
    // Back to the menu: frees the level and everything made for it.
    void UnloadLevel();
    void TickTimer();
    // Steps the world and handles the posted events; may throw
    // TLevelLoadError when an end zone leads to a level that cannot load.
    void Update();
    // The main loop leaves the level for a menu: with catch-up on, the next
    // Update counts ticks from then on instead of making up the time away,
    // and input given meanwhile is not played into the level.
    void Suspend();
    void HandleInput(TGameState& state);
    // Draws the frame from the world as it stands: the drawing changes
    // nothing (the call itself is one a recording keeps).
    void Draw(bool paused);
    // What the frame draws, made as a frame is drawn (and at a start or
    // rewind from a state).
    const TDrawnWorld& Drawn() const { return drawn_; }

    void LoadLevel(const std::string& name);
    void RestartLevel();

    // The state an attempt starts from (see TAttemptState).
    TAttemptState CaptureAttemptState() const;
    // Loads the level of `state` with its settings and takes the world and
    // the input service to it; throws TLevelLoadError. A run that reaches
    // an end zone then stops where it is (`Finished()`), no next level loads.
    void StartFromAttemptState(const TAttemptState& state);
    // Back to `state` on the level StartFromAttemptState loaded, without
    // loading it again.
    void RewindToAttemptState(const TAttemptState& state);
    bool Finished() const { return finished_; }
    // Ticks stepped while the current run was being played.
    int64_t RunTicks() const { return step.runTicks; }
    // The current run's time so far as RunTime counts it (its ticks when
    // stepping by ticks, else the game clock's); 0 before it starts.
    double RunSeconds() const {
        if (!playing) return 0.0;
        return catchUp > 1 ? static_cast<double>(step.runTicks) * kTickSeconds : clock.gameTime - step.runStartGameTime;
    }
    // The level list's name of the loaded level.
    const std::string& LevelPath() const { return levelPath_; }
    // Which start of the level a run begins at, as records tell them apart:
    // -1 for the level's default start, else the id of the start used.
    int32_t StartId() const;
    void StepWorld();
    void BuildLightList();

    // The aim point after `HandleInput` and the HUD state, for drawing.
    double frameStamp = 0.0;
    double now = 0.0;
    TLevel level;
    TPlayer ball;
    TRope rope;
    TVec2f aimPoint;
    TVec2f cursorOffset;
    TPhysicsWorld physics;
    TCamera camera;
    TGameClock clock;
    bool clockStarted = false;
    THudSettings hud;
    double interpolationFactor = 1.0;
    TPlaylist levelList;
    std::vector<TLightRef> lightList;
    TKeySettings keys;
    TTimer frameTimer;
    // The world's bookkeeping of ticks and runs, and the 60 FPS limit's
    // timer: part of what an attempt starts from (VisitWorldFields).
    TStepState step;
    TFrameRateLimiter limiter;
    bool playing = false;
    TTextureHandle cursorTexture = 0;
    // "Press a key to play" before the run; a replay shown to the player has none.
    bool promptShown = true;
    bool outlinesShown = false;
    // [Physics] catch_up, read by NewGame: the ticks one frame may make up.
    // 1 or less steps by the frame, exactly as without it.
    int catchUp = 1;
    // Deaths since NewGame: every death handled, also those a restart in the
    // same tick leaves without a second restart.
    int32_t deaths = 0;

private:
    // One level: loaded, placed and settled by one step.
    void LoadOneLevel(const std::string& path);
    void ApplyPhysicsSettings(const TPhysicsSettings& settings);
    void ApplyCameraSettings(const TCameraSettings& settings);
    void LoadLevelTextures();
    void PlaceMarkers();
    void FinishLevel();
    void DrawPicture(bool paused) const;
    // A run starts over: the observers hear why, then the level restarts.
    void RestartRun(TRestartCause cause);
    // What changes with the frame's time but only shows: the light list
    // sorted by the ball's place, the scrolling textures.
    void AdvanceLook();
    // `drawn_` from the world, between the tick before and the latest one
    // when drawing between ticks (and the world has not jumped since).
    void MakeDrawnWorld();
    // The world before a tick's steps, which the frame's picture blends from.
    void KeepTickBefore();
    void HandleEvents();
    // Returns true when the event restarted the level. Of an event of a run
    // a restart has just ended only the sounds play and the deaths count:
    // its collisions, rope releases, zone sounds and restarts were that run's.
    bool HandleEvent(const TGameEvent& event, bool ofEndedRun);
    void UpdateByTicks();
    void RunTick(int64_t tick);
    // The player controls that act on the world (the reset key, aiming,
    // reeling, swinging, shooting, releasing, starting a run), read from a
    // frame's input or a tick's; reeling lasts `reelSeconds`.
    void ApplyControls(const IControlInput& input, double reelSeconds);
    // The drawn aim point while stepping by ticks: the cursor with the
    // movement no tick has taken yet.
    void ShowAimPoint(const TInput& input);
    void StartRun();
    // Frees what a level holds: its zone sounds, force fields, textures, scene.
    void TearDownLevel();
    // The ball at rest at (0, -50) and the camera still, before a (re)start.
    void StopTheBodies();
    // The ball at the level's start, the view on it, the first rope shot and
    // the reticle over the ball.
    void PlaceBallAtStart();
    // The reticle's offset from the view's centre moved by `motion` (mouse
    // counts), kept within the screen's range.
    TVec2f CursorMovedBy(const TMouseState& motion) const;
    // The world point under the reticle at `offset` from the view's centre.
    TVec2f AimThrough(const TVec2f& offset) const;
    // Every call of the main loop starts here: a new attempt begins at the
    // first call after a load or restart, and the recorder hears of each.
    void BeginCall(TGameCall call);
    // A load or restart: the attempt in progress is over, the next call
    // starts another one.
    void BeginAttempt();
    void RestoreAttemptState(const TAttemptState& state);
    void CentreOnBall();
    void AimAboveTheBall();
    template <typename TCall>
    void Notify(TCall&& call) const {
        for (IWorldObserver* observer : observers_) call(*observer);
    }


    TGameLinks links_;
    std::vector<IWorldObserver*> observers_;
    // Drawing between ticks: the world before the latest tick's steps, and
    // whether it has jumped since (a load, a restart, a start or rewind from
    // a state: drawn at once, never blended across).
    TPlayer tickBall_;
    TRope tickRope_;
    TVec3 tickCamera_;
    bool tickKept_ = false;
    bool jumped_ = true;
    TTickPhase phase_;
    TDrawnWorld drawn_;
    IPlayRecorder* recorder_ = nullptr;
    bool attemptPending_ = false;
    bool stopAtFinish_ = false;
    bool finished_ = false;
    std::string levelPath_;
    TTickInputReader tickInput_;
    bool firstStepOfTick_ = false;
    TPhysicsSettings physicsSettings_;
    IClockSource* clockSource_;
    bool loadingLevel_ = false;
    bool finishedWhileLoading_ = false;
};
