// What a board keeps: its players (a name and the SHA-256 of the secret
// token it gave them; never the token itself) and each player's best run of
// each level and start, with the proof's figures and the replay's bytes. An interface,
// so that one board runs on its embedded file or on a database server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/board_name.h"
#include "shell/sha256.h"

struct TBoardPlayer {
    int64_t id = 0;
    std::string name;
};

// A level as played from one of its starts: each is a list of its own, so
// that a run from START2 is never ranked with runs from the level's own start.
struct TBoardCourse {
    TSha256Digest level{};
    int32_t start = -1;  // n for START<n>; -1: the level's own start
};

// A listed run: the best of its player on its course.
struct TBoardRun {
    int64_t id = 0;
    std::string player;
    int64_t runTicks = 0;
    int32_t collisions = 0;
    int64_t submittedAt = 0;  // seconds since 1970, UTC
    int64_t rank = 0;         // from 1
};

// A proved run to keep.
struct TProvedRun {
    int64_t playerId = 0;
    TSha256Digest level{};
    int64_t runTicks = 0;
    int32_t collisions = 0;
    std::string replay;  // the file's bytes, as submitted
    int64_t submittedAt = 0;
    int32_t start = -1;  // as in TBoardCourse
};

struct TKeptRun {
    // The player's best on the course now: the run just given, or an earlier,
    // faster one (a slower run is not stored).
    bool newBest = false;
    TBoardRun best;
};

class IBoardStore {
public:
    virtual ~IBoardStore() = default;

    // A new player with a name no one has (BoardNameProblem says which names
    // are allowed); the token that is theirs, shown once. Empty when the name
    // is taken.
    virtual std::string AddPlayer(std::string_view name) = 0;
    virtual std::optional<TBoardPlayer> PlayerOfToken(std::string_view token) = 0;
    // False when the new name is taken.
    virtual bool RenamePlayer(int64_t playerId, std::string_view name) = 0;

    // Committed before it returns: a run said to be kept is never lost.
    virtual TKeptRun Keep(const TProvedRun& run) = 0;
    virtual std::vector<TBoardRun> Top(const TBoardCourse& course, int64_t count) = 0;
    virtual std::optional<TBoardRun> BestOf(int64_t playerId, const TBoardCourse& course) = 0;
    // The replay of a listed run; none for a run the board does not list.
    virtual std::optional<std::string> Replay(int64_t runId) = 0;
    virtual std::optional<TBoardPlayer> PlayerNamed(std::string_view name) = 0;
    // How many runs of the level are listed, from any of its starts.
    virtual int64_t RunCount(const TSha256Digest& level) = 0;
    // The starts of the level that have runs listed, in order (-1, its own, first).
    virtual std::vector<int32_t> StartsOf(const TSha256Digest& level) = 0;

    // Runs proved elsewhere (a board moved from one store to another, a
    // benchmark's filler), each with its player's name, kept in one
    // transaction: a player not yet known is made without a usable token.
    // False, and nothing kept, when any of them cannot be.
    virtual bool ImportRuns(const std::vector<std::pair<std::string, TProvedRun>>& runs) = 0;
};

// A new secret token (32 random bytes, as hex) and what a board keeps of it.
std::string NewBoardToken();
std::string BoardTokenHash(std::string_view token);
