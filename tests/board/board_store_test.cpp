// The board's stores, the embedded file and a PostgreSQL database alike:
// players known by the hash of their token alone, names unique and bounded,
// one best run per player, level and start in rank order, all kept across a
// restart, a store of the first schema brought up to date, and a store of a
// later schema left alone.
#include "board/postgres_board_store.h"
#include "board/sqlite_board_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch_database.h"
#include "tests/support/temp_dir.h"

namespace {

// The parameter: true for PostgreSQL.
struct TStoreFixture : ::testing::TestWithParam<bool> {
    // GTEST_SKIP and a failed ASSERT both return from SetUp at once and keep the test body from
    // running, so no test meets a null store. The two digests start as zeros and differ in their
    // first byte alone, which is enough to make them two levels.
    void SetUp() override {
        if (GetParam() && !database.Available()) GTEST_SKIP() << "no PostgreSQL cluster (VANTO_TEST_POSTGRES)";
        std::string problem;
        store = Open(problem);
        ASSERT_TRUE(store) << problem;
        level[0] = 1;
        otherLevel[0] = 2;
    }
    // Another store on the same file or database.
    std::unique_ptr<IBoardStore> Open(std::string& problem) const {
        // Gives back null with the reason in problem when the store cannot be opened. It may be
        // called while the fixture's own store is still open; the restart test does so to read the
        // same data through a second store.
        if (GetParam()) {
            auto postgres = std::make_unique<TPostgresBoardStore>();
            if (!postgres->Open(database.Connection(), problem)) return nullptr;
            return postgres;
        }
        auto sqlite = std::make_unique<TSqliteBoardStore>();
        if (!sqlite->Open(path, problem)) return nullptr;
        return sqlite;
    }
    // AddPlayer gives back only the token, so the id is looked up through it. An unknown token
    // gives 0 after the failed expectation, and the test goes on.
    int64_t Player(const std::string& name) {
        const std::string token = store->AddPlayer(name);
        EXPECT_FALSE(token.empty()) << name;
        const std::optional<TBoardPlayer> player = store->PlayerOfToken(token);
        return player ? player->id : 0;
    }
    // The replay's text is made from the ticks, so a test can tell whose replay was stored: 900
    // ticks give "replay of 900". A start of -1 is the level's own start, and at is the time of
    // submission, which decides between equal runs.
    TKeptRun Keep(int64_t player, int64_t ticks, int32_t collisions, const TSha256Digest& on, int64_t at = 1000,
                  int32_t start = -1) {
        return store->Keep({player, on, ticks, collisions, "replay of " + std::to_string(ticks), at, start});
    }

    TTempDir dir;
    // Members are initialised in the order they are declared, so dir must stay above path, which
    // is made from it.
    std::string path = dir.File("board.sqlite");
    TScratchDatabase database;
    // Declared after dir and database, and so destroyed before them: the store lets go of its file
    // or connection while both still exist.
    std::unique_ptr<IBoardStore> store;
    TSha256Digest level{};
    TSha256Digest otherLevel{};
};

// Gives each instance a readable ending in reports and filters, "/SQLite" or "/PostgreSQL" in
// place of "/0" and "/1".
std::string StorageName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "PostgreSQL" : "SQLite"; }

}  // namespace

TEST_P(TStoreFixture, APlayerIsANameAndATokenOfWhichOnlyTheHashIsKept) {
    const std::string token = store->AddPlayer("Ada");
    ASSERT_EQ(token.size(), 64u);
    EXPECT_NE(store->AddPlayer("Grace"), token);
    const std::optional<TBoardPlayer> ada = store->PlayerOfToken(token);
    ASSERT_TRUE(ada);
    EXPECT_EQ(ada->name, "Ada");
    EXPECT_FALSE(store->PlayerOfToken(std::string(64, '0')));
    EXPECT_FALSE(store->PlayerOfToken(""));
    // Neither the file nor its log holds the token itself.
    if (!GetParam()) {
        // The write-ahead log is searched as well, because SQLite may hold fresh rows there alone
        // until a checkpoint moves them into the main file.
        for (const char* file : {"board.sqlite", "board.sqlite-wal"}) {
            EXPECT_EQ(TTempDir::ReadFile(dir.File(file)).find(token), std::string::npos) << file;
        }
    } else {
        // The server's files are out of the test's reach, so the table is asked instead: the token
        // as handed out matches no row, and its hash matches exactly one.
        pqxx::connection connection(database.Connection());
        pqxx::read_transaction work(connection);
        EXPECT_EQ(work.exec_params1("SELECT COUNT(*) FROM players WHERE token_hash = $1", token)[0].as<int>(), 0);
        EXPECT_EQ(work.exec_params1("SELECT COUNT(*) FROM players WHERE token_hash = $1", BoardTokenHash(token))[0].as<int>(), 1);
    }
}

TEST_P(TStoreFixture, NamesAreBoundedPrintableAndUniqueWhateverTheirCase) {
    struct TCase {
        std::string name;
        bool allowed;
    };
    // All cases run against one store, so each allowed name stays taken; the checks after the loop
    // count on "a" and "<b>bold</b>" being there. The length bound is tried on both sides, 24
    // characters allowed and 25 not, and a letter outside ASCII is refused.
    for (const TCase& c : {TCase{"a", true}, TCase{std::string(24, 'x'), true}, TCase{std::string(25, 'x'), false},
                           TCase{"", false}, TCase{" lead", false}, TCase{"trail ", false},
                           TCase{"tab\there", false}, TCase{"caf\xc3\xa9", false},
                           TCase{"Robert'); DROP TABLE runs;--", false},  // 28 characters
                           TCase{"x'); DROP TABLE runs;--", true}, TCase{"<b>bold</b>", true}}) {
        SCOPED_TRACE(c.name);
        // The rule and the store must agree on every name: BoardNameProblem is empty just when the
        // name is allowed, and AddPlayer's token is empty just when it is not.
        EXPECT_EQ(BoardNameProblem(c.name).empty(), c.allowed) << BoardNameProblem(c.name);
        EXPECT_EQ(!store->AddPlayer(c.name).empty(), c.allowed);
    }
    EXPECT_TRUE(store->AddPlayer("A").empty()) << "\"a\" is taken";
    const std::optional<TBoardPlayer> markup = store->PlayerOfToken(store->AddPlayer("Other"));
    ASSERT_TRUE(markup);
    // Renaming keeps the same rules as adding: this name differs from a taken one only in case,
    // and the next is empty.
    EXPECT_FALSE(store->RenamePlayer(markup->id, "<B>BOLD</B>"));
    EXPECT_FALSE(store->RenamePlayer(markup->id, ""));
    EXPECT_TRUE(store->RenamePlayer(markup->id, "Renamed"));
    // The SQL-like name is a name like any other, and the tables are there.
    const int64_t bobby = Player("y'); DROP TABLE runs;--");
    ASSERT_TRUE(Keep(bobby, 500, 0, level).newBest);
    // Reading the run back shows that the runs table outlived the name, and the next line that the
    // name came through unchanged.
    ASSERT_EQ(store->Top({level}, 10).size(), 1u);
    EXPECT_EQ(store->Top({level}, 10)[0].player, "y'); DROP TABLE runs;--");
}

TEST_P(TStoreFixture, EachPlayersBestRunIsListedInRankOrder) {
    const int64_t ada = Player("Ada"), grace = Player("Grace"), alan = Player("Alan");
    TKeptRun kept = Keep(ada, 900, 1, level);
    EXPECT_TRUE(kept.newBest);
    EXPECT_EQ(kept.best.rank, 1);
    kept = Keep(ada, 950, 0, level);  // slower: not kept, the best stands
    EXPECT_FALSE(kept.newBest);
    EXPECT_EQ(kept.best.runTicks, 900);
    kept = Keep(ada, 900, 0, level);  // as fast, fewer collisions: better
    EXPECT_TRUE(kept.newBest);
    EXPECT_EQ(kept.best.collisions, 0);
    // Time counts before collisions: Grace's 800 ticks with 2 collisions go ahead of Ada's 900
    // with none. Alan then equals Ada in both, but his run came at 2000 and hers at 1000, so he is
    // third.
    EXPECT_EQ(Keep(grace, 800, 2, level).best.rank, 1);
    EXPECT_EQ(Keep(alan, 900, 0, level, 2000).best.rank, 3);  // a tie goes to the earlier run
    // Far faster than anything above, but on the other level, so it must not show in the first
    // level's list or change its ranks.
    Keep(alan, 100, 0, otherLevel);

    const std::vector<TBoardRun> top = store->Top({level}, 10);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].player, "Grace");
    EXPECT_EQ(top[1].player, "Ada");
    EXPECT_EQ(top[2].player, "Alan");
    for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].rank, static_cast<int64_t>(i + 1));
    // The second argument bounds the length of the list: three runs are there and two come back.
    EXPECT_EQ(store->Top({level}, 2).size(), 2u);
    EXPECT_EQ(store->BestOf(ada, {level})->rank, 2);
    // Grace has a run on the first level only, so the other level has no best of hers to give.
    EXPECT_FALSE(store->BestOf(grace, {otherLevel}));
    // Ada's entry still has the replay of a 900 tick run; the slower run of 950 left nothing of
    // itself behind.
    EXPECT_EQ(store->Replay(top[1].id), "replay of 900");
    EXPECT_FALSE(store->Replay(12345));
}

TEST_P(TStoreFixture, EachStartOfALevelIsAListOfItsOwn) {
    const int64_t ada = Player("Ada"), grace = Player("Grace");
    Keep(ada, 900, 0, level);
    Keep(grace, 800, 0, level);
    // Ada from START2, much faster: first there, and her run from the
    // level's own start stays second on its list.
    const TKeptRun kept = Keep(ada, 300, 0, level, 1000, 2);
    EXPECT_TRUE(kept.newBest);
    EXPECT_EQ(kept.best.rank, 1);
    // A list asked for without a start is that of start -1. Ada's 300 ticks from start 2 do not
    // count there, so her 900 stays second to Grace's 800.
    EXPECT_EQ(store->Top({level}, 10).size(), 2u);
    EXPECT_EQ(store->BestOf(ada, {level})->runTicks, 900);
    EXPECT_EQ(store->BestOf(ada, {level})->rank, 2);
    ASSERT_EQ(store->Top({level, 2}, 10).size(), 1u);
    EXPECT_EQ(store->Top({level, 2}, 10)[0].runTicks, 300);
    EXPECT_FALSE(store->BestOf(grace, {level, 2}));
    // Measured against her 300 from the same start, not against the 900 from the level's own,
    // which 400 would have beaten.
    EXPECT_FALSE(Keep(ada, 400, 0, level, 1000, 2).newBest);
    // The starts come in ascending order, the level's own first, and each once however many runs
    // it has.
    EXPECT_EQ(store->StartsOf(level), (std::vector<int32_t>{-1, 2}));
    EXPECT_TRUE(store->StartsOf(otherLevel).empty());
    // The count runs over all starts of the level: Ada's 900 and 300 and Grace's 800 make three,
    // and the refused 400 adds nothing.
    EXPECT_EQ(store->RunCount(level), 3);
}

TEST_P(TStoreFixture, AStoreOfTheFirstSchemaIsBroughtUpToDate) {
    // A store as the first board made it, with a player and a run: its run
    // is listed as of the level's own start, and a run from another start
    // of the level is kept beside it.
    store.reset();
    // PostgreSQL's tables hold the level as this hex text, while SQLite's hold the bytes
    // themselves, written below as an X'...' literal.
    const std::string hex = TSha256::Hex(level);
    if (GetParam()) {
        pqxx::connection connection(database.Connection());
        pqxx::work work(connection);
        // SetUp's store has already made tables here, so they go first. The runs table is dropped
        // before players because it refers to it.
        work.exec("DROP TABLE IF EXISTS runs; DROP TABLE IF EXISTS players; DROP TABLE IF EXISTS board_meta");
        work.exec("CREATE TABLE board_meta (key TEXT PRIMARY KEY, value BIGINT NOT NULL)");
        work.exec("INSERT INTO board_meta VALUES ('schema_version', 1)");
        work.exec("CREATE TABLE players (id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL, "
                  "token_hash TEXT NOT NULL UNIQUE, created_at BIGINT NOT NULL)");
        work.exec("CREATE UNIQUE INDEX players_by_name ON players (lower(name))");
        // This schema allows one run per player and level. A run by Ada from another start would
        // break that rule, so the upgrade has to widen it before the checks below can pass.
        work.exec("CREATE TABLE runs (id BIGSERIAL PRIMARY KEY, player_id BIGINT NOT NULL REFERENCES players(id), "
                  "level TEXT NOT NULL, run_ticks BIGINT NOT NULL, collisions INTEGER NOT NULL, replay BYTEA NOT NULL, "
                  "submitted_at BIGINT NOT NULL, UNIQUE (player_id, level))");
        work.exec("CREATE INDEX runs_by_rank ON runs (level, run_ticks, collisions, submitted_at, id)");
        work.exec("INSERT INTO players (name, token_hash, created_at) VALUES ('Ada', 'x', 1)");
        // Selecting from players takes whatever id the sequence gave Ada, and with one player in
        // the table it makes exactly one run.
        work.exec("INSERT INTO runs (player_id, level, run_ticks, collisions, replay, submitted_at) SELECT id, '" + hex +
                  "', 700, 1, 'old run', 5 FROM players");
        // Without the commit the transaction is rolled back when work is destroyed, and the old
        // schema would never be there to open.
        work.commit();
    } else {
        // The log and shared memory files go with the main file, since SQLite must not meet a log
        // that belongs to a database no longer there. Removing a file that does not exist is no
        // error here.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The same first schema in SQLite's terms. The run can name player 1 outright, because the
        // first row of an empty table with an integer primary key gets that number.
        const std::string sql =
            "CREATE TABLE board_meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
            "INSERT INTO board_meta VALUES ('schema_version', 1);"
            "CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, "
            "token_hash TEXT NOT NULL UNIQUE, created_at INTEGER NOT NULL);"
            "CREATE TABLE runs (id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL REFERENCES players(id), "
            "level BLOB NOT NULL, run_ticks INTEGER NOT NULL, collisions INTEGER NOT NULL, "
            "replay BLOB NOT NULL, submitted_at INTEGER NOT NULL, UNIQUE (player_id, level));"
            "CREATE INDEX runs_by_rank ON runs (level, run_ticks, collisions, submitted_at, id);"
            "INSERT INTO players (name, token_hash, created_at) VALUES ('Ada', 'x', 1);"
            "INSERT INTO runs (player_id, level, run_ticks, collisions, replay, submitted_at) "
            "VALUES (1, X'" + hex + "', 700, 1, 'old run', 5);";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    std::string problem;
    store = Open(problem);
    ASSERT_TRUE(store) << problem;
    const std::vector<TBoardRun> top = store->Top({level}, 10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].player, "Ada");
    EXPECT_EQ(top[0].runTicks, 700);
    EXPECT_EQ(store->Replay(top[0].id), "old run");
    const int64_t ada = store->PlayerNamed("Ada")->id;
    EXPECT_TRUE(Keep(ada, 300, 0, level, 1000, 2).newBest);
    // Ada's 600 is compared with the 700 carried over from the old schema and beats it. The 300
    // just kept from start 2 does not stand in its way.
    EXPECT_TRUE(Keep(ada, 600, 0, level).newBest);
    EXPECT_EQ(store->Top({level}, 10)[0].runTicks, 600);
    EXPECT_EQ(store->Top({level, 2}, 10)[0].runTicks, 300);
    // Opened again, it is as it was.
    store = Open(problem);
    ASSERT_TRUE(store) << problem;
    EXPECT_EQ(store->StartsOf(level), (std::vector<int32_t>{-1, 2}));
}

TEST_P(TStoreFixture, EverythingKeptIsThereAfterARestartAndALaterSchemaIsLeftAlone) {
    const int64_t ada = Player("Ada");
    Keep(ada, 700, 0, level);
    std::string problem;
    {
        // The fixture's store is still open, so this one can only know what the first has already
        // written to the file or database.
        const std::unique_ptr<IBoardStore> again = Open(problem);
        ASSERT_TRUE(again) << problem;
        ASSERT_EQ(again->Top({level}, 10).size(), 1u);
        EXPECT_EQ(again->Top({level}, 10)[0].runTicks, 700);
        // Looking a player up ignores case, just as the check for a taken name does.
        EXPECT_EQ(again->PlayerNamed("ADA")->id, ada);
    }
    if (GetParam()) {
        pqxx::connection connection(database.Connection());
        pqxx::work work(connection);
        // Puts the store ahead of any version this code knows, behind the back of the board's own
        // classes. The version matters again at the next Open, which must give back null and name
        // the 99 it found.
        work.exec("UPDATE board_meta SET value = 99 WHERE key = 'schema_version'");
        work.commit();
    } else {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE board_meta SET value = 99 WHERE key = 'schema_version'", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_FALSE(Open(problem));
    EXPECT_NE(problem.find("made by a later board (schema 99"), std::string::npos) << problem;
}

TEST_P(TStoreFixture, ImportedRunsAreKeptInOneGoWithTheirPlayers) {
    const int64_t ada = Player("Ada");
    Keep(ada, 700, 0, level);
    std::vector<std::pair<std::string, TProvedRun>> runs;
    // Fifty players with 600 to 649 ticks. The player's id in each run is left at 0, because the
    // import goes by the name beside the run and adds players it does not know.
    for (int i = 0; i < 50; ++i) runs.push_back({"Imported " + std::to_string(i), {0, level, 600 + i, 0, "r", 5}});
    runs.push_back({"ada", {0, level, 650, 0, "r", 5}});  // Ada's, faster than hers
    runs.push_back({"Imported 0", {0, level, 900, 0, "r", 5}});  // slower than the first: not kept
    ASSERT_TRUE(store->ImportRuns(runs));
    // Fifty imported players and Ada make 51. Her faster run takes the place of her old one, and
    // the second run of "Imported 0" is passed over without failing the batch.
    EXPECT_EQ(store->RunCount(level), 51);
    EXPECT_EQ(store->RunCount(otherLevel), 0);
    EXPECT_EQ(store->BestOf(ada, {level})->runTicks, 650);
    EXPECT_EQ(store->Top({level}, 1)[0].player, "Imported 0");
    EXPECT_EQ(store->Top({level}, 1)[0].runTicks, 600);
    // One name not allowed: nothing of the batch is kept.
    ASSERT_FALSE(store->ImportRuns({{"New one", {0, otherLevel, 1, 0, "r", 5}}, {"", {0, otherLevel, 1, 0, "r", 5}}}));
    // "New one" is a good name and comes before the bad one, so this shows that what was already
    // done for it is undone, the run and the player alike.
    EXPECT_EQ(store->RunCount(otherLevel), 0);
    EXPECT_FALSE(store->PlayerNamed("New one"));
}

TEST(SqliteBoardStore, AFolderThatCannotHoldTheFileIsNamed) {
    TTempDir dir;
    TSqliteBoardStore nowhere;
    std::string problem;
    // SQLite creates a missing file but not the folders above it, so the open fails, and the
    // message has to say where.
    EXPECT_FALSE(nowhere.Open(dir.File("no/such/folder/board.sqlite"), problem));
    EXPECT_NE(problem.find("no/such/folder"), std::string::npos) << problem;
}

// Runs every TEST_P above twice, false for SQLite and true for PostgreSQL; the second is skipped
// where no cluster is available.
INSTANTIATE_TEST_SUITE_P(Storage, TStoreFixture, ::testing::Values(false, true), StorageName);
