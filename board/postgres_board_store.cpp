/*
 * Keeps players and their best runs in a PostgreSQL database through libpqxx. Each call borrows a
 * connection with TLease, does its work in one transaction and turns a database error into an
 * empty, false or zero answer, with the reason on stderr or, from Open, in `problem`. Open has to
 * come first: it gives the pool its connection string and brings the tables up to kSchemaVersion.
 * Keep and ImportRuns both store through StoreIfFaster, and a run's rank is worked out when asked
 * for, not stored.
 */
#include "board/postgres_board_store.h"

#include <pqxx/pqxx>

#include <cstdio>
#include <mutex>
#include <ctime>
#include <utility>

namespace {

// Runs of a level in their order, as in the embedded store.
constexpr const char* kRunColumns =
    "SELECT runs.id, players.name, runs.run_ticks, runs.collisions, runs.submitted_at FROM runs "
    "JOIN players ON players.id = runs.player_id ";
// kRankOf compares the same four columns in the same order; the two must change together, or a
// run's rank would differ from its place in the top list. The unique id comes last, so no two runs
// tie.
constexpr const char* kOrder = " ORDER BY runs.run_ticks, runs.collisions, runs.submitted_at, runs.id";
// One more than the number of runs on the same course that sort before this one. With (ticks,
// collisions) of (5000, 0), (5250, 0) and (5250, 1), two rows are smaller than the third, so its
// rank is 3.
constexpr const char* kRankOf =
    "SELECT COUNT(*) + 1 FROM runs AS other JOIN runs AS mine ON mine.id = $1 "
    "WHERE other.level = mine.level AND other.start_id = mine.start_id AND (other.run_ticks, other.collisions, other.submitted_at, other.id) < "
    "(mine.run_ticks, mine.collisions, mine.submitted_at, mine.id)";
// Only a faster (or as fast and cleaner) run replaces a player's best, as a
// new run (a new id), so that of two equal times the one reached first stays
// ahead. The player's row is locked first: two boards keeping runs of one
// player at once take turns.
constexpr const char* kLockPlayer = "SELECT id FROM players WHERE id = $1 FOR UPDATE";
// The pairs compare ticks first and collisions only when the ticks are equal. A kept (5250, 2) is
// removed for a new (5250, 1), but stays for another (5250, 2) or for (5300, 0).
constexpr const char* kRemoveSlower =
    "DELETE FROM runs WHERE player_id = $1 AND level = $2 AND start_id = $3 AND (run_ticks, collisions) > ($4, $5)";
// A row that kRemoveSlower left in place is at least as good, and it conflicts here on player,
// level and start: nothing is inserted and RETURNING gives no row, which is how callers learn that
// the run was no new best.
constexpr const char* kStoreRun =
    "INSERT INTO runs (player_id, level, start_id, run_ticks, collisions, replay, submitted_at) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (player_id, level, start_id) DO NOTHING RETURNING id";
// Any number both sides pick: the lock the boards take to migrate the schema.
constexpr int64_t kMigrationLock = 0x76616e746f;

// Reads the columns by position, so it depends on the order in kRunColumns. The rank is not among
// them and stays 0 until the caller sets it.
TBoardRun RunOf(const pqxx::row& row) {
    TBoardRun run;
    run.id = row[0].as<int64_t>();
    run.player = row[1].as<std::string>();
    run.runTicks = row[2].as<int64_t>();
    run.collisions = row[3].as<int32_t>();
    run.submittedAt = row[4].as<int64_t>();
    return run;
}

// The level columns hold the digest as hex text; every query on a level must go through this to
// match the stored rows.
std::string LevelKey(const TSha256Digest& level) { return TSha256::Hex(level); }

void Complain(const char* what, const std::exception& error) {
    std::fprintf(stderr, "vanto_board: PostgreSQL: %s: %s\n", what, error.what());
}

// The unique key on player, level and start allows one row at most. The rank is left at 0 for the
// caller to fill in.
std::optional<TBoardRun> BestIn(pqxx::transaction_base& work, int64_t playerId, const TBoardCourse& course) {
    const pqxx::result found = work.exec_params(
        std::string(kRunColumns) + "WHERE runs.player_id = $1 AND runs.level = $2 AND runs.start_id = $3", playerId,
        LevelKey(course.level), course.start);
    if (found.empty()) return std::nullopt;
    return RunOf(found[0]);
}

// The run's row when it is the player's new best; none when theirs was as good.
pqxx::result StoreIfFaster(pqxx::transaction_base& work, int64_t playerId, const TProvedRun& run) {
    const std::string level = LevelKey(run.level);
    work.exec_params(kLockPlayer, playerId);
    // The removal has to come before the insert, which would otherwise meet the player's old run
    // and do nothing. Both run under the player's row lock, held until the caller's transaction
    // ends.
    work.exec_params(kRemoveSlower, playerId, level, run.start, run.runTicks, run.collisions);
    return work.exec_params(kStoreRun, playerId, level, run.start, run.runTicks, run.collisions,
                            pqxx::binarystring(run.replay.data(), run.replay.size()), run.submittedAt);
}

// exec_params1 throws unless there is exactly one row, which a COUNT without grouping gives.
int64_t RankIn(pqxx::transaction_base& work, int64_t runId) {
    return work.exec_params1(kRankOf, runId)[0].as<int64_t>();
}

}  // namespace

// Holds only the connections not in use; one that is leased belongs to its TLease. There is no
// upper limit: the pool grows to as many as were in use at once.
struct TPostgresBoardStore::TPool {
    std::string connectionString;
    std::mutex mutex;
    std::vector<std::unique_ptr<pqxx::connection>> idle;
};

namespace {

// A connection taken from the pool for one call and given back after it,
// unless it broke.
class TLease {
public:
    // Takes the connection given back last, if there is one. A new one is opened after the mutex
    // is released, so that a slow connect does not hold up other threads; if it fails, the
    // exception goes to the calling method's handler.
    explicit TLease(TPostgresBoardStore::TPool& pool) : pool_(pool) {
        {
            const std::lock_guard<std::mutex> lock(pool.mutex);
            if (!pool.idle.empty()) {
                connection_ = std::move(pool.idle.back());
                pool.idle.pop_back();
            }
        }
        if (!connection_) connection_ = std::make_unique<pqxx::connection>(pool.connectionString);
    }
    // A connection found closed is destroyed with the lease instead of going back, so a later call
    // opens a new one in its place.
    ~TLease() {
        if (!connection_->is_open()) return;
        const std::lock_guard<std::mutex> lock(pool_.mutex);
        pool_.idle.push_back(std::move(connection_));
    }
    TLease(const TLease&) = delete;
    TLease& operator=(const TLease&) = delete;
    pqxx::connection& operator*() { return *connection_; }

private:
    TPostgresBoardStore::TPool& pool_;
    std::unique_ptr<pqxx::connection> connection_;
};

}  // namespace

TPostgresBoardStore::TPostgresBoardStore() : pool_(std::make_unique<TPool>()) {}
TPostgresBoardStore::~TPostgresBoardStore() = default;

bool TPostgresBoardStore::Open(const std::string& connection, std::string& problem) {
    // Written without the pool's mutex, so Open must finish before other threads use the store.
    pool_->connectionString = connection;
    try {
        TLease lease(*pool_);
        // Declared after the lease and so destroyed before it: a transaction left without commit
        // is rolled back while the connection is still this call's own. The other methods need the
        // same order.
        pqxx::work work(*lease);
        // Held until the transaction ends, so a second board starting at the same time waits here
        // and then reads the version the first one wrote.
        work.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
        work.exec("CREATE TABLE IF NOT EXISTS board_meta (key TEXT PRIMARY KEY, value BIGINT NOT NULL)");
        const pqxx::result read = work.exec("SELECT value FROM board_meta WHERE key = 'schema_version'");
        // A new database counts as version 0 and goes through both steps below; one at version 1
        // goes through the second only.
        const int64_t version = read.empty() ? 0 : read[0][0].as<int64_t>();
        if (version > kSchemaVersion) {
            // Returning without commit rolls back, so a database from a later board is left as it
            // was.
            problem = "the database was made by a later board (schema " + std::to_string(version) +
                      ", this board knows " + std::to_string(kSchemaVersion) + ")";
            return false;
        }
        // Each step brings the schema from one version to the next.
        if (version < 1) {
            work.exec(
                "CREATE TABLE players (id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL, "
                "token_hash TEXT NOT NULL UNIQUE, created_at BIGINT NOT NULL)");
            // Unique on the lowercase form: "Ann" and "ann" are the same name. Lookups must
            // compare lower(name) too, both to agree with this and to be able to use the index.
            work.exec("CREATE UNIQUE INDEX players_by_name ON players (lower(name))");
            work.exec(
                "CREATE TABLE runs (id BIGSERIAL PRIMARY KEY, player_id BIGINT NOT NULL REFERENCES players(id), "
                "level TEXT NOT NULL, run_ticks BIGINT NOT NULL, collisions INTEGER NOT NULL, replay BYTEA NOT NULL, "
                "submitted_at BIGINT NOT NULL, UNIQUE (player_id, level))");
            work.exec("CREATE INDEX runs_by_rank ON runs (level, run_ticks, collisions, submitted_at, id)");
        }
        if (version < 2) {
            // Each start of a level is a list of its own. The runs kept
            // before were all listed as of the level's own start, and stay so.
            work.exec("ALTER TABLE runs ADD COLUMN start_id INTEGER NOT NULL DEFAULT -1");
            // The default was needed only to fill the rows already there. Without it, an insert
            // that forgets the start fails instead of landing silently in the list of the level's
            // own start.
            work.exec("ALTER TABLE runs ALTER COLUMN start_id DROP DEFAULT");
            // This is the name PostgreSQL itself gives to the UNIQUE (player_id, level) of the
            // first step. Left in place, it would allow a player one run per level, whatever the
            // start.
            work.exec("ALTER TABLE runs DROP CONSTRAINT runs_player_id_level_key");
            work.exec("ALTER TABLE runs ADD UNIQUE (player_id, level, start_id)");
            work.exec("DROP INDEX runs_by_rank");
            // Level and start come first because queries fix them; the rest follows kOrder, so a
            // top list can be read straight from the index.
            work.exec("CREATE INDEX runs_by_rank ON runs (level, start_id, run_ticks, collisions, submitted_at, id)");
        }
        // Part of the same transaction as the steps, so the tables and the version that describes
        // them change together or not at all.
        work.exec_params(
            "INSERT INTO board_meta (key, value) VALUES ('schema_version', $1) "
            "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
            static_cast<int64_t>(kSchemaVersion));
        work.commit();
    } catch (const std::exception& error) {
        problem = error.what();
        while (!problem.empty() && (problem.back() == '\n' || problem.back() == ' ')) problem.pop_back();
        return false;
    }
    return true;
}

std::string TPostgresBoardStore::AddPlayer(std::string_view name) {
    if (!BoardNameProblem(name).empty()) return {};
    try {
        TLease lease(*pool_);
        pqxx::work work(*lease);
        const std::string token = NewBoardToken();
        // Only the token's hash is stored, so the token returned below cannot be read back later.
        // A taken name conflicts and gives no row, and the answer is then empty, as it is for a
        // name not allowed or a database error.
        const pqxx::result added = work.exec_params(
            "INSERT INTO players (name, token_hash, created_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING RETURNING id",
            std::string(name), BoardTokenHash(token), static_cast<int64_t>(std::time(nullptr)));
        work.commit();
        return added.empty() ? std::string() : token;
    } catch (const std::exception& error) {
        Complain("a new player", error);
        return {};
    }
}

std::optional<TBoardPlayer> TPostgresBoardStore::PlayerOfToken(std::string_view token) {
    try {
        TLease lease(*pool_);
        pqxx::read_transaction work(*lease);
        const pqxx::result found =
            work.exec_params("SELECT id, name FROM players WHERE token_hash = $1", BoardTokenHash(token));
        // No player and a failed query give the same answer; only the line on stderr tells them
        // apart.
        if (found.empty()) return std::nullopt;
        return TBoardPlayer{found[0][0].as<int64_t>(), found[0][1].as<std::string>()};
    } catch (const std::exception& error) {
        Complain("a player's token", error);
        return std::nullopt;
    }
}

bool TPostgresBoardStore::RenamePlayer(int64_t playerId, std::string_view name) {
    if (!BoardNameProblem(name).empty()) return false;
    try {
        TLease lease(*pool_);
        pqxx::work work(*lease);
        // The player's own row is left out of the check, so "ann" can become "Ann". No row comes
        // back when the name is another's or the id is unknown.
        const pqxx::result renamed = work.exec_params(
            "UPDATE players SET name = $1 WHERE id = $2 AND NOT EXISTS "
            "(SELECT 1 FROM players AS other WHERE lower(other.name) = lower($1) AND other.id <> $2) RETURNING id",
            std::string(name), playerId);
        work.commit();
        return renamed.size() == 1;
    } catch (const std::exception& error) {
        // A name taken at the same moment by another board breaks the unique index: taken.
        Complain("a new name", error);
        return false;
    }
}

TKeptRun TPostgresBoardStore::Keep(const TProvedRun& run) {
    try {
        TLease lease(*pool_);
        pqxx::work work(*lease);
        const pqxx::result stored = StoreIfFaster(work, run.playerId, run);
        std::optional<TBoardRun> best = BestIn(work, run.playerId, {run.level, run.start});
        if (!best) return {};
        // Counted after the store and in the same transaction, so the new run is already in its
        // place and the one it replaced is gone.
        best->rank = RankIn(work, best->id);
        work.commit();
        TKeptRun kept;
        // A slower or equal run stores no row: newBest is then false, and `best` is the earlier
        // run with its present rank.
        kept.newBest = !stored.empty();
        kept.best = *best;
        return kept;
    } catch (const std::exception& error) {
        Complain("a run", error);
        return {};
    }
}

std::vector<TBoardRun> TPostgresBoardStore::Top(const TBoardCourse& course, int64_t count) {
    std::vector<TBoardRun> runs;
    try {
        TLease lease(*pool_);
        pqxx::read_transaction work(*lease);
        const pqxx::result top = work.exec_params(
            std::string(kRunColumns) + "WHERE runs.level = $1 AND runs.start_id = $2" + kOrder + " LIMIT $3",
            LevelKey(course.level), course.start, count);
        // The list starts at the best run and kOrder has no ties, so the position is the rank: the
        // first row gets 1. An error part way clears the list, so half of one is never returned.
        for (const pqxx::row& row : top) {
            runs.push_back(RunOf(row));
            runs.back().rank = static_cast<int64_t>(runs.size());
        }
    } catch (const std::exception& error) {
        Complain("a top list", error);
        runs.clear();
    }
    return runs;
}

std::optional<TBoardRun> TPostgresBoardStore::BestOf(int64_t playerId, const TBoardCourse& course) {
    try {
        TLease lease(*pool_);
        pqxx::read_transaction work(*lease);
        std::optional<TBoardRun> best = BestIn(work, playerId, course);
        if (best) best->rank = RankIn(work, best->id);
        return best;
    } catch (const std::exception& error) {
        Complain("a player's best", error);
        return std::nullopt;
    }
}

std::optional<std::string> TPostgresBoardStore::Replay(int64_t runId) {
    try {
        TLease lease(*pool_);
        pqxx::read_transaction work(*lease);
        const pqxx::result found = work.exec_params("SELECT replay FROM runs WHERE id = $1", runId);
        if (found.empty()) return std::nullopt;
        // Built with the length from the database, so zero bytes in the replay are kept.
        return pqxx::binarystring(found[0][0]).str();
    } catch (const std::exception& error) {
        Complain("a replay", error);
        return std::nullopt;
    }
}

std::optional<TBoardPlayer> TPostgresBoardStore::PlayerNamed(std::string_view name) {
    try {
        TLease lease(*pool_);
        pqxx::read_transaction work(*lease);
        const pqxx::result found =
            work.exec_params("SELECT id, name FROM players WHERE lower(name) = lower($1)", std::string(name));
        if (found.empty()) return std::nullopt;
        return TBoardPlayer{found[0][0].as<int64_t>(), found[0][1].as<std::string>()};
    } catch (const std::exception& error) {
        Complain("a player's name", error);
        return std::nullopt;
    }
}

int64_t TPostgresBoardStore::RunCount(const TSha256Digest& level) {
    try {
        TLease lease(*pool_);
        pqxx::read_transaction work(*lease);
        // Counts over all starts, so it can be larger than any one top list of the level.
        return work.exec_params1("SELECT COUNT(*) FROM runs WHERE level = $1", LevelKey(level))[0].as<int64_t>();
    } catch (const std::exception& error) {
        Complain("a count of runs", error);
        return 0;
    }
}

std::vector<int32_t> TPostgresBoardStore::StartsOf(const TSha256Digest& level) {
    std::vector<int32_t> found;
    try {
        TLease lease(*pool_);
        pqxx::read_transaction work(*lease);
        // Ascending order puts -1, the level's own start, before START<n>.
        const pqxx::result starts = work.exec_params(
            "SELECT DISTINCT start_id FROM runs WHERE level = $1 ORDER BY start_id", LevelKey(level));
        for (const pqxx::row& row : starts) found.push_back(row[0].as<int32_t>());
    } catch (const std::exception& error) {
        Complain("the starts of a level", error);
        found.clear();
    }
    return found;
}

bool TPostgresBoardStore::ImportRuns(const std::vector<std::pair<std::string, TProvedRun>>& runs) {
    try {
        TLease lease(*pool_);
        pqxx::work work(*lease);
        for (const auto& [name, run] : runs) {
            // Leaving here rolls back the runs before this one too, as nothing is committed until
            // the loop is done.
            if (!BoardNameProblem(name).empty()) return false;
            // A random token no one holds: the player can be listed, not signed in as.
            work.exec_params(
                "INSERT INTO players (name, token_hash, created_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING", name,
                BoardTokenHash(NewBoardToken()), run.submittedAt);
            // Looked up separately because the insert gives nothing for a player who already
            // exists. The id found by name is used, and the playerId inside the run is ignored.
            const int64_t playerId =
                work.exec_params1("SELECT id FROM players WHERE lower(name) = lower($1)", name)[0].as<int64_t>();
            // The result is not needed: a run no better than the one already kept is passed over
            // and does not make the import fail.
            StoreIfFaster(work, playerId, run);
        }
        work.commit();
        return true;
    } catch (const std::exception& error) {
        Complain("imported runs", error);
        return false;
    }
}
