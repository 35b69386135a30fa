// The records: the best run of every level, kept with its replay in the
// records folder, raced as a ghost and listed on the records screen.
//
// One rule places the files: the folder "Records" beside the settings file,
// and in it "<level file name without its extension>.replay" per level, or
// "<name>.start<id>.replay" for runs from another start than the level's
// own (a level entered through END<id> of the level before). A record is
// only ever read whole and proved by playing it before it counts; a file
// that is damaged, foreign, of a newer version or made on another level is
// set aside with a message and costs no other level its record.
//
// It observes the game world: the level entered looks up its record and
// loads the ghost, each attempt rewinds the ghost, each frame takes it to
// the player's tick (G hides it), and it draws the ghost over the level.
// With [Records] keep off it does nothing of this.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/settings.h"
#include "records/ghost.h"
#include "records/proof_cache.h"
#include "replay/play_rules.h"
#include "replay/replay_file.h"
#include "replay/replay_recorder.h"
#include "sim/world_observer.h"

class TRecordKeeper final : public IWorldObserver {
public:
    static constexpr const char* kFolderName = "Records";

    // `folder`: where the records are kept (see above); `rules`: the physics
    // a run must be played with to count (the shipped settings' in the game).
    TRecordKeeper(std::string folder, TPlayRules rules);
    // Waits for the record being checked in the background, if any.
    ~TRecordKeeper();
    TRecordKeeper(const TRecordKeeper&) = delete;
    TRecordKeeper& operator=(const TRecordKeeper&) = delete;

    // Whether records are kept and the ghost races; each new game reads
    // them again from the settings.
    void Configure(const TRecordSettings& settings);
    const TRecordSettings& Settings() const { return settings_; }
    // What the game world reports every attempt to while records are kept;
    // a finished one is offered as a record.
    IPlayRecorder& Recorder() { return keptRecorder_; }

    void GameStarted(const TGame& world) override;
    void LevelEntered(const TGame& world, const std::string& levelPath, int32_t startId) override;
    void AttemptBegan(const TGame& world) override;
    void FrameUpdated(const TGame& world) override;
    void Drawn(const TGame& world, TDrawLayer layer, IGameRenderer& renderer, bool paused) override;

    std::string RecordFile(const std::string& levelPath, int32_t startId) const;

    // A run that reached an end zone of the level entered last (the
    // recorder hands every one here): kept when it beats the record and
    // proves itself as the saved file will be read; otherwise the record
    // stays, and the player is told why when the run was faster.
    void Offer(TReplay&& replay);

    // A level was loaded, played from its default start (`startId` -1) or
    // from START<startId>: its record is looked up and the ghost set on it.
    void EnterLevel(const std::string& levelPath, int32_t startId);
    bool GhostShown() const { return ghostShown_; }
    // The ghost's ball and rope to draw; null when there is none to show.
    const TGhostPose* GhostPose() const;

    // The next attempts at this level race `replay` instead of the record
    // (proved by the caller on this level's file), shown with `name` over
    // it, until another level is played.
    void Race(const std::string& levelPath, int32_t startId, TReplay replay, std::string name);
    // Whose run the ghost is when it is not the player's record; empty otherwise.
    const std::string& RacedName() const { return ghostName_; }
    // The physics a run must be played with to count.
    const TPlayRules& Rules() const { return rules_; }

    // The record of the level being played, in seconds; below 0 when none.
    double BestSeconds() const;

    // What the latest finished run did to the records.
    struct TFinishNews {
        bool newRecord = false;
        double previousBest = -1.0;  // below 0: the level had no record
    };
    const TFinishNews& LatestFinish() const { return latestFinish_; }
    // What the player should be told (a record that cannot be used or
    // saved); empty when nothing. Cleared when taken.
    std::string TakeNotice();

    // A level's record as the records screen shows it.
    struct TRecordInfo {
        bool present = false;
        double seconds = 0.0;
        int32_t collisions = 0;
        // Why a file that is there cannot be used; empty otherwise.
        std::string problem;
        // Still being read and proved in the background: ask again later.
        bool checking = false;
    };
    // Reads and proves the record on first use, unless it is being checked
    // in the background: then it says so at once.
    TRecordInfo Lookup(const std::string& levelPath, int32_t startId = -1);
    // Starts reading and proving, on a thread of its own, the records of
    // these levels (list paths and starts) not known yet, so that a screen
    // listing them stays usable meanwhile. A record proved before with the
    // same file and level bytes is trusted without playing it again.
    void CheckInBackground(const std::vector<std::pair<std::string, int32_t>>& levels);
    // The starts other than its default that a level has records from.
    std::vector<int32_t> OtherStarts(const std::string& levelPath) const;
    // The proved replay of a level's record; null when there is none.
    const TReplay* RecordReplay(const std::string& levelPath, int32_t startId = -1);

private:
    // Passes what the world reports on to the recorder while records are kept.
    class TKeptRecorder final : public IPlayRecorder {
    public:
        explicit TKeptRecorder(TRecordKeeper& keeper) : keeper_(keeper) {}
        void AttemptEnded() override { keeper_.recorder_.AttemptEnded(); }
        void AttemptStarted(const TAttemptState& state) override {
            if (Kept()) keeper_.recorder_.AttemptStarted(state);
        }
        void GameCalled(TGameCall call) override {
            if (Kept()) keeper_.recorder_.GameCalled(call);
        }
        void ClockRead(TClockCall call, int64_t value, bool ok) override {
            if (Kept()) keeper_.recorder_.ClockRead(call, value, ok);
        }
        void KeyboardRead(TReadResult result, const TKeyEvent* events, uint32_t count) override {
            if (Kept()) keeper_.recorder_.KeyboardRead(result, events, count);
        }
        void MouseRead(bool ok, const TMouseState& state, const std::vector<TMouseEvent>& events) override {
            if (Kept()) keeper_.recorder_.MouseRead(ok, state, events);
        }
        void AttemptFinished(const TRunResult& result) override {
            if (Kept()) keeper_.recorder_.AttemptFinished(result);
        }

    private:
        bool Kept() const { return keeper_.settings_.keep; }
        TRecordKeeper& keeper_;
    };

    // A record file and the level and start whose record it must be.
    struct TPlace {
        std::string file;
        std::string levelPath;
        int32_t startId = -1;
    };
    TPlace PlaceOf(const std::string& levelPath, int32_t startId) const { return {RecordFile(levelPath, startId), levelPath, startId}; }

    struct TEntry {
        bool usable = false;
        TReplay replay;
        std::string problem;
    };
    // Read and proved on first use: checked here, or waited for when the
    // background is checking it right now.
    TEntry& Entry(const TPlace& place);
    // What a record file holds, read and proved (or found proved before).
    TEntry Check(const TPlace& place);
    // A record's time as it is shown and ranked (RunTime).
    static double TimeOf(const TReplay& replay);
    // The background thread: checks the queued files one after another.
    void Work();
    void Tell(const std::string& notice);
    // Makes the raced run the ghost, shown, with its player's name.
    void ShowRaced();

    std::string folder_;
    TRecordSettings settings_;
    TReplayRecorder recorder_;
    TKeptRecorder keptRecorder_{*this};
    std::map<std::string, TEntry> entries_;
    TPlayRules rules_;
    TPlace current_;
    TGhost ghost_;
    bool ghostShown_ = true;
    // A run of another player raced instead of the record.
    struct TRaced {
        std::string file;  // the place's record file: which level and start
        TReplay replay;
        std::string name;
    };
    std::optional<TRaced> raced_;
    std::string ghostName_;
    // Where the ghost's name goes, found when the ghost is drawn.
    bool labelPlaced_ = false;
    int labelX_ = 0;
    int labelY_ = 0;
    TFinishNews latestFinish_;
    std::string notice_;
    TProofCache proofs_;

    // Shared with the background thread: entries_ (the thread adds entries
    // for the files it was given, nothing else), the queue and what is
    // pending (queued or being checked).
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable checked_;
    std::deque<TPlace> queue_;
    std::set<std::string> pending_;
    std::string inProgress_;
    bool stopping_ = false;
    std::thread worker_;
};
