// A board's store in one SQLite file, the embedded default: write-ahead
// logging, every commit synced to the disk before the answer, the schema
// made and brought up to date by the board itself (a version in the file),
// every query with bound parameters.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "board/board_store.h"

struct sqlite3;

class TSqliteBoardStore final : public IBoardStore {
public:
    // The schema this board writes; a file of a later one is not opened.
    static constexpr int kSchemaVersion = 1;

    TSqliteBoardStore();
    ~TSqliteBoardStore() override;
    TSqliteBoardStore(const TSqliteBoardStore&) = delete;
    TSqliteBoardStore& operator=(const TSqliteBoardStore&) = delete;

    // Opens the file (made when missing). False, with why, when it cannot be.
    bool Open(const std::string& path, std::string& problem);

    std::string AddPlayer(std::string_view name) override;
    std::optional<TBoardPlayer> PlayerOfToken(std::string_view token) override;
    bool RenamePlayer(int64_t playerId, std::string_view name) override;
    TKeptRun Keep(const TProvedRun& run) override;
    std::vector<TBoardRun> Top(const TSha256Digest& level, int64_t count) override;
    std::optional<TBoardRun> BestOf(int64_t playerId, const TSha256Digest& level) override;
    std::optional<std::string> Replay(int64_t runId) override;
    std::optional<TBoardPlayer> PlayerNamed(std::string_view name) override;
    int64_t RunCount(const TSha256Digest& level) override;
    bool ImportRuns(const std::vector<std::pair<std::string, TProvedRun>>& runs) override;

private:
    struct TCloser {
        void operator()(sqlite3* db) const;
    };
    bool Migrate(std::string& problem);
    // The rank of a stored run among its level's.
    int64_t RankOf(int64_t runId);
    std::optional<TBoardRun> RunWhere(const char* condition, int64_t first, const TSha256Digest* level);
    // Keep's work inside a transaction the caller holds.
    std::optional<TKeptRun> KeepInTransaction(const TProvedRun& run);

    std::unique_ptr<sqlite3, TCloser> db_;
    // One connection, used by one request at a time.
    std::mutex mutex_;
};
