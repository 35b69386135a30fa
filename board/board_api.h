// The board's API and pages as answers to requests, apart from any network:
// the server hands each request's parts to one of these and sends back what
// it answers (the fuzzer and the tests call them directly). JSON in and out;
// the pages are HTML. BOARD_API.md describes every request.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "board/board_store.h"
#include "board/proof_workers.h"
#include "board/served_levels.h"
#include "board/submission.h"
#include "replay/play_rules.h"

struct TBoardAnswer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

class TBoardApi {
public:
    // The most runs one top list gives.
    static constexpr int64_t kLongestTop = 100;
    static constexpr int64_t kDefaultTop = 10;

    // Runs are proved on `proofsAtOnce` threads of their own (0: one per
    // core) at a lower priority; other submissions wait their turn, and
    // reads are served meanwhile.
    TBoardApi(IBoardStore& store, const TServedLevels& levels, TPlayRules rules, TSubmissionLimits limits = {},
              int proofsAtOnce = 0);

    TBoardAnswer Levels();
    // A new player from {"name": ...}: the token, shown this once.
    TBoardAnswer Register(std::string_view body);
    TBoardAnswer Me(std::string_view token);
    TBoardAnswer Rename(std::string_view token, std::string_view body);
    // A replay file's bytes, proved before anything is kept.
    TBoardAnswer Submit(std::string_view token, std::string_view replay);
    // `count` and `start` as the query gave them (empty: the default, and
    // the level's own start; "2" for START2).
    TBoardAnswer Top(std::string_view level, std::string_view count, std::string_view start = {});
    TBoardAnswer Rank(std::string_view level, std::string_view player, std::string_view start = {});
    TBoardAnswer ReplayOf(std::string_view runId);

    TBoardAnswer IndexPage();
    TBoardAnswer LevelPage(std::string_view level, std::string_view start = {});

    // An answer with {"error": why}.
    static TBoardAnswer Error(int status, std::string_view why);

    const TSubmissionLimits& Limits() const { return limits_; }

private:
    // The served level a request names by its digest (64 hex digits).
    const TServedLevel* LevelNamed(std::string_view level) const;
    TSubmissionVerdict Prove(std::string_view replay);
    // The player a submission's token names. A token's player never
    // changes (players are never removed), so what a store answered once is
    // remembered: a bounded number of tokens, by their hash.
    std::optional<int64_t> SubmitterOf(std::string_view token);

    IBoardStore& store_;
    const TServedLevels& levels_;
    TPlayRules rules_;
    TSubmissionLimits limits_;
    TProofWorkers proofs_;
    std::mutex submittersMutex_;
    std::unordered_map<std::string, int64_t> submitters_;
};

// A run's time as the game shows it ("0:05.250") and a date as ISO 8601 UTC.
std::string BoardRunTime(int64_t runTicks);
std::string BoardDate(int64_t secondsSince1970);
