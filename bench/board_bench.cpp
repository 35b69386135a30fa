// The board under load, on loopback: the campaign's solutions submitted as
// many players from 50 concurrent clients while other clients read top-10
// lists, with 100,000 runs already stored; on the embedded store (one
// server) and on PostgreSQL (two servers on one database, the clients
// spread over them). Each figure beside its floor, measured in the same run:
// - proofs through HTTP, a second per core, against the same runs proved one
//   after another in this process (JudgeSubmission alone);
// - the top-10 read's median and 99th percentile, against a plain SELECT of
//   the same rows in this process.
// Bounded: at most 20,000 runs or 10 s of submitting per store. "Per core"
// divides by the processors this machine gives (clients, servers and the
// database share them).
//   board_bench [POSTGRES_CONNECTION]   (bench/run.sh starts a cluster of its own)
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <pqxx/pqxx>
#include <sqlite3.h>

#include "board/postgres_board_store.h"
#include "board/sqlite_board_store.h"
#include "board/submission.h"
#include "replay/replay_file.h"
#include "tests/support/board_process.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_database.h"
#include "tests/support/temp_dir.h"

namespace {

using TClock = std::chrono::steady_clock;

// Load gives each client a thread and a connection of its own, and a client sends its next run
// only after the last is answered, so at most 50 submissions are in flight at once.
constexpr int kClients = 50;
constexpr int kReaders = 4;
// Load registers 50 x 4 = 200 players for each store before its clock starts.
constexpr int kPlayersPerClient = 4;
constexpr int kSubmissions = 20000;
constexpr double kSeconds = 10;
constexpr int kStoredRuns = 100000;
// The least share of the in-process rate that each core must reach through HTTP; a ratio of
// exactly 0.8 still meets it.
constexpr double kProofGoal = 0.8;
constexpr double kReadGoalMs = 10;

const std::string kBoard = VANTO_GAME_DIR "/vanto_board";

// One recorded run. `bytes` is the encoded replay, posted as it is; `level` comes out of that same
// replay, so the lists read and the rows stored belong to the levels being submitted.
struct TSolution {
    std::string level;  // the digest, in hex
    std::string bytes;
};

// The campaign's solutions, recorded at 60 frames a second by the game's recorder.
std::vector<TSolution> RecordSolutions(const TTempDir& dir) {
    std::vector<TSolution> solutions;
    // The position goes to the simulator as --level while the name picks the input script, so both
    // must mean the same level: a name added out of order would play its script on another level.
    const std::vector<std::string> levels = {"01_first_swing", "02_hook_shot",   "03_the_well",   "04_lava_lake",
                                             "05_round_the_bend", "06_ricochet", "07_glasshouse", "08_repulsor",
                                             "09_event_horizon", "10_crossroads", "11_two_roads",  "12_gauntlet",
                                             "13_the_climb"};
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string replay = dir.File(levels[i] + ".replay");
        // The run goes on until the next level is reached, and the last wraps round: with 13
        // names, index 12 waits for level 0.
        const TProgramRun run = RunProgram(std::string(VANTO_SIM) + " --game " VANTO_GAME_DIR " --level " +
                                           std::to_string(i) + " --until-level " + std::to_string((i + 1) % levels.size()) +
                                           " --fps 60 --record " + replay + " " VANTO_SOURCE_DIR "/content/solutions/" +
                                           levels[i] + ".txt");
        TReplay decoded;
        std::string problem;
        const std::string bytes = TTempDir::ReadFile(replay);
        // A clean exit is not enough: the file must also decode, since the level's digest is taken
        // from it.
        if (run.exitCode != 0 || !DecodeReplay(bytes, decoded, problem)) {
            std::fprintf(stderr, "board_bench: %s was not recorded: %s\n", levels[i].c_str(), run.output.c_str());
            std::exit(1);
        }
        solutions.push_back({TSha256::Hex(decoded.levelDigest), bytes});
    }
    return solutions;
}

// Takes its values by copy, so sorting leaves the caller's order alone. The index is share x size,
// rounded down: 2,000 values at 0.5 give index 1000, the upper of the two middle ones. The clamp
// keeps a share of 1 on the last value, and an empty list gives 0.
double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

// Proofs a second of the solutions, one after another in this process: the floor.
double InProcessProofRate(const std::vector<TSolution>& solutions, const TServedLevels& levels) {
    int proofs = 0;
    const auto start = TClock::now();
    // Goes on until five seconds have passed and three rounds are done (39 proofs for 13
    // solutions). The test stands between whole rounds, so short and long solutions weigh the same
    // in the rate.
    while (std::chrono::duration<double>(TClock::now() - start).count() < 5 || proofs < 3 * static_cast<int>(solutions.size())) {
        for (const TSolution& solution : solutions) {
            if (!JudgeSubmission(solution.bytes, levels, ShippedPlayRules()).accepted) {
                std::fprintf(stderr, "board_bench: a solution is refused in-process\n");
                std::exit(1);
            }
            ++proofs;
        }
    }
    // The clock is read again here, so the part of the last round that ran past five seconds is
    // counted along with its proofs.
    return proofs / std::chrono::duration<double>(TClock::now() - start).count();
}

// 100,000 runs of players no client is, spread over the levels.
void Fill(IBoardStore& store, const std::vector<TSolution>& solutions) {
    std::vector<std::pair<std::string, TProvedRun>> runs;
    // A fixed seed: both stores are filled with the same run lengths, which keeps their figures
    // comparable.
    std::mt19937 random(7);
    for (int i = 0; i < kStoredRuns; ++i) {
        TProvedRun run;
        // Levels are dealt out in turn: of 100,000 runs over 13 levels, the first four get 7,693
        // each and the others 7,692.
        TSha256::FromHex(solutions[static_cast<size_t>(i) % solutions.size()].level, run.level);
        // Between 2,000 and 101,999 ticks.
        run.runTicks = 2000 + static_cast<int64_t>(random() % 100000);
        // The plain SELECT does not read the replay, so a short text will do in place of a
        // recording.
        run.replay = "filler";
        run.submittedAt = 1700000000 + i;
        runs.push_back({"Stored " + std::to_string(i), std::move(run)});
    }
    if (!store.ImportRuns(runs)) {
        std::fprintf(stderr, "board_bench: the stored runs could not be imported\n");
        std::exit(1);
    }
}

// Filled by Load's client and reader threads under one mutex; Report reads it once they have all
// been joined.
struct TLoadFigures {
    int proofs = 0;
    // From the start of the load to the last submitter's final answer, not the nominal ten
    // seconds.
    double seconds = 0;
    std::vector<double> readMs;
    // Submissions and reads alike; a single one makes the proofs goal fail.
    int failures = 0;
};

// 50 clients submit as fast as they are answered, four read a top-10 list
// every 20 ms meanwhile; clients go round the servers.
TLoadFigures Load(const std::vector<int>& ports, const std::vector<TSolution>& solutions) {
    // The players, made before the clock starts.
    std::vector<std::vector<std::string>> tokens(kClients);
    {
        // The first server registers everyone, even when there are two: they share one database,
        // and the clients sent to the second use these tokens there.
        httplib::Client client("127.0.0.1", ports[0]);
        for (int c = 0; c < kClients; ++c) {
            for (int p = 0; p < kPlayersPerClient; ++p) {
                const std::string name = "Client " + std::to_string(c) + "." + std::to_string(p);
                const auto answer = client.Post("/api/players", "{\"name\":\"" + name + "\"}", "application/json");
                // A request that got no answer is turned into npos as well, so one test covers
                // both failures.
                const size_t at = answer ? answer->body.find("\"token\":\"") : std::string::npos;
                if (at == std::string::npos) {
                    std::fprintf(stderr, "board_bench: no player %s\n", name.c_str());
                    std::exit(1);
                }
                // The 9 skips the searched text "token":" itself; the 64 characters after it are
                // the token.
                tokens[static_cast<size_t>(c)].push_back(answer->body.substr(at + 9, 64));
            }
        }
    }
    TLoadFigures figures;
    // Guards `figures` alone; the counter and the flag are atomic and need no lock.
    std::mutex mutex;
    std::atomic<int> next{0};
    std::atomic<bool> submitting{true};
    const auto start = TClock::now();
    // Checked only before a run is sent, so one already on its way is still waited for and
    // counted. The cast is needed because a duration in double does not convert to the clock's own
    // by itself.
    const auto deadline = start + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(kSeconds));
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        // `c` is copied because the loop goes on changing it; the rest is borrowed from this
        // function, so every thread has to be joined before it returns.
        threads.emplace_back([&, c] {
            // With two ports, even clients use the first and odd ones the second, 25 each.
            httplib::Client client("127.0.0.1", ports[static_cast<size_t>(c) % ports.size()]);
            // With 50 submissions waiting on few cores an answer may be slow; the long timeout
            // keeps a wait from counting as a failure.
            client.set_read_timeout(120, 0);
            // Small packets go out at once, so Nagle's delay does not end up in the figures.
            client.set_tcp_nodelay(true);
            client.set_keep_alive(true);
            // Each number is claimed by one client only, so no submission is sent twice. Clients
            // may push the counter past the limit, but a number is tested before it is used.
            for (int n = next++; n < kSubmissions && TClock::now() < deadline; n = next++) {
                const TSolution& solution = solutions[static_cast<size_t>(n) % solutions.size()];
                // The player changes with the shared count: runs 0 to 49 use a client's player 0,
                // 50 to 99 player 1, and 200 comes back to player 0. Tokens are kept per client,
                // so two clients never submit as the same player.
                const std::string& token = tokens[static_cast<size_t>(c)][static_cast<size_t>(n / kClients) % kPlayersPerClient];
                const auto answer = client.Post("/api/runs", {{"Authorization", "Bearer " + token}}, solution.bytes,
                                                "application/octet-stream");
                // Locked only after the answer is in, so the requests themselves run side by side.
                const std::lock_guard<std::mutex> lock(mutex);
                // Status 200 alone is not a proof: the body must also say the run was accepted.
                if (answer && answer->status == 200 && answer->body.find("\"accepted\":true") != std::string::npos) {
                    ++figures.proofs;
                } else {
                    ++figures.failures;
                }
            }
        });
    }
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r] {
            httplib::Client client("127.0.0.1", ports[static_cast<size_t>(r) % ports.size()]);
            client.set_tcp_nodelay(true);
            client.set_keep_alive(true);
            // A list every 20 ms from each reader: players looking, not a flood.
            for (size_t i = static_cast<size_t>(r); submitting; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
                const auto sent = TClock::now();
                const auto answer = client.Get("/api/levels/" + solutions[i % solutions.size()].level + "/top?count=10");
                // Taken before the lock, so waiting for other threads is not counted as reading
                // time.
                const double ms = std::chrono::duration<double, std::milli>(TClock::now() - sent).count();
                const std::lock_guard<std::mutex> lock(mutex);
                if (answer && answer->status == 200) {
                    figures.readMs.push_back(ms);
                } else {
                    ++figures.failures;
                }
            }
        });
    }
    // The order matters: readers loop until `submitting` is cleared, so joining them before that
    // would never end. The time is taken between the two joins, leaving out the readers' last
    // sleep.
    for (std::thread& thread : threads) thread.join();
    figures.seconds = std::chrono::duration<double>(TClock::now() - start).count();
    submitting = false;
    for (std::thread& reader : readers) reader.join();
    return figures;
}

// The same top-10 rows with a plain SELECT, in this process, in milliseconds.
template <typename TQuery>
std::vector<double> PlainReads(const std::vector<TSolution>& solutions, TQuery query) {
    std::vector<double> ms;
    for (int i = 0; i < 2000; ++i) {
        const auto sent = TClock::now();
        // Only the time until `query` returns is measured, so it must fetch all its rows itself.
        query(solutions[static_cast<size_t>(i) % solutions.size()].level);
        ms.push_back(std::chrono::duration<double, std::milli>(TClock::now() - sent).count());
    }
    return ms;
}

// The %s takes each database's own parameter mark, ?1 or $1, through snprintf; a literal percent
// sign added here would have to be doubled.
constexpr const char* kTopTen =
    "SELECT runs.id, players.name, runs.run_ticks, runs.collisions, runs.submitted_at FROM runs JOIN players ON "
    "players.id = runs.player_id WHERE runs.level = %s AND runs.start_id = -1 ORDER BY runs.run_ticks, runs.collisions, runs.submitted_at, "
    "runs.id LIMIT 10";

void Report(const char* store, const TLoadFigures& load, double floorRate, const std::vector<double>& plainMs,
            unsigned cores) {
    // For example, 1,600 proofs in 10 s on 4 cores are 40 a second per core; against a floor of 50
    // the ratio is 0.8, which just meets the goal.
    const double perCore = load.proofs / load.seconds / cores;
    const double ratio = perCore / floorRate;
    std::printf("%s: %d runs proved through HTTP in %.1f s (%d failed requests), %.1f a second per core; "
                "in-process %.1f a second\n",
                store, load.proofs, load.seconds, load.failures, perCore, floorRate);
    const double p50 = Percentile(load.readMs, 0.5), p99 = Percentile(load.readMs, 0.99);
    std::printf("%s: %zu top-10 reads, median %.2f ms, p99 %.2f ms; a plain SELECT: median %.3f ms, p99 %.3f ms\n", store,
                load.readMs.size(), p50, p99, Percentile(plainMs, 0.5), Percentile(plainMs, 0.99));
    std::printf("GOAL board proofs through HTTP (%s): %.2fx the in-process rate per core (%.1f against %.1f a second) - "
                "goal >= %.2fx: %s\n",
                store, ratio, perCore, floorRate, kProofGoal, ratio >= kProofGoal && load.failures == 0 ? "met" : "NOT MET");
    // Percentile gives 0 for no reads, which would pass as a fast p99, hence the test for an empty
    // list.
    std::printf("GOAL board top-10 read with %d runs stored (%s): p99 %.2f ms, median %.2f ms (a plain SELECT: p99 %.3f ms) "
                "- goal p99 <= %.0f ms: %s\n",
                kStoredRuns, store, p99, p50, Percentile(plainMs, 0.99), kReadGoalMs,
                p99 <= kReadGoalMs && !load.readMs.empty() ? "met" : "NOT MET");
    std::fflush(stdout);
}

bool StartBoard(TBoardProcess& board, const std::vector<std::string>& store, const TTempDir& dir, const char* log) {
    std::vector<std::string> arguments = store;
    // The 64 threads exceed the 54 connections, 50 submitting and 4 reading, that Load opens at
    // most to one server.
    arguments.insert(arguments.end(), {"--requests-per-minute", "0", "--writes-per-minute", "0", "--threads", "64"});
    if (board.Start(kBoard, arguments, dir.File(log))) return true;
    std::fprintf(stderr, "board_bench: the board did not start: %s%s\n", board.Printed().c_str(), dir.Read(log).c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // The processors this process may run on (all of the machine's, or those `taskset` gives).
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    // If the affinity call fails the set stays empty; the least of 1 keeps Report from dividing by
    // zero.
    const unsigned cores = static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    TTempDir dir;
    const std::vector<TSolution> solutions = RecordSolutions(dir);
    TServedLevels levels;
    std::string problem;
    if (!levels.AddFolder(VANTO_GAME_DIR "/Levels", problem)) {
        std::fprintf(stderr, "board_bench: %s\n", problem.c_str());
        return 1;
    }
    const double floorRate = InProcessProofRate(solutions, levels);
    std::printf("board_bench: %u cores, %d clients submitting, %d reading, %zu solutions\n", cores, kClients, kReaders,
                solutions.size());

    {
        const std::string path = dir.File("board/board.sqlite");
        // SQLite creates a missing database file but not its folder.
        std::filesystem::create_directories(dir.File("board"));
        {
            TSqliteBoardStore store;
            if (!store.Open(path, problem)) return std::fprintf(stderr, "board_bench: %s\n", problem.c_str()), 1;
            Fill(store, solutions);
        }
        TBoardProcess board;
        // The server is told the folder, whereas the filling store opened board.sqlite inside it,
        // so both must agree on that file name.
        if (!StartBoard(board, {"--data", dir.File("board")}, dir, "sqlite.log")) return 1;
        const TLoadFigures load = Load({board.Port()}, solutions);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        char sql[512];
        std::snprintf(sql, sizeof sql, kTopTen, "?1");
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        const std::vector<double> plain = PlainReads(solutions, [&](const std::string& level) {
            TSha256Digest digest{};
            TSha256::FromHex(level, digest);
            // A statement that has been stepped must be reset before it can be bound again.
            sqlite3_reset(statement);
            // SQLITE_TRANSIENT has SQLite copy the digest, which is local to this call.
            sqlite3_bind_blob(statement, 1, digest.data(), static_cast<int>(digest.size()), SQLITE_TRANSIENT);
            // Steps through every row; stopping at the first would leave part of the read out of
            // the time.
            while (sqlite3_step(statement) == SQLITE_ROW) {
            }
        });
        // Finalized first, as sqlite3_close refuses a connection that still has statements.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        Report("SQLite", load, floorRate, plain, cores);
    }

    if (argc < 2) {
        std::printf("board_bench: no PostgreSQL cluster given: its figures are left out\n");
        return 0;
    }
    // Set before the scratch database is built, which is given no argument of its own.
    setenv("VANTO_TEST_POSTGRES", argv[1], 1);
    TScratchDatabase database;
    {
        TPostgresBoardStore store;
        if (!store.Open(database.Connection(), problem)) return std::fprintf(stderr, "board_bench: %s\n", problem.c_str()), 1;
        Fill(store, solutions);
    }
    TBoardProcess first;
    TBoardProcess second;
    const std::vector<std::string> store = {"--postgres", database.Connection()};
    if (!StartBoard(first, store, dir, "first.log") || !StartBoard(second, store, dir, "second.log")) return 1;
    const TLoadFigures load = Load({first.Port(), second.Port()}, solutions);
    pqxx::connection connection(database.Connection());
    char sql[512];
    std::snprintf(sql, sizeof sql, kTopTen, "$1");
    // Prepared once, outside the timed reads, like the SQLite statement.
    connection.prepare("top", sql);
    const std::vector<double> plain = PlainReads(solutions, [&](const std::string& level) {
        // The transaction begins and ends within the timed call, so its cost is part of this
        // floor. The level is passed as hex text here, not as the digest's bytes.
        pqxx::read_transaction work(connection);
        work.exec_prepared("top", level);
    });
    Report("PostgreSQL, two servers", load, floorRate, plain, cores);
    return 0;
}
