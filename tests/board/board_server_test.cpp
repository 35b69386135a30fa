// The board as players and operators meet it: the vanto_board program on a
// loopback port, reached over HTTP, on its embedded store and on a
// PostgreSQL database of the test's own; its pages read by a real browser.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "replay/replay_file.h"
#include "shell/sha256.h"
#include "tests/support/board_process.h"
#include "tests/support/resealed_replay.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_database.h"
#include "tests/support/temp_dir.h"

using nlohmann::json;

namespace {

// VANTO_GAME_DIR is a string literal given by the build, so the compiler joins the two pieces into
// one path.
const std::string kBoard = VANTO_GAME_DIR "/vanto_board";

// Level 1's solution with the right key held for as many frames: 14, 24 and
// 44 give three different times (40, 55 and 80 ticks).
struct TRecordedRun {
    int hold = 0;
    // The replay file as the recorder wrote it. Cases send these bytes unchanged and compare
    // downloads with them, so nothing may re-encode them.
    std::string bytes;
    // Read back from the decoded replay instead of being worked out from the hold, so what the
    // board answers is compared with the file's own claim.
    int64_t ticks = 0;
};

// The runs every case submits, recorded once with the game's own recorder.
class TRecordedRuns {
public:
    // The static local is built on the first call and kept until the program ends, so the
    // simulator records the three runs once however many cases ask. C++ makes that first call
    // thread-safe, and later callers only read.
    static const TRecordedRuns& Get() {
        static const TRecordedRuns runs;
        return runs;
    }
    // The order comes from the holds 14, 24 and 44 in the constructor. Cases rely on it by index:
    // 0 is the fastest, 1 the middle and 2 the slowest, and the expected ranks follow from that.
    std::vector<TRecordedRun> levelOne;  // fastest first
    // The hex digest under which the board's addresses name the level. Each recording sets it
    // again, and all are of the same level.
    std::string levelOneDigest;

private:
    // Checks here are EXPECT, because an ASSERT returns from its function with a value and cannot
    // be used in a constructor. A failed recording is therefore reported and the loop goes on,
    // still adding an entry.
    TRecordedRuns() {
        const std::string script = TTempDir::ReadFile(VANTO_SOURCE_DIR "/content/solutions/01_first_swing.txt");
        for (const int hold : {14, 24, 44}) {
            TRecordedRun run;
            run.hold = hold;
            // For a hold of 14 the text "frames 32 +32 " becomes "frames 14 +32 ". The plus is
            // escaped because it is an operator in a regex. If the solution script no longer held
            // that text, regex_replace would hand it back unchanged and all three recordings would
            // be the same run.
            const std::string variant =
                std::regex_replace(script, std::regex("frames 32 \\+32 "), "frames " + std::to_string(hold) + " +32 ");
            const std::string scriptFile = dir_.Write("hold" + std::to_string(hold) + ".txt", variant);
            const std::string replay = dir_.File("hold" + std::to_string(hold) + ".replay");
            // Levels are counted from 0 here, so this plays the first one and ends on reaching the
            // second.
            const TProgramRun played = RunProgram(std::string(VANTO_SIM) + " --game " VANTO_GAME_DIR
                                                  " --level 0 --until-level 1 --record " + replay + " " + scriptFile);
            EXPECT_EQ(played.exitCode, 0) << played.output;
            run.bytes = TTempDir::ReadFile(replay);
            TReplay decoded;
            std::string problem;
            // Decoding gives both the time and the level's digest, so neither has to be written
            // into the tests and kept in step with the content.
            EXPECT_TRUE(DecodeReplay(run.bytes, decoded, problem)) << problem;
            run.ticks = decoded.result.runTicks;
            levelOneDigest = TSha256::Hex(decoded.levelDigest);
            levelOne.push_back(run);
        }
    }
    TTempDir dir_;
};

httplib::Headers Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// No answer gives a null value, and looking up a key in it gives null again, so a comparison fails
// instead of crashing. Parsing runs with exceptions off, so a body that is not JSON gives a
// discarded value rather than throwing here.
json Body(const httplib::Result& result) {
    return result ? json::parse(result->body, nullptr, false) : json();
}

// The parameter picks the store: false for the embedded one, true for PostgreSQL. GoogleTest makes
// a new fixture for each case and each parameter, so no case sees another's players or runs, while
// several boards started within one case share its store.
class TBoardTest : public ::testing::TestWithParam<bool> {
protected:
    bool Postgres() const { return GetParam(); }

    // Skipping or failing here keeps the case's body from running. The call to Get also makes the
    // recordings happen before a board is started.
    void SetUp() override {
        if (Postgres() && !database_.Available()) GTEST_SKIP() << "no PostgreSQL cluster (VANTO_TEST_POSTGRES)";
        ASSERT_EQ(TRecordedRuns::Get().levelOne.size(), 3u);
    }

    // The store's options: this test's folder or this test's database.
    std::vector<std::string> Store() const {
        if (Postgres()) return {"--postgres", database_.Connection()};
        // The same folder on every call within a case. The cases that stop a board and start
        // another depend on this to find what the first one kept.
        return {"--data", dir_.File("board")};
    }
    // Starts `board` on the store with the arguments given, the limits off unless they set them.
    void Start(TBoardProcess& board, std::vector<std::string> arguments = {}) {
        std::vector<std::string> all = Store();
        // Cases send many requests in a short time, for example sixty registrations in a row in
        // the kill test, and would otherwise depend on the program's own default limits.
        all.insert(all.end(), {"--requests-per-minute", "0", "--writes-per-minute", "0"});
        all.insert(all.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(board.Start(kBoard, all, dir_.File("board.log"))) << board.Printed() << dir_.Read("board.log");
    }
    // Each call makes a separate client, which lets the threads of the kill test have one each.
    // The long read timeout leaves room for the board to prove a run before it answers.
    std::unique_ptr<httplib::Client> Client(const TBoardProcess& board) const {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", board.Port());
        client->set_read_timeout(60, 0);
        return client;
    }
    // Returns the new player's token, or an empty string after recording a failure. It uses EXPECT
    // because ASSERT needs a function that returns nothing.
    static std::string Register(httplib::Client& client, const std::string& name) {
        const auto answer = client.Post("/api/players", json{{"name", name}}.dump(), "application/json");
        EXPECT_TRUE(answer && answer->status == 201) << (answer ? answer->body : "no answer");
        return answer && answer->status == 201 ? Body(answer)["token"].get<std::string>() : std::string();
    }
    // The replay goes as the raw body, not wrapped in JSON. The result is empty when the
    // connection fails, so callers that expect trouble test it before reading the status.
    static httplib::Result Submit(httplib::Client& client, const std::string& token, const std::string& replay) {
        return client.Post("/api/runs", Bearer(token), replay, "application/octet-stream");
    }
    // The query is appended as it stands and must bring its own question mark, as in "?count=1".
    static json Top(httplib::Client& client, const std::string& query = "") {
        const auto answer = client.Get("/api/levels/" + TRecordedRuns::Get().levelOneDigest + "/top" + query);
        EXPECT_TRUE(answer && answer->status == 200) << (answer ? answer->body : "no answer");
        return Body(answer);
    }
    // Keeps the order of the list, so one comparison checks both who is listed and in which place.
    static std::vector<std::string> Players(const json& top) {
        std::vector<std::string> players;
        for (const json& run : top["runs"]) players.push_back(run["player"]);
        return players;
    }
    const std::vector<TRecordedRun>& Runs() const { return TRecordedRuns::Get().levelOne; }

    // Holds the embedded store, the board's log and the browser's profile. The fixture outlives
    // the board processes, which are locals of the case bodies, so the folder is still there while
    // they end.
    TTempDir dir_;
    TScratchDatabase database_;
};

// Gives the suffix of the case's name, as in
// Storage/TBoardTest.SigtermAndSigintStopTheBoardCleanly/SQLite. GoogleTest accepts letters,
// digits and underscores here, and the names must differ.
std::string StorageName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "PostgreSQL" : "SQLite"; }

}  // namespace

// Follows one list through five submissions. Ann's 80 ticks come first, then Bob's 40 push her to
// second, and Cid's 55 go between them. Each player holds one place, that of the best run, so the
// list ends with three entries.
TEST_P(TBoardTest, ProvedRunsAreListedInTheirOrderWithTheirReplays) {
    TBoardProcess board;
    Start(board);
    auto client = Client(board);
    const std::string ann = Register(*client, "Ann");
    const std::string bob = Register(*client, "Bob");
    const std::string cid = Register(*client, "Cid");

    // Each player's run answered with the proof's figures and a rank.
    const auto slow = Submit(*client, ann, Runs()[2].bytes);
    ASSERT_TRUE(slow && slow->status == 200) << (slow ? slow->body : "no answer");
    EXPECT_EQ(Body(slow)["accepted"], true);
    EXPECT_EQ(Body(slow)["ticks"], Runs()[2].ticks);
    EXPECT_EQ(Body(slow)["rank"], 1);
    EXPECT_EQ(Body(slow)["stored"], true);
    EXPECT_EQ(Body(Submit(*client, bob, Runs()[0].bytes))["rank"], 1);
    EXPECT_EQ(Body(Submit(*client, cid, Runs()[1].bytes))["rank"], 2);
    // Ann's slower run again: accepted, not stored, her best stands.
    const json again = Body(Submit(*client, ann, Runs()[2].bytes));
    EXPECT_EQ(again["accepted"], true);
    EXPECT_EQ(again["stored"], false);
    EXPECT_EQ(again["rank"], 3);
    // Ann's faster run replaces her best.
    const json faster = Body(Submit(*client, ann, Runs()[0].bytes));
    EXPECT_EQ(faster["stored"], true);
    EXPECT_EQ(faster["rank"], 2);

    const json top = Top(*client);
    EXPECT_EQ(Players(top), (std::vector<std::string>{"Bob", "Ann", "Cid"}));
    EXPECT_EQ(top["name"], "01_first_swing.DME");
    ASSERT_EQ(top["runs"].size(), 3u);
    EXPECT_EQ(top["runs"][2]["ticks"], Runs()[1].ticks);
    // Cid's 55 ticks shown as time. The figure fits 64 ticks to the second: 55 / 64 = 0.859375,
    // cut to three decimals.
    EXPECT_EQ(top["runs"][2]["time"], "0:0.859");
    EXPECT_EQ(top["runs"][0]["collisions"], 0);
    // The date depends on the clock, so its form is checked instead of its value: date and time to
    // the second, with Z for UTC.
    EXPECT_TRUE(std::regex_match(top["runs"][0]["date"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    EXPECT_EQ(Players(Top(*client, "?count=1")), std::vector<std::string>{"Bob"});
    // 101 is the first count above the range, and it is refused with an error rather than cut down
    // to 100.
    EXPECT_EQ(Body(client->Get("/api/levels/" + TRecordedRuns::Get().levelOneDigest + "/top?count=101"))["error"],
              "A top list has 1 to 100 runs.");

    // A player's rank, by name in any case.
    const json cidsRank = Body(client->Get("/api/levels/" + TRecordedRuns::Get().levelOneDigest + "/players/cID"));
    // The name is matched without regard to case, but the answer gives it as it was registered.
    EXPECT_EQ(cidsRank["rank"], 3);
    EXPECT_EQ(cidsRank["player"], "Cid");
    EXPECT_EQ(client->Get("/api/levels/" + TRecordedRuns::Get().levelOneDigest + "/players/Dee")->status, 404);

    // A listed run's replay is the file that was sent, byte for byte.
    const int64_t bobsRun = top["runs"][0]["run"];
    const auto replay = client->Get("/api/runs/" + std::to_string(bobsRun) + "/replay");
    ASSERT_TRUE(replay && replay->status == 200);
    EXPECT_EQ(replay->body, Runs()[0].bytes);
    EXPECT_EQ(replay->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(client->Get("/api/runs/999999/replay")->status, 404);

    // The levels the board serves: the campaign, each with its digest and its count of runs.
    const json levels = Body(client->Get("/api/levels"));
    // A lower bound, so that levels added to the campaign do not break the case.
    ASSERT_GE(levels["levels"].size(), 13u);
    EXPECT_EQ(levels["levels"][0]["name"], "01_first_swing.DME");
    EXPECT_EQ(levels["levels"][0]["sha256"], TRecordedRuns::Get().levelOneDigest);
    // Five runs were sent and accepted, but the count is of the runs kept, one for each of the
    // three players.
    EXPECT_EQ(levels["levels"][0]["runs"], 3);
    EXPECT_EQ(levels["levels"][1]["runs"], 0);
}

TEST_P(TBoardTest, APlayerIsANameAndATokenThatCanRenameIt) {
    TBoardProcess board;
    Start(board);
    auto client = Client(board);
    const std::string token = Register(*client, "Ann");
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(Body(client->Get("/api/players/me", Bearer(token)))["name"], "Ann");

    struct TCase {
        const char* body;
        int status;
        const char* error;
    };
    // Each body breaks one rule. The name of digits has 25 characters, one over the limit. The
    // name ending in the bytes c3 a9 is a valid UTF-8 letter outside ASCII and is still refused. A
    // taken name is a conflict (409), found without regard to case, while a malformed one is a bad
    // request (400).
    const std::vector<TCase> refused = {
        {R"({"name":"ann"})", 409, "The name \"ann\" is taken."},
        {R"({"name":""})", 400, "A name needs at least one character."},
        {R"({"name":"0123456789012345678901234"})", 400, "A name has at most 24 characters."},
        {R"({"name":" Ann"})", 400, "A name does not start or end with a space."},
        {R"({"name":"Ann\nBob"})", 400, "A name is made of printable characters (letters, digits, signs, spaces)."},
        {"{\"name\":\"Ann\xc3\xa9\"}", 400, "A name is made of printable characters (letters, digits, signs, spaces)."},
        {R"({"name":7})", 400, "The request gives no \"name\"."},
        {R"(["name"])", 400, "The request is not a JSON object."},
        {"{\"name\":", 400, "The request is not a JSON object."},
    };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.body);
        const auto answer = client->Post("/api/players", c.body, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(Body(answer)["error"], c.error);
    }

    // Markup and SQL are names like any other: kept and listed as the text they are.
    for (const std::string name : {"<b>Eve</b>", "x'); DROP TABLE runs;--"}) {
        // Both names fit the limit of 24 characters; the SQL one has 23. They must come back
        // exactly as sent, neither escaped nor run as a statement.
        const std::string other = Register(*client, name);
        EXPECT_EQ(Body(client->Get("/api/players/me", Bearer(other)))["name"], name);
    }

    // Only the token renames, and only to a name no one else has.
    EXPECT_EQ(client->Put("/api/players/me", R"({"name":"Anna"})", "application/json")->status, 401);
    // Another token: its first digit changed (a token may start with any of them).
    const std::string forged = (token[0] == '0' ? "1" : "0") + token.substr(1);
    EXPECT_EQ(client->Put("/api/players/me", Bearer(forged), R"({"name":"Anna"})", "application/json")->status, 401);
    // The token is right here, but the name differs from the registered "<b>Eve</b>" only in case,
    // so it counts as taken.
    EXPECT_EQ(client->Put("/api/players/me", Bearer(token), R"({"name":"<B>EVE</B>"})", "application/json")->status, 409);
    const auto renamed = client->Put("/api/players/me", Bearer(token), R"({"name":"Anna"})", "application/json");
    ASSERT_TRUE(renamed && renamed->status == 200) << (renamed ? renamed->body : "no answer");
    EXPECT_EQ(Body(client->Get("/api/players/me", Bearer(token)))["name"], "Anna");
    ASSERT_EQ(Body(Submit(*client, token, Runs()[0].bytes))["accepted"], true);
    EXPECT_EQ(Players(Top(*client)), std::vector<std::string>{"Anna"});
    // The old name is free again.
    EXPECT_EQ(Register(*client, "Ann").size(), 64u);
}

// Records the same level twice, entered at two different starts, and checks that the two runs
// never compete: each is stored, ranked first and found on the list of its own start.
TEST_P(TBoardTest, EachStartOfALevelIsAListOfItsOwn) {
    // The campaign's two roads, from its own start and from START2 (after
    // the level before ended in END2), by the same player.
    TTempDir scripts;
    // Set by the lambda on each recording. Both replays are of one level, so the digest left by
    // the second serves for both.
    std::string level;
    // Plays a solution on the eleventh level (index 10) and returns the replay's bytes. The entry
    // options go to the simulator as they are; with none the level begins at its own start.
    const auto record = [&](const std::string& script, const std::vector<std::string>& entry) {
        const std::string replay = scripts.File(script + ".replay");
        std::string command = std::string(VANTO_SIM) + " --game " VANTO_GAME_DIR " --level 10";
        for (const std::string& option : entry) command += " " + option;
        const TProgramRun played = RunProgram(command + " --until-level 11 --record " + replay + " " VANTO_SOURCE_DIR
                                              "/content/solutions/" + script);
        EXPECT_EQ(played.exitCode, 0) << played.output;
        TReplay decoded;
        std::string problem;
        EXPECT_TRUE(DecodeReplay(TTempDir::ReadFile(replay), decoded, problem)) << problem;
        level = TSha256::Hex(decoded.levelDigest);
        return TTempDir::ReadFile(replay);
    };
    const std::string own = record("11_two_roads.txt", {});
    const std::string second = record("11_two_roads.entry2.txt", {"--entry", "2"});

    TBoardProcess board;
    Start(board);
    auto client = Client(board);
    const std::string token = Register(*client, "Ann");
    const json fromOwn = Body(Submit(*client, token, own));
    const json fromSecond = Body(Submit(*client, token, second));
    ASSERT_EQ(fromOwn["accepted"], true) << fromOwn.dump();
    ASSERT_EQ(fromSecond["accepted"], true) << fromSecond.dump();
    // A start of -1 stands for the level's own, which is also the list given when a query names no
    // start.
    EXPECT_EQ(fromOwn["start"], -1);
    EXPECT_EQ(fromSecond["start"], 2);
    // Both are Ann's best and first, each on its own list.
    EXPECT_EQ(fromOwn["rank"], 1);
    // On a shared list one of these two runs would have been ranked behind the other, or not
    // stored as the same player's worse run.
    EXPECT_EQ(fromSecond["rank"], 1);
    EXPECT_EQ(fromSecond["stored"], true);
    const json ownTop = Body(client->Get("/api/levels/" + level + "/top"));
    const json secondTop = Body(client->Get("/api/levels/" + level + "/top?start=2"));
    ASSERT_EQ(ownTop["runs"].size(), 1u);
    ASSERT_EQ(secondTop["runs"].size(), 1u);
    EXPECT_EQ(ownTop["runs"][0]["ticks"], fromOwn["ticks"]);
    EXPECT_EQ(secondTop["runs"][0]["ticks"], fromSecond["ticks"]);
    EXPECT_EQ(secondTop["start"], 2);
    EXPECT_EQ(Body(client->Get("/api/levels/" + level + "/players/ann?start=2"))["ticks"], fromSecond["ticks"]);
    // Start 3 is a well-formed number with no run of Ann's behind it, hence 404. The values below
    // are not usable as a start at all, hence 400: a word, a fraction, and a number beyond the
    // 32-bit maximum of 2147483647.
    EXPECT_EQ(client->Get("/api/levels/" + level + "/players/ann?start=3")->status, 404);
    for (const char* start : {"two", "2.5", "9999999999"}) {
        const auto answer = client->Get("/api/levels/" + level + "/top?start=" + start);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << start;
    }
    // Its replay is the file sent.
    const auto replay = client->Get("/api/runs/" + std::to_string(secondTop["runs"][0]["run"].get<int64_t>()) + "/replay");
    ASSERT_TRUE(replay && replay->status == 200);
    EXPECT_EQ(replay->body, second);
    // The level's page lists its own start and links the other.
    const auto page = client->Get("/levels/" + level);
    ASSERT_TRUE(page && page->status == 200);
    EXPECT_NE(page->body.find("href=\"/levels/" + level + "?start=2\">Runs from START2</a>"), std::string::npos);
    const auto secondPage = client->Get("/levels/" + level + "?start=2");
    ASSERT_TRUE(secondPage && secondPage->status == 200);
    EXPECT_NE(secondPage->body.find("from START2</h1>"), std::string::npos);
}

// Sends bodies that each fail at a different stage: size, decoding, level, proof. One player sends
// them all, so the empty list at the end covers every refusal.
TEST_P(TBoardTest, ForgedOversizedAndForeignRunsAreRefusedWithWhyAndNothingIsStored) {
    TBoardProcess board;
    Start(board);
    auto client = Client(board);
    const std::string token = Register(*client, "Mallory");
    TReplay run;
    std::string problem;
    ASSERT_TRUE(DecodeReplay(Runs()[1].bytes, run, problem)) << problem;
    struct TCase {
        const char* name;
        std::string body;
        int status;
        std::string reasonStart;
    };
    // The first two change one field of a decoded replay and encode it again, so they get past
    // decoding and are refused for what they claim: 55 ticks halved to 27, or a digest with one
    // bit flipped. The last adds 1 << 20 = 1048576 bytes to a whole replay, which puts it over the
    // limit on a request whatever the replay's size.
    const std::vector<TCase> cases = {
        {"a faster claim, resealed", ResealedReplay(run, [](TReplay& r) { r.result.runTicks /= 2; }), 422,
         "The run does not prove itself: "},
        {"a level the board does not serve", ResealedReplay(run, [](TReplay& r) { r.levelDigest[5] ^= 0x40; }), 422,
         "The board does not serve the level this run was played on ("},
        {"truncated", Runs()[1].bytes.substr(0, Runs()[1].bytes.size() - 9), 422, "The replay cannot be used: "},
        {"empty", "", 422, "The replay cannot be used: "},
        {"markup", "<script>alert(1)</script>", 422, "The replay cannot be used: "},
        {"SQL", "'; DELETE FROM runs; --", 422, "The replay cannot be used: "},
        {"larger than a replay can be", Runs()[1].bytes + std::string(1 << 20, 'x'), 413,
         "The request is larger than 1048576 bytes."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = Submit(*client, token, c.body);
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, c.status);
        const json body = Body(answer);
        // A run that was looked at and refused explains itself under "reason", other refusals
        // under "error".
        const std::string reason = body.contains("reason") ? body["reason"] : body["error"];
        // Searching backwards from position 0 can match only at the very beginning, so this tests
        // for a prefix. The rest of the text varies with the run.
        EXPECT_EQ(reason.rfind(c.reasonStart, 0), 0u) << reason;
    }
    // A run without a token, or with one the board never gave.
    EXPECT_EQ(client->Post("/api/runs", Runs()[1].bytes, "application/octet-stream")->status, 401);
    EXPECT_EQ(Submit(*client, std::string(64, 'a'), Runs()[1].bytes)->status, 401);

    EXPECT_TRUE(Top(*client)["runs"].empty());
    EXPECT_EQ(Body(client->Get("/api/levels"))["levels"][0]["runs"], 0);
    // And the board goes on: the honest run is taken.
    EXPECT_EQ(Body(Submit(*client, token, Runs()[1].bytes))["accepted"], true);
}

// Registers sixty players on one board, kills a second in the middle of their submissions, and
// compares a third with the answers that got through. What counts is one direction: whatever was
// answered accepted must be listed.
TEST_P(TBoardTest, NothingAnsweredAcceptedIsLostWhenTheBoardIsKilledMidStream) {
    std::vector<std::string> tokens;
    {
        TBoardProcess board;
        Start(board);
        auto client = Client(board);
        // The number in the name later tells which recording the player sent, so the name's form
        // and the order of the tokens must stay in step.
        for (int i = 0; i < 60; ++i) tokens.push_back(Register(*client, "Runner " + std::to_string(i)));
    }
    std::set<std::string> accepted;
    {
        TBoardProcess board;
        Start(board);
        // Four clients send one run per player; the board is killed once ten
        // are answered, while the others are on their way.
        std::mutex mutex;
        // Shared by the four threads. Each next++ hands out an index once, so no player's run is
        // sent twice.
        std::atomic<size_t> next{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < 4; ++c) {
            clients.emplace_back([&] {
                auto client = Client(board);
                for (size_t i = next++; i < tokens.size(); i = next++) {
                    const auto answer = Submit(*client, tokens[i], Runs()[i % 3].bytes);
                    // After the kill requests get no answer, and the thread ends without counting
                    // its run either way.
                    if (!answer) return;
                    // Guards the set and the check of its size. Answers already received by other
                    // threads may still be added after the tenth, which is why the count is later
                    // checked as at least ten.
                    const std::lock_guard<std::mutex> lock(mutex);
                    if (answer->status == 200 && Body(answer)["accepted"] == true) accepted.insert("Runner " + std::to_string(i));
                    if (accepted.size() == 10) board.Signal(SIGKILL);
                }
            });
        }
        for (std::thread& client : clients) client.join();
        // Wait reports a death by signal as 128 plus its number, here 128 + 9 = 137.
        EXPECT_EQ(board.Wait(), 128 + SIGKILL);
    }
    ASSERT_GE(accepted.size(), 10u);
    EXPECT_LT(accepted.size(), tokens.size()) << "the board was not killed before the stream ended";

    TBoardProcess board;
    Start(board);
    auto client = Client(board);
    // A hundred is enough for all sixty players, so no run can be missing merely because the list
    // was cut.
    const json top = Top(*client, "?count=100");
    std::set<std::string> listed;
    // The list may hold more than the accepted set: a run can be stored and its answer lost in the
    // kill. Such a run must still be whole, so every listed one is checked.
    for (const json& run : top["runs"]) {
        const std::string player = run["player"];
        listed.insert(player);
        // Whole: its replay is the file sent, and its figures the proof's.
        const int index = std::stoi(player.substr(7));
        EXPECT_EQ(run["ticks"], Runs()[index % 3].ticks) << player;
        const auto replay = client->Get("/api/runs/" + std::to_string(run["run"].get<int64_t>()) + "/replay");
        ASSERT_TRUE(replay && replay->status == 200);
        EXPECT_EQ(replay->body, Runs()[index % 3].bytes) << player;
    }
    for (const std::string& player : accepted) EXPECT_TRUE(listed.count(player)) << player << " was answered accepted";
    // The board answers again.
    EXPECT_EQ(Body(Submit(*client, tokens.back(), Runs()[0].bytes))["accepted"], true);
}

TEST_P(TBoardTest, SigtermAndSigintStopTheBoardCleanly) {
    // Whichever of its threads (the store's, the proofs', the server's) the
    // signal finds, the board ends as it was asked to, with what it took kept.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TBoardProcess board;
        Start(board);
        auto client = Client(board);
        // Both rounds use one store, so the signal's number keeps the second name from being
        // taken.
        const std::string token = Register(*client, "Stopper " + std::to_string(signal));
        EXPECT_EQ(Body(Submit(*client, token, Runs()[0].bytes))["accepted"], true);
        board.Signal(signal);
        // An exit code of 0 means the board ended by itself. Dying of the signal would give 128
        // plus its number, as in the kill test.
        EXPECT_EQ(board.Wait(), 0);
    }
    TBoardProcess board;
    Start(board);
    auto client = Client(board);
    EXPECT_EQ(Players(Top(*client)).size(), 2u);
}

TEST_P(TBoardTest, TheLevelPageShowsTheListedRunsInOrderAsTextInABrowser) {
    const std::string browser = "/usr/bin/chromium";
    if (!std::filesystem::exists(browser)) GTEST_SKIP() << "no Chromium (Debian's chromium)";
    TBoardProcess board;
    Start(board);
    auto client = Client(board);
    const std::vector<std::string> names = {"<i>Eve</i> & co", "Bob", "\"'; DROP TABLE runs;--"};
    for (size_t i = 0; i < names.size(); ++i) {
        // The recordings run from fastest to slowest, so the names are expected on the page in the
        // order they stand here.
        ASSERT_EQ(Body(Submit(*client, Register(*client, names[i]), Runs()[i].bytes))["accepted"], true);
    }
    const json top = Top(*client);

    // What the browser made of the page: its document, as it holds it.
    const auto load = [&](const std::string& path) {
        // The browser prints the document after parsing, which shows whether a name turned into an
        // element. Its messages are dropped so that the output holds nothing else, and its profile
        // stays in the case's folder.
        const TProgramRun run = RunProgram(browser + " --headless --no-sandbox --disable-gpu --user-data-dir=" +
                                           dir_.File("browser") + " --dump-dom http://127.0.0.1:" +
                                           std::to_string(board.Port()) + path + " 2>/dev/null");
        EXPECT_EQ(run.exitCode, 0);
        return run.output;
    };
    const std::string page = load("/levels/" + TRecordedRuns::Get().levelOneDigest);
    // Matches the place, the player and the time of a row. The player's cell may hold no "<", so a
    // name that had become markup would not match and would be missing from the names shown.
    const std::regex row(R"(<tr><td class="n">(\d+)</td><td class="who">([^<]*)</td><td class="n">([^<]*)</td>)");
    std::vector<std::string> shown;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it) {
        const std::smatch& cells = *it;
        const size_t at = shown.size();
        // Stops before a row beyond the board's own list is used as an index into it.
        ASSERT_LT(at, top["runs"].size());
        EXPECT_EQ(cells[1].str(), std::to_string(at + 1));
        EXPECT_EQ(cells[3].str(), top["runs"][at]["time"].get<std::string>());
        shown.push_back(cells[2].str());
    }
    // The names as text (the document writes their signs as entities again):
    // no element came out of them.
    EXPECT_EQ(shown, (std::vector<std::string>{"&lt;i&gt;Eve&lt;/i&gt; &amp; co", "Bob", "\"'; DROP TABLE runs;--"}));
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);

    // The index links every level to its page, with its count of runs.
    const std::string index = load("/");
    EXPECT_NE(index.find("<a href=\"/levels/" + TRecordedRuns::Get().levelOneDigest + "\">01_first_swing.DME</a> <small>3 runs</small>"),
              std::string::npos)
        << index;
    EXPECT_NE(load("/levels/" + std::string(64, '0')).find("The board does not serve this level."), std::string::npos);
}

// Runs every TBoardTest case twice, once for each store.
INSTANTIATE_TEST_SUITE_P(Storage, TBoardTest, ::testing::Values(false, true), StorageName);

// Two board processes on one PostgreSQL database are one board.
TEST(BoardOnPostgreSQL, TwoServersServeOneBoard) {
    TScratchDatabase database;
    if (!database.Available()) GTEST_SKIP() << "no PostgreSQL cluster (VANTO_TEST_POSTGRES)";
    TTempDir dir;
    // Both processes get the same connection, which is all they share.
    const std::vector<std::string> store = {"--postgres", database.Connection(), "--writes-per-minute", "0"};
    TBoardProcess first;
    TBoardProcess second;
    // Both start at once: one makes the schema while the other waits for it.
    std::thread starting([&] { EXPECT_TRUE(first.Start(kBoard, store, dir.File("first.log"))) << dir.Read("first.log"); });
    ASSERT_TRUE(second.Start(kBoard, store, dir.File("second.log"))) << dir.Read("second.log");
    starting.join();
    httplib::Client a("127.0.0.1", first.Port());
    httplib::Client b("127.0.0.1", second.Port());
    // Gives an empty string when the registration was not answered with 201.
    const auto tokenOf = [](const httplib::Result& answer) {
        return answer && answer->status == 201 ? Body(answer)["token"].get<std::string>() : std::string();
    };
    const std::string ann = tokenOf(a.Post("/api/players", R"({"name":"Ann"})", "application/json"));
    ASSERT_FALSE(ann.empty());
    // The name was registered through the other server, so the refusal must come from the shared
    // database.
    EXPECT_EQ(b.Post("/api/players", R"({"name":"ANN"})", "application/json")->status, 409);
    const std::string bob = tokenOf(b.Post("/api/players", R"({"name":"Bob"})", "application/json"));
    // Ann's token works on the other server: the servers keep nothing of their own.
    const auto& runs = TRecordedRuns::Get().levelOne;
    EXPECT_EQ(Body(b.Post("/api/runs", Bearer(ann), runs[1].bytes, "application/octet-stream"))["rank"], 1);
    // Bob registered on the second server and submits to the first. His 40 ticks beat Ann's 55,
    // which the second server took, so first place shows the rank is counted over the runs of
    // both.
    EXPECT_EQ(Body(a.Post("/api/runs", Bearer(bob), runs[0].bytes, "application/octet-stream"))["rank"], 1);
    for (httplib::Client* client : {&a, &b}) {
        const json top = Body(client->Get("/api/levels/" + TRecordedRuns::Get().levelOneDigest + "/top"));
        ASSERT_EQ(top["runs"].size(), 2u);
        EXPECT_EQ(top["runs"][0]["player"], "Bob");
        EXPECT_EQ(top["runs"][1]["player"], "Ann");
    }
}

// The limits of a public server, on the embedded store.
class TBoardLimits : public ::testing::Test {
protected:
    // Unlike the other fixture's Start, this adds no limits of its own. Each case names the ones
    // it tests, and the rest keep the program's defaults.
    void Start(TBoardProcess& board, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--data", dir.File("board")});
        ASSERT_TRUE(board.Start(kBoard, arguments, dir.File("board.log"))) << board.Printed() << dir.Read("board.log");
    }
    TTempDir dir;
};

TEST_F(TBoardLimits, TooManyRequestsFromOneAddressOrTokenAreAnsweredTooMany) {
    TBoardProcess board;
    Start(board, {"--requests-per-minute", "12", "--writes-per-minute", "3"});
    httplib::Client client("127.0.0.1", board.Port());
    const auto& runs = TRecordedRuns::Get().levelOne;
    const auto answer = client.Post("/api/players", R"({"name":"Ann"})", "application/json");
    ASSERT_TRUE(answer && answer->status == 201);
    const std::string token = Body(answer)["token"];
    // Three writes a minute: a new player and two runs, then "too many".
    EXPECT_EQ(client.Post("/api/runs", Bearer(token), runs[2].bytes, "application/octet-stream")->status, 200);
    // The runs go from slowest to fastest, so each would replace the one before. If the refused
    // third had been kept, the list would show its time instead of this one's.
    EXPECT_EQ(client.Post("/api/runs", Bearer(token), runs[1].bytes, "application/octet-stream")->status, 200);
    const auto tooMany = client.Post("/api/runs", Bearer(token), runs[0].bytes, "application/octet-stream");
    ASSERT_TRUE(tooMany);
    EXPECT_EQ(tooMany->status, 429);
    EXPECT_EQ(Body(tooMany)["error"].get<std::string>().rfind("Too many requests; try again in ", 0), 0u);
    EXPECT_GE(std::stoi(tooMany->get_header_value("Retry-After")), 1);
    // The refused run was not played or kept: the best is the second.
    const std::string top = "/api/levels/" + TRecordedRuns::Get().levelOneDigest + "/top";
    EXPECT_EQ(Body(client.Get(top))["runs"][0]["ticks"], runs[1].ticks);
    // Reads count towards the twelve requests a minute of the address.
    int served = 0;
    while (served < 20 && client.Get(top)->status == 200) ++served;
    // Five of the twelve requests are used up by now: the registration, three submissions
    // including the refused one, and the read of the list. Seven reads are left. The loop's bound
    // of 20 ends it even if no limit applies.
    EXPECT_EQ(served, 12 - 5);
    EXPECT_EQ(client.Get("/")->status, 429);
}

TEST_F(TBoardLimits, ASlowClientIsCutOffWhileOthersAreServed) {
    TBoardProcess board;
    Start(board, {"--timeout", "1", "--threads", "2"});
    // Half a request, then nothing: the board hangs up.
    const int slow = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(slow, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(board.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(slow, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The header announces 100 bytes of body and 8 follow, so the board is left waiting for the
    // other 92.
    const std::string half = "POST /api/players HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{\"name\":";
    ASSERT_EQ(send(slow, half.data(), half.size(), 0), static_cast<ssize_t>(half.size()));
    // Meanwhile another client is served.
    httplib::Client client("127.0.0.1", board.Port());
    const auto levels = client.Get("/api/levels");
    EXPECT_TRUE(levels && levels->status == 200);
    // The board closes the slow one's connection without a new player: the
    // read ends (a minute at most, far beyond the second the board waits).
    timeval wait{60, 0};
    // Without this limit recv would block forever if the board never closed the connection.
    setsockopt(slow, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string answer;
    char buffer[1024];
    ssize_t n;
    while ((n = recv(slow, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<size_t>(n));
    // recv gives 0 when the other side has closed in order, and -1 on a timeout or an error, so
    // only a proper close passes.
    EXPECT_EQ(n, 0) << "the connection was not closed";
    close(slow);
    EXPECT_EQ(answer.find("201"), std::string::npos) << answer;
    EXPECT_EQ(client.Get("/api/players/me")->status, 401);
}

TEST_F(TBoardLimits, PlainHttpOnlyOnLoopbackAndHttpsWithACertificate) {
    const TProgramRun open = RunProgram(kBoard + " --data " + dir.File("board") + " --listen 0.0.0.0:0");
    EXPECT_EQ(open.exitCode, 1);
    EXPECT_NE(open.output.find("Plain HTTP is served on a loopback address only; give --certificate and --key"),
              std::string::npos)
        << open.output;
    // Neither file was ever made, so this gets past the rule on plain HTTP and fails on loading
    // the certificate.
    const TProgramRun badCertificate = RunProgram(kBoard + " --data " + dir.File("board") + " --listen 0.0.0.0:0 --certificate " +
                                                  dir.File("none.pem") + " --key " + dir.File("none.key"));
    EXPECT_EQ(badCertificate.exitCode, 1);
    EXPECT_NE(badCertificate.output.find("cannot be used"), std::string::npos) << badCertificate.output;

    // Makes a self-signed certificate for the address the client connects to. The key is written
    // without a passphrase, so nothing has to be typed when the board loads it.
    const TProgramRun made = RunProgram("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                                        dir.File("key.pem") + " -out " + dir.File("cert.pem"));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    TBoardProcess board;
    Start(board, {"--certificate", dir.File("cert.pem"), "--key", dir.File("key.pem")});
    EXPECT_EQ(board.Address().rfind("https://127.0.0.1:", 0), 0u) << board.Address();
    httplib::SSLClient secure("127.0.0.1", board.Port());
    // A self-signed certificate is its own authority, so naming it as the trusted one lets the
    // check below succeed without the system's list.
    secure.set_ca_cert_path(dir.File("cert.pem").c_str());
    secure.enable_server_certificate_verification(true);
    const auto levels = secure.Get("/api/levels");
    ASSERT_TRUE(levels) << httplib::to_string(levels.error());
    EXPECT_EQ(levels->status, 200);
    // Plain HTTP to the same port is not answered as HTTP.
    httplib::Client plain("127.0.0.1", board.Port());
    plain.set_read_timeout(10, 0);
    const auto refused = plain.Get("/api/levels");
    // Either outcome will do, a broken connection or an error status, as long as the levels are
    // not served.
    EXPECT_TRUE(!refused || refused->status != 200);
}
