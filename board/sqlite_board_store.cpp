/*
 * Keeps players, and each player's best run per level and start, in SQLite, with writes and reads
 * on separate connections. Open comes first: it sets the path and the writer and runs Migrate.
 * After that, writes use writer_ under writeMutex_, and Keep gathers simultaneous callers into a
 * batch that one of them commits for the rest. Reads borrow a connection through TReader, which
 * falls back on the writer's for an in-memory store. Ranks are not stored but worked out from the
 * order when asked for.
 */
#include "board/sqlite_board_store.h"

#include <sqlite3.h>

#include <ctime>
#include <optional>
#include <vector>
#include <utility>

namespace {

// A prepared statement, finalised when it goes; parameters bound by number
// from 1, never spliced into the text.
class TStatement {
public:
    // A failed prepare leaves the statement null, and Step then answers SQLITE_ERROR, so callers
    // have one place to notice it.
    TStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~TStatement() { sqlite3_finalize(statement_); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    bool Ok() const { return statement_ != nullptr; }
    TStatement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    TStatement& Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT has SQLite copy the bytes at once, so a temporary, such as a token's
        // hash, may be gone before Step.
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    TStatement& BindBlob(int index, const void* bytes, size_t size) {
        sqlite3_bind_blob(statement_, index, bytes, static_cast<int>(size), SQLITE_TRANSIENT);
        return *this;
    }
    TStatement& Bind(int index, const TSha256Digest& digest) { return BindBlob(index, digest.data(), digest.size()); }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
    int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) const {
        // The text is fetched before its length, because sqlite3_column_bytes measures the form
        // the value was last converted to. A NULL column gives an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
    }
    std::string Blob(int column) const {
        // SQLite returns a null pointer for a blob of length zero, so that too becomes an empty
        // string.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

bool Execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A transaction that rolls back unless committed.
class TTransaction {
public:
    // IMMEDIATE takes the write lock at the start. A transaction that reads and then writes, as
    // keeping a run does, would otherwise ask for the lock halfway and could be refused there.
    explicit TTransaction(sqlite3* db) : db_(db), open_(Execute(db, "BEGIN IMMEDIATE")) {}
    ~TTransaction() {
        // This lets callers simply return on a failure: what they had changed is undone on the way
        // out.
        if (open_) Execute(db_, "ROLLBACK");
    }
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    bool Open() const { return open_; }
    bool Commit() {
        if (!open_) return false;
        open_ = false;
        return Execute(db_, "COMMIT");
    }

private:
    sqlite3* db_;
    bool open_;
};

// Runs of a level in their order: the fewest ticks, then the fewest
// collisions, then the earliest.
constexpr const char* kRunColumns =
    "SELECT runs.id, players.name, runs.run_ticks, runs.collisions, runs.submitted_at FROM runs "
    "JOIN players ON players.id = runs.player_id ";
// The id settles a tie in the other three columns, so no two runs share a place. RankOf compares
// the same four in the same sequence; change one and the other must follow, or Top and BestOf
// disagree on ranks.
constexpr const char* kOrder = " ORDER BY runs.run_ticks, runs.collisions, runs.submitted_at, runs.id";

TBoardRun RunOf(const TStatement& row) {
    // Columns are read by position, so this must match the list in kRunColumns. The rank is not
    // among them and is left to the caller.
    TBoardRun run;
    run.id = row.Int(0);
    run.player = row.Text(1);
    run.runTicks = row.Int(2);
    run.collisions = static_cast<int32_t>(row.Int(3));
    run.submittedAt = row.Int(4);
    return run;
}


// The run of `condition` (its parameters: ?1 a number, ?2 and ?3 a course).
std::optional<TBoardRun> RunWhere(sqlite3* db, const char* condition, int64_t first, const TBoardCourse* course) {
    const std::string sql = std::string(kRunColumns) + condition;
    TStatement find(db, sql.c_str());
    find.Bind(1, first);
    if (course) find.Bind(2, course->level).Bind(3, static_cast<int64_t>(course->start));
    // One row is enough: the table's UNIQUE (player_id, level, start_id) lets kPlayersBest match
    // at most one.
    if (find.Step() != SQLITE_ROW) return std::nullopt;
    return RunOf(find);
}

// One more than the runs of its course that come before it in the order.
int64_t RankOf(sqlite3* db, int64_t runId) {
    // Row values compare from left to right. Against a run of 900 ticks and 2 collisions, one of
    // 900 and 1 comes before it, and one of 905 and 0 does not; with just those three in the
    // course the rank is 1 + 1 = 2.
    TStatement rank(db,
                    "SELECT COUNT(*) + 1 FROM runs AS other JOIN runs AS mine ON mine.id = ?1 "
                    "WHERE other.level = mine.level AND other.start_id = mine.start_id AND (other.run_ticks, other.collisions, other.submitted_at, other.id) "
                    "< (mine.run_ticks, mine.collisions, mine.submitted_at, mine.id)");
    rank.Bind(1, runId);
    return rank.Step() == SQLITE_ROW ? rank.Int(0) : 0;
}

constexpr const char* kPlayersBest = "WHERE runs.player_id = ?1 AND runs.level = ?2 AND runs.start_id = ?3";

}  // namespace

void TSqliteBoardStore::TCloser::operator()(sqlite3* db) const { sqlite3_close(db); }

TSqliteBoardStore::TSqliteBoardStore() = default;
TSqliteBoardStore::~TSqliteBoardStore() = default;

bool TSqliteBoardStore::Open(const std::string& path, std::string& problem) {
    path_ = path;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually gives a handle even when opening fails, so it is owned before the result is
    // looked at. The message below has to be read before reset closes the handle.
    writer_.reset(db);
    if (opened != SQLITE_OK) {
        problem = path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        writer_.reset();
        return false;
    }
    // A lock held by another connection is retried for up to 5000 milliseconds before a call fails
    // as busy.
    sqlite3_busy_timeout(db, 5000);
    // Write-ahead logging, and a commit is on the disk before it returns.
    if (!Execute(db, "PRAGMA journal_mode=WAL") || !Execute(db, "PRAGMA synchronous=FULL") ||
        !Execute(db, "PRAGMA foreign_keys=ON")) {
        problem = path + ": " + sqlite3_errmsg(db);
        writer_.reset();
        return false;
    }
    if (!Migrate(problem)) {
        problem = path + ": " + problem;
        writer_.reset();
        return false;
    }
    return true;
}

bool TSqliteBoardStore::Migrate(std::string& problem) {
    sqlite3* db = writer_.get();
    // The version is read and raised inside one write transaction. Of two processes opening the
    // same file, the second waits here and then finds the schema already current. SQLite's schema
    // changes are transactional, so a failed step leaves the file as it was.
    TTransaction transaction(db);
    if (!transaction.Open()) {
        problem = sqlite3_errmsg(db);
        return false;
    }
    if (!Execute(db, "CREATE TABLE IF NOT EXISTS board_meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL)")) {
        problem = sqlite3_errmsg(db);
        return false;
    }
    // A new file has no version row, stays at 0 and goes through each step in turn; a file at 1
    // takes just the second.
    int64_t version = 0;
    {
        // The scope finalises this query before the steps run, since a SELECT still open on the
        // connection can make DROP TABLE fail as locked.
        TStatement read(db, "SELECT value FROM board_meta WHERE key = 'schema_version'");
        if (read.Step() == SQLITE_ROW) version = read.Int(0);
    }
    if (version > kSchemaVersion) {
        problem = "made by a later board (schema " + std::to_string(version) + ", this board knows " +
                  std::to_string(kSchemaVersion) + ")";
        return false;
    }
    // Each step brings the schema from one version to the next.
    if (version < 1) {
        // NOCASE on the name makes "Ann" and "ann" one player, for the UNIQUE check and for later
        // lookups by name alike; it folds ASCII letters only. The chain stops at the first
        // failure, so the error message read afterwards belongs to that statement.
        const bool made =
            Execute(db,
                    "CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, "
                    "token_hash TEXT NOT NULL UNIQUE, created_at INTEGER NOT NULL)") &&
            Execute(db,
                    "CREATE TABLE runs (id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL REFERENCES players(id), "
                    "level BLOB NOT NULL, run_ticks INTEGER NOT NULL, collisions INTEGER NOT NULL, "
                    "replay BLOB NOT NULL, submitted_at INTEGER NOT NULL, UNIQUE (player_id, level))") &&
            Execute(db, "CREATE INDEX runs_by_rank ON runs (level, run_ticks, collisions, submitted_at, id)");
        if (!made) {
            problem = sqlite3_errmsg(db);
            return false;
        }
    }
    // SQLite cannot alter a UNIQUE constraint in place, so the table is built anew, filled and
    // renamed. The ids are copied, so a run keeps the id it was known by. Dropping the old table
    // also drops its index, which frees the name runs_by_rank.
    if (version < 2) {
        // Each start of a level is a list of its own. The runs kept before
        // were all listed as of the level's own start, and stay so.
        const bool made =
            Execute(db,
                    "CREATE TABLE runs_by_start (id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL REFERENCES "
                    "players(id), level BLOB NOT NULL, start_id INTEGER NOT NULL, run_ticks INTEGER NOT NULL, "
                    "collisions INTEGER NOT NULL, replay BLOB NOT NULL, submitted_at INTEGER NOT NULL, "
                    "UNIQUE (player_id, level, start_id))") &&
            Execute(db,
                    "INSERT INTO runs_by_start (id, player_id, level, start_id, run_ticks, collisions, replay, "
                    "submitted_at) SELECT id, player_id, level, -1, run_ticks, collisions, replay, submitted_at FROM runs") &&
            Execute(db, "DROP TABLE runs") && Execute(db, "ALTER TABLE runs_by_start RENAME TO runs") &&
            Execute(db, "CREATE INDEX runs_by_rank ON runs (level, start_id, run_ticks, collisions, submitted_at, id)");
        if (!made) {
            problem = sqlite3_errmsg(db);
            return false;
        }
    }
    // Inserts the row in a new file and updates it in an older one. It commits together with the
    // steps, so the recorded version cannot run ahead of the tables.
    TStatement write(db, "INSERT INTO board_meta (key, value) VALUES ('schema_version', ?1) "
                         "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    write.Bind(1, static_cast<int64_t>(kSchemaVersion));
    if (write.Step() != SQLITE_DONE || !transaction.Commit()) {
        problem = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// A reading connection for one call, given back after it. An in-memory
// store has no second connection to the same data: it reads on the writer's.
class TSqliteBoardStore::TReader {
public:
    explicit TReader(TSqliteBoardStore& store) : store_(store) {
        // The writer's mutex is held for as long as the reader lives. A method that already holds
        // writeMutex_ must therefore not make a TReader: std::mutex cannot be locked twice by one
        // thread.
        if (store.path_ == ":memory:") {
            shared_ = std::unique_lock<std::mutex>(store.writeMutex_);
            db_ = store.writer_.get();
            return;
        }
        {
            // The lock covers just the list of free connections; opening a new one happens outside
            // it, so a slow open does not hold up other readers.
            const std::lock_guard<std::mutex> lock(store.readersMutex_);
            if (!store.readers_.empty()) {
                own_ = std::move(store.readers_.back());
                store.readers_.pop_back();
            }
        }
        // With none free a new one is opened, so the pool grows to the largest number of reads
        // that overlapped, and it does not shrink.
        if (!own_) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(store.path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            own_.reset(db);
            if (db) sqlite3_busy_timeout(db, 5000);
        }
        db_ = own_.get();
    }
    ~TReader() {
        // Nothing is owned in the in-memory case, where shared_ releases the writer's mutex by
        // itself. Callers declare their statements after the reader, so these are finalised before
        // the connection is handed on to another thread.
        if (!own_) return;
        const std::lock_guard<std::mutex> lock(store_.readersMutex_);
        store_.readers_.push_back(std::move(own_));
    }
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;
    sqlite3* Db() const { return db_; }

private:
    TSqliteBoardStore& store_;
    TConnection own_;
    std::unique_lock<std::mutex> shared_;
    sqlite3* db_ = nullptr;
};

// One caller's place in a batch. It lives on the stack of its Keep call, which is sound because
// Keep does not return before done is set. An empty kept means the run was not stored.
struct TSqliteBoardStore::TPendingKeep {
    const TProvedRun* run = nullptr;
    std::optional<TKeptRun> kept;
    bool done = false;
};

std::string TSqliteBoardStore::AddPlayer(std::string_view name) {
    if (!BoardNameProblem(name).empty()) return {};
    const std::lock_guard<std::mutex> lock(writeMutex_);
    // The table gets just the hash, so the token cannot be read back later; the caller has to pass
    // on what is returned here.
    const std::string token = NewBoardToken();
    TStatement insert(writer_.get(), "INSERT INTO players (name, token_hash, created_at) VALUES (?1, ?2, ?3)");
    insert.Bind(1, name).Bind(2, BoardTokenHash(token)).Bind(3, static_cast<int64_t>(std::time(nullptr)));
    // A name already taken breaks the UNIQUE rule and gives an empty string, the same answer as
    // for a name that is not allowed.
    return insert.Step() == SQLITE_DONE ? token : std::string();
}

std::optional<TBoardPlayer> TSqliteBoardStore::PlayerOfToken(std::string_view token) {
    const TReader reader(*this);
    TStatement find(reader.Db(), "SELECT id, name FROM players WHERE token_hash = ?1");
    find.Bind(1, BoardTokenHash(token));
    if (find.Step() != SQLITE_ROW) return std::nullopt;
    return TBoardPlayer{find.Int(0), find.Text(1)};
}

bool TSqliteBoardStore::RenamePlayer(int64_t playerId, std::string_view name) {
    if (!BoardNameProblem(name).empty()) return false;
    const std::lock_guard<std::mutex> lock(writeMutex_);
    TStatement rename(writer_.get(), "UPDATE players SET name = ?1 WHERE id = ?2");
    rename.Bind(1, name).Bind(2, playerId);
    // Updating an unknown id also ends in SQLITE_DONE, so the number of changed rows tells whether
    // the player exists. It is read under the lock, before another write on this connection can
    // replace it.
    return rename.Step() == SQLITE_DONE && sqlite3_changes(writer_.get()) == 1;
}

// The first caller to find no commit under way becomes the committer. While A commits, B and C
// queue up; once A is done, whichever wakes first, say B, commits both runs, and C finds its own
// done. Three runs thus cost two syncs.
TKeptRun TSqliteBoardStore::Keep(const TProvedRun& run) {
    TPendingKeep mine;
    mine.run = &run;
    std::unique_lock<std::mutex> lock(pendingMutex_);
    pending_.push_back(&mine);
    while (!mine.done) {
        if (committing_) {
            // The wake-up goes to all waiters, those just served and those who queued too late, so
            // each goes back to check its own done flag.
            kept_.wait(lock);
            continue;
        }
        // This thread commits everything waiting, its own run among it.
        committing_ = true;
        std::vector<TPendingKeep*> batch;
        batch.swap(pending_);
        // Released during the commit so that others can queue for the next batch; committing_
        // keeps a second committer out meanwhile.
        lock.unlock();
        CommitPending(batch);
        lock.lock();
        // Set under the lock, because a caller that sees done may return and destroy its entry.
        // The batch must not be touched once the lock is released.
        for (TPendingKeep* keep : batch) keep->done = true;
        committing_ = false;
        kept_.notify_all();
    }
    // A run that could not be stored gives a default TKeptRun.
    return mine.kept.value_or(TKeptRun{});
}

void TSqliteBoardStore::CommitPending(std::vector<TPendingKeep*>& batch) {
    const std::lock_guard<std::mutex> lock(writeMutex_);
    TTransaction transaction(writer_.get());
    // Each kept is still empty here, so every caller in the batch learns that its run was not
    // stored.
    if (!transaction.Open()) return;
    for (TPendingKeep* keep : batch) keep->kept = KeepInTransaction(*keep->run);
    if (!transaction.Commit()) {
        // These results describe rows that never reached the database, so they are withdrawn.
        for (TPendingKeep* keep : batch) keep->kept.reset();
        return;
    }
    for (TPendingKeep* keep : batch) {
        if (keep->kept) keep->kept->best.rank = RankOf(writer_.get(), keep->kept->best.id);
    }
}

// The caller must hold writeMutex_ and an open transaction. Runs handled earlier in that
// transaction are already visible here, so two from one player are weighed against each other in
// turn.
std::optional<TKeptRun> TSqliteBoardStore::KeepInTransaction(const TProvedRun& run) {
    sqlite3* db = writer_.get();
    const TBoardCourse course{run.level, run.start};
    std::optional<TBoardRun> best = RunWhere(db, kPlayersBest, run.playerId, &course);
    // With a best of 900 ticks and 2 collisions, 880 and 5 replaces it, 900 and 1 does too, but
    // 900 and 2 does not: an equal run leaves the earlier one and its date in place.
    const bool faster = !best || run.runTicks < best->runTicks ||
                        (run.runTicks == best->runTicks && run.collisions < best->collisions);
    if (faster) {
        // The new best is a new run (a new id), so that of two equal times
        // the one reached first stays ahead whatever came later.
        TStatement remove(db, "DELETE FROM runs WHERE player_id = ?1 AND level = ?2 AND start_id = ?3");
        remove.Bind(1, run.playerId).Bind(2, run.level).Bind(3, static_cast<int64_t>(run.start));
        TStatement store(db,
                         "INSERT INTO runs (player_id, level, start_id, run_ticks, collisions, replay, submitted_at) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        store.Bind(1, run.playerId).Bind(2, run.level).Bind(3, static_cast<int64_t>(run.start)).Bind(4, run.runTicks);
        store.Bind(5, static_cast<int64_t>(run.collisions)).BindBlob(6, run.replay.data(), run.replay.size());
        store.Bind(7, run.submittedAt);
        // The removal has to go first, as the UNIQUE rule would refuse the new row while the old
        // one stands.
        if (remove.Step() != SQLITE_DONE || store.Step() != SQLITE_DONE) return std::nullopt;
        // Read back for what the given run lacks: the id the database chose and the player's name.
        best = RunWhere(db, kPlayersBest, run.playerId, &course);
    }
    if (!best) return std::nullopt;
    TKeptRun kept;
    kept.newBest = faster;
    kept.best = *best;
    return kept;
}

std::vector<TBoardRun> TSqliteBoardStore::Top(const TBoardCourse& course, int64_t count) {
    const TReader reader(*this);
    const std::string sql = std::string(kRunColumns) + "WHERE runs.level = ?1 AND runs.start_id = ?2" + kOrder + " LIMIT ?3";
    TStatement top(reader.Db(), sql.c_str());
    // SQLite takes a negative LIMIT as no limit; a count of 0 gives an empty list.
    top.Bind(1, course.level).Bind(2, static_cast<int64_t>(course.start)).Bind(3, count);
    std::vector<TBoardRun> runs;
    while (top.Step() == SQLITE_ROW) {
        runs.push_back(RunOf(top));
        // The list starts at the first place and follows the full order, so the position is the
        // rank, with no need for RankOf.
        runs.back().rank = static_cast<int64_t>(runs.size());
    }
    return runs;
}

std::optional<TBoardRun> TSqliteBoardStore::BestOf(int64_t playerId, const TBoardCourse& course) {
    const TReader reader(*this);
    // One read transaction: the rank is of the run just read.
    Execute(reader.Db(), "BEGIN");
    std::optional<TBoardRun> best = RunWhere(reader.Db(), kPlayersBest, playerId, &course);
    if (best) best->rank = RankOf(reader.Db(), best->id);
    // Ends the snapshot before the connection goes back to the pool; left open, it would show the
    // next caller old data.
    Execute(reader.Db(), "COMMIT");
    return best;
}

std::optional<std::string> TSqliteBoardStore::Replay(int64_t runId) {
    const TReader reader(*this);
    // A better run deletes the row it replaces, replay included, so an id from an older list may
    // find nothing.
    TStatement read(reader.Db(), "SELECT replay FROM runs WHERE id = ?1");
    read.Bind(1, runId);
    if (read.Step() != SQLITE_ROW) return std::nullopt;
    return read.Blob(0);
}

std::optional<TBoardPlayer> TSqliteBoardStore::PlayerNamed(std::string_view name) {
    const TReader reader(*this);
    // The comparison follows the column's NOCASE, and the name returned is in its stored spelling.
    TStatement find(reader.Db(), "SELECT id, name FROM players WHERE name = ?1");
    find.Bind(1, name);
    if (find.Step() != SQLITE_ROW) return std::nullopt;
    return TBoardPlayer{find.Int(0), find.Text(1)};
}

int64_t TSqliteBoardStore::RunCount(const TSha256Digest& level) {
    const TReader reader(*this);
    // Counts across the level's starts, so a player with a best from two of them counts twice.
    TStatement count(reader.Db(), "SELECT COUNT(*) FROM runs WHERE level = ?1");
    count.Bind(1, level);
    return count.Step() == SQLITE_ROW ? count.Int(0) : 0;
}

std::vector<int32_t> TSqliteBoardStore::StartsOf(const TSha256Digest& level) {
    const TReader reader(*this);
    // Lists just the starts that have a run. The -1 that migration gave to older runs sorts ahead
    // of starts from 0 up.
    TStatement starts(reader.Db(), "SELECT DISTINCT start_id FROM runs WHERE level = ?1 ORDER BY start_id");
    starts.Bind(1, level);
    std::vector<int32_t> found;
    while (starts.Step() == SQLITE_ROW) found.push_back(static_cast<int32_t>(starts.Int(0)));
    return found;
}

bool TSqliteBoardStore::ImportRuns(const std::vector<std::pair<std::string, TProvedRun>>& runs) {
    const std::lock_guard<std::mutex> lock(writeMutex_);
    sqlite3* db = writer_.get();
    TTransaction transaction(db);
    // One transaction spans the whole list, so a single bad name or failed statement leaves none
    // of it behind.
    if (!transaction.Open()) return false;
    for (const auto& [name, given] : runs) {
        if (!BoardNameProblem(name).empty()) return false;
        // Copied because the player's id must be this database's own; whatever id the given run
        // carries is overwritten.
        TProvedRun run = given;
        {
            // A random token no one holds: the player can be listed, not signed in as.
            TStatement add(db, "INSERT INTO players (name, token_hash, created_at) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT DO NOTHING");
            add.Bind(1, name).Bind(2, BoardTokenHash(NewBoardToken())).Bind(3, run.submittedAt);
            if (add.Step() != SQLITE_DONE) return false;
            TStatement find(db, "SELECT id FROM players WHERE name = ?1");
            find.Bind(1, name);
            // The lookup serves both cases: a conflict on the name still ends in SQLITE_DONE, and
            // an existing player keeps the token they had.
            if (find.Step() != SQLITE_ROW) return false;
            run.playerId = find.Int(0);
        }
        // A run no better than the player's best is no failure, so importing the same list twice
        // succeeds and changes nothing the second time.
        if (!KeepInTransaction(run)) return false;
    }
    return transaction.Commit();
}
