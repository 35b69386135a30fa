// A board's store on a PostgreSQL server, for a board at scale: several
// board processes on one database serve one board, since everything they
// share is in it. The schema is made and brought up to date by whichever
// board starts first (the others wait on a lock), with its version in the
// database; every query has bound parameters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/board_store.h"

class TPostgresBoardStore final : public IBoardStore {
public:
    static constexpr int kSchemaVersion = 2;

    TPostgresBoardStore();
    ~TPostgresBoardStore() override;
    TPostgresBoardStore(const TPostgresBoardStore&) = delete;
    TPostgresBoardStore& operator=(const TPostgresBoardStore&) = delete;

    // Connects with a libpq connection string ("host=... dbname=..."; a
    // password belongs in ~/.pgpass or PGPASSFILE, not here) and brings the
    // schema up to date. False, with why (never the string itself), when it
    // cannot.
    bool Open(const std::string& connection, std::string& problem);

    std::string AddPlayer(std::string_view name) override;
    std::optional<TBoardPlayer> PlayerOfToken(std::string_view token) override;
    bool RenamePlayer(int64_t playerId, std::string_view name) override;
    TKeptRun Keep(const TProvedRun& run) override;
    std::vector<TBoardRun> Top(const TBoardCourse& course, int64_t count) override;
    std::optional<TBoardRun> BestOf(int64_t playerId, const TBoardCourse& course) override;
    std::optional<std::string> Replay(int64_t runId) override;
    std::optional<TBoardPlayer> PlayerNamed(std::string_view name) override;
    int64_t RunCount(const TSha256Digest& level) override;
    std::vector<int32_t> StartsOf(const TSha256Digest& level) override;
    bool ImportRuns(const std::vector<std::pair<std::string, TProvedRun>>& runs) override;

    // The connections not in use, each made when none was free.
    struct TPool;

private:
    std::unique_ptr<TPool> pool_;
};
