// The game on the board of the world's times: with [Online] board set, a
// new record is sent as soon as it is kept (send_records=1) or when the
// player asks, and the rank the board gives it is told over the next level.
// The player joins the board under [Online] name the first time; the token
// is kept in the configuration folder (TBoardTokens). Everything goes
// through a TBoardClient, so the game plays on while the board thinks, is
// away or answers nonsense: a failure is told once and logged, nothing
// more. Without a board's address no connection is ever made.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/http_transport.h"
#include "online/board_client.h"
#include "online/board_tokens.h"
#include "online/sent_records.h"
#include "replay/replay_file.h"
#include "shell/settings.h"
#include "sim/world_observer.h"

class TRecordKeeper;
class TRunFeedback;

// A level's place on the board, from one of its starts, as the world screen
// shows it.
struct TBoardView {
    std::string levelPath;
    int32_t startId = -1;
    bool waiting = false;      // asked, not answered yet
    std::string problem;       // why there is no list
    std::vector<TBoardListedRun> top;
    std::optional<TBoardListedRun> mine;  // the player's run there, if any
};

class TBoardLink final : public IWorldObserver {
public:
    using TTransportMaker = std::function<std::unique_ptr<IHttpTransport>()>;

    // `tokensPath`, `sentPath`: the files of TBoardTokens and TSentRecords;
    // `transport` makes the network's end when a board is first named.
    TBoardLink(TRecordKeeper& records, TRunFeedback& feedback, std::string tokensPath, std::string sentPath,
               TTransportMaker transport);

    // Each new game reads [Online] again: a board named anew is used from then on.
    void Configure(const TOnlineSettings& settings);
    const TOnlineSettings& Settings() const { return settings_; }
    bool Active() const { return client_ != nullptr; }

    void GameStarted(const TGame& world) override;
    void LevelEntered(const TGame& world, const std::string& levelPath, int32_t startId) override;
    void RunFinished(const TGame& world, const TRunResult& result) override;
    void FrameUpdated(const TGame& world) override;

    // Sends the level's record (the Records screen's Send); `tellRank`: the
    // rank goes to the figures over the next level.
    void SendRecord(const std::string& levelPath, int32_t startId, bool tellRank = false);
    // The rank the board gave the level's record as it is now, if it was sent.
    std::optional<int64_t> SentRank(const std::string& levelPath, int32_t startId) const;
    // Asks the board where the sent ones of these records (a level and its
    // start, -1 for the level's own) stand now: a faster run of another
    // player moves them down. SentRank tells the new places as they come.
    void RefreshRanks(const std::vector<std::pair<std::string, int32_t>>& records);
    // Hands over the board's answers (the frame loop's once a frame).
    void Poll();
    // Requests whose answers Poll has not handed over yet.
    int Pending() const { return client_ ? client_->Pending() : 0; }
    // Asks for the ten best runs of the level from the start (-1: its own)
    // and the player's own (View() shows them as they come).
    void Look(const std::string& levelPath, int32_t startId);
    const TBoardView& View() const { return view_; }
    // Fetches a run listed on the world screen of the level from the start,
    // proves it here as any record file is proved (of this level's file,
    // from that start, under the game's rules, reaching an end zone), and
    // makes it the ghost of the next attempts at the level from there, with
    // its player's name. What became of it is told as a notice and in
    // RaceNews().
    void Race(const std::string& levelPath, int32_t startId, const TBoardListedRun& run);
    const std::string& RaceNews() const { return raceNews_; }
    // Counts the changes to the records' places (a record taken, a place
    // read anew), so that a screen knows when to read them again.
    int RankChanges() const { return rankChanges_; }

private:
    // The player's identity on the board, joining first when there is none.
    void WithIdentity(std::function<void(const TBoardIdentity&)> then);
    // A failure: told once until the board answers again, and logged.
    void Failed(const std::string& what, const std::string& problem);
    void Tell(const std::string& notice);

    TRecordKeeper& records_;
    TRunFeedback& feedback_;
    TBoardTokens tokens_;
    TSentRecords sent_;
    TTransportMaker transport_;
    TOnlineSettings settings_;
    std::unique_ptr<TBoardClient> client_;
    std::string levelPath_;
    int32_t startId_ = -1;
    bool failureTold_ = false;
    bool joining_ = false;
    TBoardView view_;
    int rankChanges_ = 0;
    // A fetched run being proved off the frame loop.
    struct TRaceProof {
        std::string levelPath;
        int32_t startId = -1;
        std::string player;
        TReplay replay;
        std::string problem;  // why it cannot be raced; empty when it can
    };
    std::future<TRaceProof> raceProof_;
    std::string raceNews_;
};
