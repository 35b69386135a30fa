// A board's store in one SQLite file, the embedded default: write-ahead
// logging, every commit synced to the disk before the answer, the schema
// made and brought up to date by the board itself (a version in the file),
// every query with bound parameters. Runs kept at the same moment share
// one commit (one sync to the disk); reads go on meanwhile on connections of
// their own.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/board_store.h"

struct sqlite3;

class TSqliteBoardStore final : public IBoardStore {
public:
    // The schema this board writes; a file of a later one is not opened.
    static constexpr int kSchemaVersion = 2;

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
    std::vector<TBoardRun> Top(const TBoardCourse& course, int64_t count) override;
    std::optional<TBoardRun> BestOf(int64_t playerId, const TBoardCourse& course) override;
    std::optional<std::string> Replay(int64_t runId) override;
    std::optional<TBoardPlayer> PlayerNamed(std::string_view name) override;
    int64_t RunCount(const TSha256Digest& level) override;
    std::vector<int32_t> StartsOf(const TSha256Digest& level) override;
    bool ImportRuns(const std::vector<std::pair<std::string, TProvedRun>>& runs) override;

private:
    struct TCloser {
        void operator()(sqlite3* db) const;
    };
    using TConnection = std::unique_ptr<sqlite3, TCloser>;
    class TReader;
    struct TPendingKeep;

    bool Migrate(std::string& problem);
    // One run's keeping inside the transaction the committer holds.
    std::optional<TKeptRun> KeepInTransaction(const TProvedRun& run);
    // Keeps every run waiting, in one transaction and one sync to the disk.
    void CommitPending(std::vector<TPendingKeep*>& batch);

    std::string path_;
    // The one connection that writes, used by one writer at a time.
    TConnection writer_;
    std::mutex writeMutex_;
    // Runs to keep wait here while another thread commits; the next
    // committer takes them all at once.
    std::mutex pendingMutex_;
    std::condition_variable kept_;
    std::vector<TPendingKeep*> pending_;
    bool committing_ = false;
    // Reading connections not in use: write-ahead logging lets them read
    // while the writer writes.
    std::mutex readersMutex_;
    std::vector<TConnection> readers_;
};
