/*
 * Runs play from loading a level to finishing it, and joins input, physics, camera, events, sound
 * and drawing. With catchUp at 1 or less, HandleInput applies the controls at once and Update
 * steps the world when the tick count has grown; above 1, HandleInput only previews the aim and
 * Update takes the controls tick by tick in RunTick. Both ways meet in StepWorld, which may
 * restart the run or finish the level. Events wait in a shared queue until HandleEvents. Drawing
 * uses a separate copy of the world, so blending between ticks never changes the simulation.
 */
#include "sim/game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "input/key_check.h"
#include "shell/paths.h"
#include "shell/text_lines.h"

namespace {

// Used when the game runs without a sound player.
class TNoZoneSounds final : public IZoneSoundTarget {
public:
    void AddZoneSound(int32_t, int32_t) override {}
};

// The format must take exactly one double. Text beyond 255 characters is cut off by snprintf.
std::string Format(const char* format, double value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

const char* LoadFailureReason(int32_t result) {
    if (result == TLevelLoadError::kEndlessChain) {
        return "every level of the list starts inside its own end zone, so none can be played";
    }
    return SceneResultReason(result);
}

// What is wrong with a level list that gave no entry.
std::string LevelListProblem(const TPlaylistReport& report) {
    // A list that could not be read comes first, then an empty one. Of several skipped lines only
    // the first is named, to keep the message to one sentence.
    if (!report.problem.empty()) return "cannot be read: " + report.problem;
    if (report.skipped.empty()) return "lists no level";
    const TPlaylistReport::TLine& first = report.skipped.front();
    return "lists no level it can use (line " + std::to_string(first.number) + ": " + first.reason + ")";
}

}  // namespace

TLevelLoadError::TLevelLoadError(std::string file, int32_t sceneResult, std::string detail)
    : std::runtime_error("error"), file_(std::move(file)), sceneResult_(sceneResult), detail_(std::move(detail)) {}

std::string TLevelLoadError::Describe() const {
    // Result 0 stands for a fault of the list, not of a level; file_ is then the list's path.
    // NewGame passes a detail, and an empty one falls back to "lists no level".
    if (sceneResult_ == 0) {
        return "No level to play: the level list \"" + Printable(file_) + "\" " +
               (detail_.empty() ? "lists no level" : detail_) + ".";
    }
    std::string reason = LoadFailureReason(sceneResult_);
    if (sceneResult_ == kSceneCannotOpen && !detail_.empty()) reason += ": " + detail_;
    return "The level \"" + Printable(file_) + "\" cannot be played: " + reason + " (code " +
           std::to_string(sceneResult_) + ").";
}

// The game clock, frame timer and limiter take their time through clockTap_, as clockSource_ does,
// so the listener SetRecorder puts there covers them all. The tap must be declared before the
// members built on it, since members are initialised in declaration order.
TGame::TGame(IClockSource& clock)
    : clockTap_(clock), clock(clockTap_), frameTimer(clockTap_), limiter(clockTap_), clockSource_(&clockTap_) {
    // The pointer leads to this world's own rope. Whoever copies a ball from elsewhere into this
    // one, or out of it, must set the pointer again, as RestoreAttemptState and MakeDrawnWorld do.
    ball.rope = &rope;
}

// Uses the linked texture store, which must therefore outlive the game.
TGame::~TGame() {
    level.Clear();
    if (links_.levelTextures) links_.levelTextures->Clear();
    levelList.Clear();
}

// The recorder is handed to the input here as well as in SetRecorder, so the two may be called in
// either order.
void TGame::SetLinks(const TGameLinks& links) {
    links_ = links;
    physics.SetEvents(links_.events);
    if (links_.input) links_.input->SetReadListener(recorder_);
}

// The built-in settings are one static object, so the returned reference stays valid after the
// call.
const ISettingsSource& TGame::Settings() const {
    static const TFixedSettings kBuiltIn;
    return links_.settings ? *links_.settings : kBuiltIn;
}

void TGame::AddObserver(IWorldObserver* observer) { observers_.push_back(observer); }

// An observer added twice is stored twice, and both entries go here; one that was never added
// changes nothing.
void TGame::RemoveObserver(IWorldObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// The outgoing recorder is told that its attempt is over before it is replaced. The new one gets a
// starting state only after the next BeginAttempt if a call made without a recorder has already
// cleared attemptPending_.
void TGame::SetRecorder(IPlayRecorder* recorder) {
    if (recorder_) recorder_->AttemptEnded();
    recorder_ = recorder;
    clockTap_.SetListener(recorder);
    if (links_.input) links_.input->SetReadListener(recorder);
}

// Only marks that an attempt begins. The state is captured by the next BeginCall, because at this
// point the level may not be loaded yet and its settling step has not run.
void TGame::BeginAttempt() {
    if (recorder_) recorder_->AttemptEnded();
    attemptPending_ = true;
    step.runTicks = 0;
    Notify([&](IWorldObserver& o) { o.AttemptBegan(*this); });
}

// Gives -1 both when there is no start point and when the default one is in use.
int32_t TGame::StartId() const {
    const TStartPoint* start = level.StartPointInUse();
    return start != nullptr && start != level.DefaultStartPoint() ? start->id : -1;
}

// Must come first in every recorded call: a pending attempt's state is captured here, before the
// call changes anything, and is handed over ahead of the call itself. A replay can then begin from
// the state and repeat the call.
void TGame::BeginCall(TGameCall call) {
    if (!recorder_) {
        attemptPending_ = false;
        return;
    }
    if (attemptPending_) {
        attemptPending_ = false;
        recorder_->AttemptStarted(CaptureAttemptState());
    }
    recorder_->GameCalled(call);
}

void TGame::NewGame(uint32_t firstLevel) {
    keys = Settings().Keys();
    CheckKeys(keys);  // a key no keyboard has is the built-in one (the start said so)
    // Read once per game, as it chooses between the two ways of stepping. The physics settings are
    // read again at each level load, so their own catchUp may differ from this one.
    catchUp = Settings().Physics().catchUp;
    if (links_.input) links_.input->KeepTimeline(catchUp > 1);
    // Ticks count from the start of the game, so that the first frame makes
    // up the time since then like any other.
    step.resync = true;
    step.lastTick = TickIndexOf(clockSource_->TickCount());
    if (links_.window) {
        TTextureHandle texture = 0;
        if (links_.window->LoadTexture("Textures/vanto.png", texture)) links_.window->SetBallTexture(texture);
        texture = 0;
        if (links_.window->LoadTexture("Textures/rope.png", texture)) links_.window->SetRopeTexture(texture);
        cursorTexture = 0;
        links_.window->LoadTexture("Menu/cursor.png", cursorTexture);
        // The window gets the camera of the drawn copy, not the simulated one, so the view follows
        // what MakeDrawnWorld last wrote.
        links_.window->SetCamera(&drawn_.camera);
    }

    // Before the first level, which places the reticle by it.
    hud = Settings().Hud();

    levelList.Clear();
    TPlaylistReport listReport;
    const std::string listPath = LevelListPath();
    levelList.Read(listPath, &listReport);
    if (levelList.Count() == 0) throw TLevelLoadError(listPath, 0, LevelListProblem(listReport));
    // An index beyond the list starts at the first level: with 3 entries, 3 becomes 0.
    levelList.current = firstLevel < levelList.Count() ? firstLevel : 0;
    Notify([&](IWorldObserver& o) { o.GameStarted(*this); });
    LoadLevel(levelList.Current()->path);

    // Comes after LoadLevel, whose settling step calls the clock's Advance. With clockStarted
    // false, the first StartRun sets the times to zero once more, so waiting at the prompt does
    // not count.
    clockStarted = false;
    clock.ShowTotalTimeAsZero();
    clock.gameTime = 0.0;
    interpolationFactor = 1.0;
}

void TGame::LoadLevel(const std::string& name) {
    // A level whose start lies in its end zone finishes during its own
    // settling step, and the next one loads. The chain runs here, in a loop
    // (never deeper on the stack however long the list), and ends after one
    // pass through the list: a list of only such levels would never end.
    struct TLoadingFlag {
        bool& flag;
        explicit TLoadingFlag(bool& f) : flag(f) { flag = true; }
        // The destructor clears the flag even when LoadOneLevel throws. Were it left set, a later
        // finish would wait for a loop that is no longer running.
        ~TLoadingFlag() { flag = false; }
    };
    std::string next = name;
    for (size_t loads = 1;; ++loads) {
        const std::string path = ToNativePath(next);
        levelPath_ = next;
        // With 3 levels in the list four loads are allowed, and the fifth throws.
        if (loads > levelList.Count() + 1) throw TLevelLoadError(path, TLevelLoadError::kEndlessChain);
        finishedWhileLoading_ = false;
        {
            const TLoadingFlag loading(loadingLevel_);
            LoadOneLevel(path);
        }
        if (!finishedWhileLoading_) return;
        // FinishLevel has already advanced the list and thrown if nothing was current, so
        // Current() is not null here.
        next = levelList.Current()->path;
    }
}

// The order matters. PlaceMarkers needs the physics settings, centring on the ball needs the
// camera's depth, and the settling step at the end needs all of it. That step may finish the level
// at once, which LoadLevel's loop then deals with.
void TGame::LoadOneLevel(const std::string& path) {
    BeginAttempt();
    // The fields of a level still loaded (a new game started without
    // leaving the last) would otherwise act twice.
    physics.ClearFields();
    if (const int32_t result = level.Load(path); result != kSceneLoaded) {
        throw TLevelLoadError(path, result, level.scene.openProblem);
    }
    LoadLevelTextures();
    StopTheBodies();
    ApplyPhysicsSettings(Settings().Physics());
    PlaceMarkers();
    playing = false;
    ApplyCameraSettings(Settings().Camera());
    ball.rope = &rope;
    PlaceBallAtStart();
    // Must precede the settling step: a count above the limit, kept from the previous level, would
    // make StepWorld restart instead of stepping.
    clock.gameCollisions = 0;
    Notify([&](IWorldObserver& o) { o.LevelEntered(*this, levelPath_, StartId()); });
    BuildLightList();
    StepWorld();
}

void TGame::LoadLevelTextures() {
    if (!links_.levelTextures) return;
    for (TSceneMaterial& material : level.scene.materials) {
        if (material.mapMask == 0) continue;
        for (int slot = 0; slot < kMapSlotCount; ++slot) {
            // A slot holds an index into the material's maps or kNoMap, so this test has to come
            // before the indexing.
            if (material.mapSlot[slot] == kNoMap) continue;
            TSceneTexMap& map = material.maps[material.mapSlot[slot]];
            links_.levelTextures->Get("Textures/" + map.name, map.texture);
        }
    }
}

// Adds a gravity field on each call, so the old fields must be cleared first or gravity would act
// twice. LoadOneLevel does so itself, and StartFromAttemptState does it through UnloadLevel.
void TGame::ApplyPhysicsSettings(const TPhysicsSettings& settings) {
    physicsSettings_ = settings;
    const TPhysicsSettings& s = physicsSettings_;
    rope.mass = s.hookMass;
    ball.mass = s.ballMass;
    clock.shotInterval = s.timeBetweenShoot;
    rope.minLength = s.minLength;
    rope.maxLength = s.maxLength;
    rope.ropeIn = s.ropeIn;
    rope.ropeOut = s.ropeOut;
    rope.shootPower = s.shootPower;
    // The values are matched by position, so their order must stay that of the parameter struct's
    // fields.
    physics.parameters = {s.ropePush,   s.ropeIn,   s.ropeOut,        s.gravity,
                          s.bhMaxForce, s.bhRadius, s.magnetMaxForce, s.magnetRadius};
    physics.SetLevel(&level);
    physics.SetBall(&ball);
    physics.SetEvents(links_.events);
    physics.AddField("gravity", TVec2f(0.0f, 1.0f), 0, s.gravity, 0.0f, kFieldUniform);
}

void TGame::ApplyCameraSettings(const TCameraSettings& s) {
    camera.Configure(s.maxSpeedRadius, s.minSpeedRadius, s.maxSpeed, s.z);
}

void TGame::PlaceMarkers() {
    // Lives only for this call, so a target passed to PlaceMarkers must not be kept beyond it.
    TNoZoneSounds silence;
    IZoneSoundTarget& sounds = links_.sound ? static_cast<IZoneSoundTarget&>(*links_.sound) : silence;
    level.PlaceMarkers(physicsSettings_, physics, sounds);
}

// Setting jumped_ keeps MakeDrawnWorld from blending across the move, which would show the view
// sliding over the level. Both translations are set alike for the same reason.
void TGame::CentreOnBall() {
    jumped_ = true;
    camera.translation = TVec3(-ball.position.x, camera.depth, -ball.position.y);
    camera.previousTranslation = camera.translation;
}

// Starts the attempt again on the level already loaded, with no file read and its force fields
// left in place. The clock's Reset has to bring the collision count under the limit before
// StepWorld, or a restart caused by that limit would call for another without end.
void TGame::RestartLevel() {
    BeginAttempt();
    if (links_.sound) links_.sound->StopZoneSounds();
    level.ResetSoundZones();
    StopTheBodies();
    playing = false;
    // A restart also brings the reticle back over the ball.
    cursorOffset = TVec2f();
    PlaceBallAtStart();
    clock.Reset();
    BuildLightList();
    StepWorld();
}

// Leaves the level for good, so the recorder's attempt ends too and a pending one is dropped.
// FinishLevel calls TearDownLevel alone, as it has already reported the finish and the next load
// begins a new attempt.
void TGame::UnloadLevel() {
    if (recorder_) recorder_->AttemptEnded();
    attemptPending_ = false;
    if (links_.input) links_.input->KeepTimeline(false);
    TearDownLevel();
}

void TGame::TearDownLevel() {
    if (links_.sound) links_.sound->FreeZoneSounds();
    physics.ClearFields();
    if (links_.levelTextures) links_.levelTextures->Clear();
    level.Clear();
}

// The position is only a placeholder until PlaceBallAtStart sets the level's own. The rope is not
// touched here; that function releases it.
void TGame::StopTheBodies() {
    ball.position = TVec2(0.0, -50.0);
    ball.velocity = TVec2();
    camera.velocity = TVec3();
}

// The ball is placed first, since the camera and the aim are set from its position. Release comes
// before the launch, as the other way round it would let go of the fresh rope.
void TGame::PlaceBallAtStart() {
    ball.position = level.GetStartPosition();
    CentreOnBall();
    rope.Release();
    physics.LaunchInitialRope();
    aimPoint = TVec2f(ball.position);
    if (hud.feedback) AimAboveTheBall();
}

// Measures the frame that HandleInput, AdvanceLook and MakeDrawnWorld then work with, so it
// belongs ahead of them in a frame.
void TGame::TickTimer() {
    BeginCall(TGameCall::kTickTimer);
    frameTimer.Tick();
}

void TGame::Update() {
    BeginCall(TGameCall::kUpdate);
    now = static_cast<double>(clockSource_->TickCount());
    bool stepped = false;
    if (catchUp > 1) {
        UpdateByTicks();
    } else if (now > frameStamp) {
        for (int pass = 0; pass < kStepsPerTick; ++pass) {
            // Tested again on each pass: a step that finishes the level or restarts the run clears
            // playing, and the remaining passes must not step the fresh world.
            if (playing) StepWorld();
        }
        // A tick in which the run ended is not counted, since playing is false by now.
        if (playing) ++step.runTicks;
        // Moves on even while waiting to play, and by any number of ticks at once: without
        // catch-up, lost time is never made up.
        frameStamp = now;
        stepped = true;
    }
    // Stepping by ticks has handled each tick's events already; what is left
    // was posted outside the steps (the in-game menu's restart).
    HandleEvents();
    // Only the path without catch-up sets this, because RunTick reports its own ticks.
    if (stepped) {
        const int64_t tick = TickIndexOf(static_cast<uint32_t>(now));
        Notify([&](IWorldObserver& o) { o.TickStepped(*this, tick); });
    }
    if (hud.fpsLimit) limiter.LimitFrameRate();
    interpolationFactor = 1.0;
    camera.interpolationFactor = 1.0;
    AdvanceLook();
    Notify([&](IWorldObserver& o) { o.FrameUpdated(*this); });
}

void TGame::AdvanceLook() {
    BuildLightList();
    const double frameTime = frameTimer.frameTime;
    // After a frame of more than a second the textures stay put instead of leaping. Otherwise a
    // speed of 3 and a frame of 0.02 s scroll by 0.06. The lights are rebuilt in both cases.
    if (frameTime > 1.0) return;
    for (TSceneMaterial& material : level.scene.materials) {
        if (material.scrollAxis != 0) material.scrollOffset += static_cast<float>(frameTime * material.scrollSpeed);
    }
}

// Runs each tick since the last one stepped, but no more than catchUp of them. With lastTick 100,
// tick 110 and catchUp 4, the loop begins at max(101, 107) and runs 107 to 110; ticks 101 to 106
// are given up.
void TGame::UpdateByTicks() {
    const int64_t tick = TickIndexOf(static_cast<uint32_t>(now));
    if (step.resync) {
        if (links_.input) tickInput_.Sync(*links_.input);
        step.resync = false;
    }
    // The first frame after a menu steps one tick, as a frame without
    // catch-up would: the time away is not made up.
    if (step.lastTick == TStepState::kNoTick) step.lastTick = tick - 1;
    if (tick < step.lastTick) step.lastTick = tick;  // the tick count wrapped
    if (tick == step.lastTick) return;
    // Beyond `catchUp` ticks the time is given up: a frame that took a
    // second must not be followed by a second of steps without a picture.
    for (int64_t n = std::max(step.lastTick + 1, tick - catchUp + 1); n <= tick; ++n) RunTick(n);
    step.lastTick = tick;
    frameStamp = now;
}

// Keeps where the bodies and the view stood before a tick, for MakeDrawnWorld to blend from. When
// a frame runs several ticks each overwrites the last, so the newest tick's start remains, and
// only a jump within that tick prevents blending.
void TGame::KeepTickBefore() {
    tickBall_ = ball;
    tickRope_ = rope;
    tickCamera_ = camera.translation;
    tickKept_ = true;
    jumped_ = false;
}

// Controls come before the steps, so a press acts in its own tick. Events are handled before the
// next tick, so a death restarts the run at once instead of letting later ticks of the same frame
// go on with it.
void TGame::RunTick(int64_t tick) {
    KeepTickBefore();
    if (links_.input) ApplyControls(tickInput_.Take(*links_.input, TickTimeOf(tick)), kTickSeconds);
    firstStepOfTick_ = true;
    for (int pass = 0; pass < kStepsPerTick; ++pass) {
        if (playing) StepWorld();
    }
    firstStepOfTick_ = false;
    if (playing) ++step.runTicks;
    HandleEvents();
    Notify([&](IWorldObserver& o) { o.TickStepped(*this, tick); });
}

// Matters to stepping by ticks: the next Update syncs the input and runs a single tick. Until then
// the missing lastTick also makes MakeDrawnWorld draw without blending.
void TGame::Suspend() {
    BeginCall(TGameCall::kSuspend);
    step.resync = true;
    step.lastTick = TStepState::kNoTick;
}

void TGame::HandleEvents() {
    if (!links_.events) return;
    // Newest first. A restart ends the run: what its own settling step posts
    // belongs to the fresh run, except a death, which is dropped (a start
    // within reach of a deadly outline would restart for ever); the older
    // events still waiting belong to the run that ended, and nothing of
    // theirs may reach the fresh one.
    TEventQueue& queue = *links_.events;
    bool restarted = false;
    size_t endedRunEvents = 0;
    while (!queue.Empty()) {
        // Suppose a death is taken with 3 older events left and the settling step posts 2. The
        // count is 5, and events belong to the fresh run while it is above 3; from 3 down they are
        // the ended run's.
        const bool ofEndedRun = restarted && queue.Count() <= endedRunEvents;
        const bool ofSettlingStep = restarted && !ofEndedRun;
        const TGameEvent event = *queue.TakeNewest();
        if (ofSettlingStep && (event.kind == kEventBallDeath || event.kind == kEventRestartLevel)) {
            Notify([&](IWorldObserver& o) { o.EventHandled(*this, event); });
            continue;
        }
        // Counted before handling, because a restart posts new events of its own. After one
        // restart the others are dropped or ignored, so HandleEvent returns true at most once per
        // call.
        const size_t older = queue.Count();
        if (HandleEvent(event, ofEndedRun)) {
            restarted = true;
            endedRunEvents = older;
        }
    }
}

// Returns true when it restarted the run. For an event of an ended run only samples and the
// collision sound are still played and deaths counted; the clock, rope and zone sounds already
// belong to the fresh run.
bool TGame::HandleEvent(const TGameEvent& event, bool ofEndedRun) {
    Notify([&](IWorldObserver& o) { o.EventHandled(*this, event); });
    ISoundPlayer* sound = links_.sound;
    switch (event.kind) {
        case kEventPlaySample:
            if (sound) sound->PlayEffect(event.sample);
            break;
        case kEventRestartLevel:
            if (ofEndedRun) break;
            RestartRun(TRestartCause::kPlayer);
            return true;
        case kEventBallCollision:
            if (sound) sound->PlayEffect(effect_number::kCollision);
            if (!ofEndedRun) clock.gameCollisions += 1;
            break;
        case kEventZoneEntered:
            if (sound && !ofEndedRun) sound->PlayZoneSound(event.slot, event.volume);
            break;
        case kEventZoneLeft:
            if (sound && !ofEndedRun) sound->StopZoneSound(event.slot);
            break;
        case kEventZoneInside:
            if (sound && !ofEndedRun) sound->SetZoneSoundVolume(event.slot, event.volume);
            break;
        case kEventHookDeath:
            if (!ofEndedRun) rope.Release();
            break;
        case kEventBallDeath:
            ++deaths;
            if (ofEndedRun) break;
            RestartRun(TRestartCause::kDeath);
            return true;
        default:
            break;
    }
    return false;
}

// A count equal to the limit still plays on; only one above it restarts. The camera follows the
// position physics has just produced, and the end zones are tested against that same position.
void TGame::StepWorld() {
    if (clock.gameCollisions > kMaxCollisions) {
        RestartRun(TRestartCause::kCollisionLimit);
        return;
    }
    physics.Step();
    camera.Follow(ball.position);
    if (level.TestEndZones(ball.position, ball.radius)) {
        FinishLevel();
        // Nothing below may run after a finish: the level may be torn down or replaced by the next
        // one.
        return;
    }
    if (links_.events) level.UpdateSoundZones(ball.position, *links_.events);
    if (catchUp > 1) {
        // The shot pause counts ticks, so that it lasts as many ticks at
        // any frame rate.
        clock.Advance(firstStepOfTick_ ? kTickSeconds : 0.0);
        // Later steps of the same tick then add 0, so a tick counts its time once however many
        // steps it has.
        firstStepOfTick_ = false;
    } else {
        clock.Advance();
    }
}

// Sets cursorOffset as well, because ApplyControls rebuilds the aim from it; a change to aimPoint
// alone would be lost on the next input.
void TGame::AimAboveTheBall() {
    cursorOffset = TVec2f(0.0f, kAimStartAbove);
    aimPoint = TVec2f(ball.position) + cursorOffset;
}

// Observers are told first, while the clock, ball and collisions of the ended run can still be
// read.
void TGame::RestartRun(TRestartCause cause) {
    Notify([&](IWorldObserver& o) { o.Restarting(*this, cause); });
    RestartLevel();
}

void TGame::FinishLevel() {
    TRunResult result;
    // The game clock runs on from level to level, so a run's time is a difference: 42.5 now and
    // 30.0 at its start give 12.5 seconds.
    result.seconds = clock.gameTime - step.runStartGameTime;
    result.collisions = clock.gameCollisions;
    result.runTicks = step.runTicks;
    result.endId = level.lastEndId;
    result.ballPosition = ball.position;
    result.ballVelocity = ball.velocity;
    if (recorder_) recorder_->AttemptFinished(result);
    if (stopAtFinish_) {
        // A replay ends here, with the world as the run left it.
        playing = false;
        finished_ = true;
    }
    Notify([&](IWorldObserver& o) { o.RunFinished(*this, result); });
    if (stopAtFinish_) return;
    TearDownLevel();
    levelList.Advance();
    const TPlaylistEntry* next = levelList.Current();
    if (!next) throw TLevelLoadError(LevelListPath(), 0);
    // Inside LoadLevel's loop the next load is left to that loop; calling LoadLevel here would
    // nest one call per level.
    if (loadingLevel_) {
        finishedWhileLoading_ = true;  // LoadLevel's loop goes on with it
        return;
    }
    LoadLevel(next->path);
}

// Sorts the lights by distance from the ball, nearest first, leaving out black ones. Lights that
// are not points count as distance 0 and come first. The entries point into the level's own
// lights, so the list must be rebuilt after each load and before it is drawn.
void TGame::BuildLightList() {
    lightList.clear();
    const std::vector<TSceneLight>& lights = level.scene.lights;
    for (size_t i = 0; i < lights.size(); ++i) {
        const TSceneLight& light = lights[i];
        if (light.colour[0] == 0.0f && light.colour[1] == 0.0f && light.colour[2] == 0.0f) continue;
        float distance = 0.0f;
        if (light.IsPoint()) {
            const double dx = light.position.x - ball.position.x;
            const double dy = light.position.y;
            // The simulation's y is the scene's z, and the scene's y is the height off that plane.
            // With the ball at (0, 0), a light at (3, 4, 0) is 5 away.
            const double dz = light.position.z - ball.position.y;
            distance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        // Stable insertion: equal distances keep the level's order.
        auto at = lightList.end();
        while (at != lightList.begin() && (at - 1)->distance > distance) --at;
        lightList.insert(at, TLightRef{static_cast<int32_t>(i), distance, &light});
    }
}

void TGame::StartRun() {
    playing = true;
    step.runTicks = 0;
    clock.running = true;
    clock.timer.Tick();  // the waiting time is not counted
    // Only the first run of a game zeroes the times. Later runs let them go on and remember their
    // start in runStartGameTime.
    if (!clockStarted) {
        clock.ShowTotalTimeAsZero();
        clock.gameTime = 0.0;
        clockStarted = true;
    }
    step.runStartGameTime = clock.gameTime;
    Notify([&](IWorldObserver& o) { o.RunStarted(*this); });
}

// Menu, music and display keys act here once per frame in both ways of stepping. The controls of
// play do so only without catch-up.
void TGame::HandleInput(TGameState& state) {
    BeginCall(TGameCall::kHandleInput);
    TInput* input = links_.input;
    if (!input) return;
    ISoundPlayer* sound = links_.sound;

    if (input->KeyPressed(key_code::kPrintScreen) && links_.window) links_.window->RequestScreenshot();
    if (input->KeyPressed(key_code::kEscape)) state = gsPause;
    if (input->KeyPressed(key_code::kOutlines)) outlinesShown = !outlinesShown;
    if (sound) {
        if (input->KeyPressed(keys.nextSong)) sound->NextTrack();
        if (input->KeyPressed(keys.prevSong)) sound->PreviousTrack();
        if (input->KeyPressed(keys.playSong)) sound->PlayTrack(0);
        if (input->KeyPressed(keys.stopSong)) sound->StopMusic();
    }
    if (catchUp > 1) {
        ShowAimPoint(*input);  // the rest acts tick by tick in Update
        return;
    }
    ApplyControls(*input, frameTimer.frameTime);
}

// After a reset the rest still runs with playing false, so a start key pressed in the same input
// begins the new run at once.
void TGame::ApplyControls(const IControlInput& input, double reelSeconds) {
    if (input.KeyPressed(keys.reset)) RestartRun(TRestartCause::kPlayer);

    cursorOffset = CursorMovedBy(input.MouseState());
    aimPoint = AimThrough(cursorOffset);

    if (playing) {
        if (input.KeyDown(keys.up)) rope.Reel(-1, reelSeconds);
        if (input.KeyDown(keys.down)) rope.Reel(+1, reelSeconds);
        if (input.KeyDown(keys.left)) ball.swingRequest = -1;
        // With left and right both held, right wins, since it is written last.
        if (input.KeyDown(keys.right)) ball.swingRequest = +1;

        // A shot takes precedence over a release in the same input. While the pause after a shot
        // lasts, this test fails, and the second button can still release.
        if (input.MouseButtonPressed(0) && clock.canShoot) {
            clock.canShoot = false;
            clock.sinceLastShot = 0.0;
            const double bearing = Bearing(ball.position, TVec2(aimPoint));
            rope.Shoot(ball.velocity, ball.position, bearing);
            if (links_.events) {
                TGameEvent event = TGameEvent::OfKind(kEventPlaySample);
                event.sample = effect_number::kShot;
                links_.events->Post(event);
            }
        } else if (input.MouseButtonPressed(1)) {
            rope.Release();
            if (links_.events) {
                TGameEvent event = TGameEvent::OfKind(kEventPlaySample);
                event.sample = effect_number::kRelease;
                links_.events->Post(event);
            }
        }

        // Follows the shot, so the bearing above is taken without this shift. The camera's
        // translation is the negated focus, so a velocity of -2 moves the focus by +2 and the aim
        // with it.
        if (!input.KeyDown(keys.lock)) {
            aimPoint.x -= static_cast<float>(camera.velocity.x);
            aimPoint.y -= static_cast<float>(camera.velocity.z);
        }
    } else {
        // The press that starts the run does nothing else: a held left key swings only from the
        // next input on.
        const bool start = input.KeyPressed(keys.startGame) || input.KeyPressed(keys.up) ||
                           input.KeyPressed(keys.down) || input.KeyPressed(keys.left) ||
                           input.KeyPressed(keys.right) || input.KeyPressed(keys.lock) ||
                           input.MouseButtonPressed(0) || input.MouseButtonPressed(1);
        if (start) StartRun();
    }
}

// Returns the new offset without storing it, which lets ShowAimPoint use it for a preview. An
// offset of 10 and a mouse motion of 4 downwards give 6 in y.
TVec2f TGame::CursorMovedBy(const TMouseState& motion) const {
    // The mouse's y grows downwards, the world's upwards.
    return {std::clamp(cursorOffset.x + static_cast<float>(motion.x), -kCursorRangeX, kCursorRangeX),
            std::clamp(cursorOffset.y - static_cast<float>(motion.y), -kCursorRangeY, kCursorRangeY)};
}

// The offset is measured from the camera's focus, not from the ball: with the focus at (100, -50),
// an offset of (0, 20) aims at (100, -30).
TVec2f TGame::AimThrough(const TVec2f& offset) const {
    const TVec2 focus = camera.Focus();
    return TVec2f(offset.x + static_cast<float>(focus.x), offset.y + static_cast<float>(focus.y));
}

// Shows mouse motion that no tick has taken yet. cursorOffset stays as it is, or the tick would
// add the same motion a second time.
void TGame::ShowAimPoint(const TInput& input) {
    aimPoint = AimThrough(CursorMovedBy(TTickInputReader::PendingMotion(input)));
    if (playing && !input.KeyDown(keys.lock)) {
        aimPoint.x -= static_cast<float>(camera.velocity.x);
        aimPoint.y -= static_cast<float>(camera.velocity.z);
    }
}

void TGame::Draw(bool paused) {
    BeginCall(paused ? TGameCall::kDrawPaused : TGameCall::kDraw);
    // Under the in-game menu the picture stands still.
    if (!paused) MakeDrawnWorld();
    DrawPicture(paused);
}

void TGame::DrawPicture(bool paused) const {
    IGameRenderer* renderer = links_.renderer;
    if (!renderer) return;
    const auto drawn = [&](TDrawLayer layer) {
        Notify([&](IWorldObserver& o) { o.Drawn(*this, layer, *renderer, paused); });
    };
    renderer->DrawBallAndRope(drawn_.ball, lightList, drawn_.ballFactor);
    drawn(TDrawLayer::kBall);
    renderer->DrawLevel(level, outlinesShown);
    drawn(TDrawLayer::kLevel);
    // The aim was computed for the newest tick's view, and the lag moves it into the drawn one.
    // With translation.x at -100 and -96 drawn, the lag is -4 and an aim of 130 is drawn at 126,
    // 30 from the focus in both views.
    renderer->DrawAimCursor(aimPoint.x + drawn_.viewLag.x, aimPoint.y + drawn_.viewLag.y, cursorTexture);
    // With the player aids on, their HUD takes the place of this one.
    if (!hud.feedback) {
        if (hud.showFps) renderer->PrintText(10, 35, Format("FPS: %.0f", frameTimer.fps));
        renderer->PrintText(10, 50, "Collisions: " + std::to_string(clock.gameCollisions));
        renderer->PrintText(10, 65, "Time: " + clock.GameTimeText());
        renderer->PrintText(10, 80, "TT: " + clock.TotalTimeText());
        if (!playing && promptShown && links_.window) {
            renderer->PrintText(links_.window->Width() / 2 - 30, links_.window->Height() / 2, "Press a key to play");
        }
    }
    drawn(TDrawLayer::kTop);
}

TAttemptState TGame::CaptureAttemptState() const {
    TAttemptState state;
    state.levelPath = levelPath_;
    state.lastEndId = level.lastEndId;
    for (const TSoundZone& zone : level.soundZones) state.zonesInside.push_back(zone.inside ? 1 : 0);
    state.keys = keys;
    state.hud = hud;
    state.physics = physicsSettings_;
    // Puts in the value play is using, which NewGame read, over the one from the last level load.
    state.physics.catchUp = catchUp;
    VisitWorldFields([](const auto& world, auto& kept) { kept = world; }, *this, state);
    state.ball.rope = nullptr;  // the world's own rope; a state's is its `rope`
    state.tickInput = tickInput_.State();
    if (links_.input) state.input = links_.input->SaveState();
    if (links_.events) state.pendingEvents = links_.events->Pending();
    return state;
}

// The level must be loaded and its markers placed, as zones are matched by index and any surplus
// on either side is ignored. Of the physics settings only catchUp is taken over; the caller sees
// to the rest.
void TGame::RestoreAttemptState(const TAttemptState& state) {
    for (size_t i = 0; i < level.soundZones.size() && i < state.zonesInside.size(); ++i) {
        level.soundZones[i].inside = state.zonesInside[i] != 0;
    }
    keys = state.keys;
    // How danger is marked is the player's own choice, which no recorded
    // state holds.
    const bool dangerPattern = hud.dangerPattern;
    hud = state.hud;
    hud.dangerPattern = dangerPattern;
    catchUp = state.physics.catchUp;
    VisitWorldFields([](auto& world, const auto& kept) { world = kept; }, *this, state);
    // A captured ball carries a null rope, so the link has to be made again after the fields are
    // copied.
    ball.rope = &rope;
    tickInput_.Restore(state.tickInput);
    if (links_.input) links_.input->RestoreState(state.input);
    if (links_.events) {
        // Events still waiting from the world before must not be handled in the restored one.
        links_.events->Clear();
        for (const TGameEvent& event : state.pendingEvents) links_.events->Post(event);
    }
}

void TGame::MakeDrawnWorld() {
    drawn_.ball = ball;
    drawn_.rope = rope;
    // The copy still points to the simulated rope and must use the one drawn with it.
    drawn_.ball.rope = &drawn_.rope;
    drawn_.ballFactor = interpolationFactor;
    drawn_.camera = camera;
    drawn_.blend = 1.0;
    drawn_.viewLag = TVec2f();
    // The newest tick is drawn as it is unless blending is on and there is an earlier tick to
    // blend from, with no jump or suspension in between.
    if (!hud.drawBetweenTicks || catchUp <= 1 || !tickKept_ || jumped_ || step.lastTick == TStepState::kNoTick) return;
    const TTimerState& timer = frameTimer.State();
    if (!timer.highResolution) return;
    phase_.Observe(timer.current, timer.frequency, step.lastTick);
    const double into = phase_.Into(timer.current, timer.frequency, step.lastTick);
    // Position - velocity x factor, with the tick's displacement as the
    // velocity and what is left of the tick as the factor, is the place
    // between the two ticks.
    drawn_.blend = into;
    // For a ball that went from 10 to 16, 0.25 into the tick, the velocity is 6 and the factor
    // 0.75: 16 - 6 * 0.75 = 11.5.
    drawn_.ballFactor = 1.0 - into;
    drawn_.ball.velocity = ball.position - tickBall_.position;
    // A hook that was not in flight at both ends of the tick gets no movement, or it would be
    // drawn sliding from an unrelated place.
    drawn_.rope.velocity = rope.flying && tickRope_.flying ? rope.position - tickRope_.position : TVec2();
    // The view too, snaps onto the ball included: a view that sits on the
    // ball is then drawn on the ball drawn, not on the newest tick's.
    drawn_.camera.previousTranslation = tickCamera_;
    drawn_.camera.velocity = camera.translation - tickCamera_;
    drawn_.camera.interpolationFactor = into;
    const TVec3 drawnTranslation = drawn_.camera.ViewTranslation();
    drawn_.viewLag = TVec2f(static_cast<float>(camera.translation.x - drawnTranslation.x),
                            static_cast<float>(camera.translation.z - drawnTranslation.z));
}

// Loads the state's level as a list of one and stops at its finish. RestoreAttemptState comes last
// because the physics settings and markers write to the world too. No settling step follows, as
// the captured state already contains its result.
void TGame::StartFromAttemptState(const TAttemptState& state) {
    UnloadLevel();
    levelList.Clear();
    TPlaylistEntry entry;
    entry.path = state.levelPath;
    levelList.entries.push_back(entry);
    levelList.current = 0;
    levelPath_ = state.levelPath;
    stopAtFinish_ = true;
    finished_ = false;
    const std::string path = ToNativePath(state.levelPath);
    level.lastEndId = state.lastEndId;
    if (const int32_t result = level.Load(path); result != kSceneLoaded) {
        throw TLevelLoadError(path, result, level.scene.openProblem);
    }
    LoadLevelTextures();
    ApplyPhysicsSettings(state.physics);
    PlaceMarkers();
    RestoreAttemptState(state);
    BuildLightList();
    jumped_ = true;
    MakeDrawnWorld();
}

// Goes back to the start on the level StartFromAttemptState loaded, keeping its markers, textures
// and force fields. This works after a finish because stopAtFinish_ leaves the level standing.
void TGame::RewindToAttemptState(const TAttemptState& state) {
    finished_ = false;
    level.lastEndId = state.lastEndId;
    level.ResetSoundZones();
    RestoreAttemptState(state);
    BuildLightList();
    // The kept tick belongs to the world before the rewind and must not be blended with the
    // restored one.
    jumped_ = true;
    MakeDrawnWorld();
}
