// The game's link to a board, through the real transport: a vanto_board on
// loopback for what a board answers, and a board of the test's own that
// answers nonsense, too much, or only when the test lets it. The frame loop's
// side never waits: requests return at once and answers come through Poll.
#include "online/board_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <thread>

#include "net/httplib_transport.h"
#include "online/board_tokens.h"
#include "replay/replay_file.h"
#include "tests/support/board_process.h"
#include "tests/support/fake_board.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Polls as the game does once a frame, until `done` holds (a minute at most).
template <typename TDone>
bool PollUntil(TBoardClient& client, TDone done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        client.Poll();
    }
    return true;
}

// Level 1's solution, recorded by the game's recorder.
std::string LevelOneRun(const TTempDir& dir) {
    const std::string replay = dir.File("level1.replay");
    const TProgramRun run = RunProgram(std::string(VANTO_SIM) + " --game " VANTO_GAME_DIR
                                       " --level 0 --until-level 1 --record " + replay + " " VANTO_SOURCE_DIR
                                       "/content/solutions/01_first_swing.txt");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return TTempDir::ReadFile(replay);
}

std::unique_ptr<TBoardClient> ClientOf(const std::string& address) {
    return std::make_unique<TBoardClient>(address, std::make_unique<THttplibTransport>());
}

}  // namespace

TEST(BoardClient, APlayerJoinsSendsARunAndReadsTheBoard) {
    TTempDir dir;
    const std::string run = LevelOneRun(dir);
    TReplay decoded;
    std::string problem;
    ASSERT_TRUE(DecodeReplay(run, decoded, problem)) << problem;
    const std::string level = TSha256::Hex(decoded.levelDigest);
    TBoardProcess board;
    ASSERT_TRUE(board.Start(VANTO_GAME_DIR "/vanto_board", {"--data", dir.File("board")}, dir.File("board.log")))
        << board.Printed() << dir.Read("board.log");
    auto client = ClientOf(board.Address());

    std::optional<TBoardResult<TBoardNewPlayer>> joined;
    client->Register("Ann \"the\" \\ <b>", [&](const TBoardResult<TBoardNewPlayer>& result) { joined = result; });
    ASSERT_TRUE(PollUntil(*client, [&] { return joined.has_value(); }));
    ASSERT_TRUE(joined->value) << joined->problem;
    EXPECT_EQ(joined->value->name, "Ann \"the\" \\ <b>");
    const std::string token = joined->value->token;
    // The token is kept for this board only, in a file no one else may read.
    const TBoardTokens tokens(dir.File(TBoardTokens::kFileName));
    ASSERT_TRUE(tokens.Keep({board.Address(), joined->value->name, token}, problem)) << problem;
    EXPECT_EQ(tokens.For(board.Address())->token, token);
    EXPECT_FALSE(tokens.For("http://127.0.0.1:1"));
    EXPECT_EQ(std::filesystem::status(dir.File(TBoardTokens::kFileName)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The name again: taken, in the board's words.
    std::optional<TBoardResult<TBoardNewPlayer>> again;
    client->Register("ANN \"THE\" \\ <B>", [&](const TBoardResult<TBoardNewPlayer>& result) { again = result; });
    // A run, and a forged claim of it.
    TReplay forged = decoded;
    forged.result.runTicks /= 2;
    std::optional<TBoardResult<TBoardSubmitted>> sent, refused;
    client->Submit(token, run, [&](const TBoardResult<TBoardSubmitted>& result) { sent = result; });
    client->Submit(token, EncodeReplay(forged), [&](const TBoardResult<TBoardSubmitted>& result) { refused = result; });
    ASSERT_TRUE(PollUntil(*client, [&] { return again && sent && refused; }));
    EXPECT_FALSE(again->value);
    EXPECT_TRUE(again->reached);
    EXPECT_EQ(again->problem, "The name \"ANN \"THE\" \\ <B>\" is taken.");
    ASSERT_TRUE(sent->value) << sent->problem;
    EXPECT_TRUE(sent->value->accepted);
    EXPECT_EQ(sent->value->rank, 1);
    EXPECT_EQ(sent->value->best.ticks, decoded.result.runTicks);
    ASSERT_TRUE(refused->value) << refused->problem;
    EXPECT_FALSE(refused->value->accepted);
    EXPECT_EQ(refused->value->reason.rfind("The run does not prove itself: ", 0), 0u) << refused->value->reason;

    std::optional<TBoardResult<std::vector<TBoardListedRun>>> top, fromStart2;
    std::optional<TBoardResult<TBoardListedRun>> mine, nobody, mineFromStart2;
    client->Top(level, -1, 10, [&](const auto& result) { top = result; });
    client->RunOf(level, -1, "ann \"the\" \\ <b>", [&](const auto& result) { mine = result; });
    client->RunOf(level, -1, "Nobody", [&](const auto& result) { nobody = result; });
    // Another start of the level is a list of its own, empty here.
    client->Top(level, 2, 10, [&](const auto& result) { fromStart2 = result; });
    client->RunOf(level, 2, "Ann \"the\" \\ <b>", [&](const auto& result) { mineFromStart2 = result; });
    ASSERT_TRUE(PollUntil(*client, [&] { return top && mine && nobody && fromStart2 && mineFromStart2; }));
    ASSERT_TRUE(fromStart2->value) << fromStart2->problem;
    EXPECT_TRUE(fromStart2->value->empty());
    EXPECT_FALSE(mineFromStart2->value);
    EXPECT_TRUE(mineFromStart2->reached);
    ASSERT_TRUE(top->value) << top->problem;
    ASSERT_EQ(top->value->size(), 1u);
    EXPECT_EQ((*top->value)[0].player, "Ann \"the\" \\ <b>");
    EXPECT_EQ((*top->value)[0].time, "0:1.016");
    ASSERT_TRUE(mine->value) << mine->problem;
    EXPECT_EQ(mine->value->rank, 1);
    EXPECT_FALSE(nobody->value);
    EXPECT_TRUE(nobody->reached);
    EXPECT_EQ(nobody->problem, "The board has no player of that name.");

    std::optional<TBoardResult<std::string>> replay;
    client->Replay(mine->value->run, [&](const auto& result) { replay = result; });
    ASSERT_TRUE(PollUntil(*client, [&] { return replay.has_value(); }));
    ASSERT_TRUE(replay->value) << replay->problem;
    EXPECT_EQ(*replay->value, run);
    EXPECT_EQ(client->Pending(), 0);
}

TEST(BoardClient, RequestsReturnAtOnceAndTheAnswerComesWhenItComes) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TFakeBoard slow([released](const httplib::Request&, httplib::Response& response) {
        released.wait();
        response.set_content(R"({"runs":[]})", "application/json");
    });
    auto client = ClientOf(slow.Address());
    std::optional<TBoardResult<std::vector<TBoardListedRun>>> top;
    client->Top(std::string(64, 'a'), -1, 10, [&](const auto& result) { top = result; });
    // The board has not answered: nothing is handed over, however often the game polls.
    for (int frame = 0; frame < 20; ++frame) client->Poll();
    EXPECT_FALSE(top);
    EXPECT_EQ(client->Pending(), 1);
    release.set_value();
    ASSERT_TRUE(PollUntil(*client, [&] { return top.has_value(); }));
    ASSERT_TRUE(top->value) << top->problem;
    EXPECT_TRUE(top->value->empty());

    // A board that is not there: said, not waited for.
    auto unreachable = ClientOf("http://127.0.0.1:1");
    std::optional<TBoardResult<std::vector<TBoardListedRun>>> none;
    unreachable->Top(std::string(64, 'a'), -1, 10, [&](const auto& result) { none = result; });
    ASSERT_TRUE(PollUntil(*unreachable, [&] { return none.has_value(); }));
    EXPECT_FALSE(none->value);
    EXPECT_FALSE(none->reached);
    EXPECT_EQ(none->problem, "the board cannot be reached");
    // An address that is no board's address.
    auto nowhere = ClientOf("ftp://example.invalid");
    nowhere->Top(std::string(64, 'a'), -1, 10, [&](const auto& result) { none = result; });
    none.reset();
    ASSERT_TRUE(PollUntil(*nowhere, [&] { return none.has_value(); }));
    EXPECT_EQ(none->problem, "the board's address does not start with http:// or https://");
}

TEST(BoardClient, NonsenseTooMuchAndRefusalsAreToldNeverTrusted) {
    struct TCase {
        const char* name;
        int status;
        std::string body;
        std::string problem;
    };
    const std::vector<TCase> cases = {
        {"not JSON", 200, "<html>board</html>", "the board answered something this game cannot read"},
        {"another shape", 200, R"({"runs":{"rank":1}})", "the board answered something this game cannot read"},
        {"a run without its time", 200, R"({"runs":[{"rank":1,"player":"Ann"}]})",
         "the board answered something this game cannot read"},
        {"a name far too long", 200, R"({"runs":[{"rank":1,"player":")" + std::string(5000, 'x') +
         R"(","ticks":40,"time":"0:0.625","collisions":0,"date":"x","run":1}]})",
         "the board answered something this game cannot read"},
        {"a negative time", 200, R"({"runs":[{"rank":1,"player":"Ann","ticks":-4,"time":"0","collisions":0,"date":"x","run":1}]})",
         "the board answered something this game cannot read"},
        {"more than a top list holds", 200, std::string(200 * 1024, ' ') + R"({"runs":[]})",
         "the board's answer is longer than 65536 bytes"},
        {"a refusal in the board's words", 429, R"({"error":"Too many requests; try again in 7 s."})",
         "Too many requests; try again in 7 s."},
        {"a refusal without words", 500, "", "the board refused the request (HTTP 500)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeBoard board([&c](const httplib::Request&, httplib::Response& response) {
            response.status = c.status;
            response.set_content(c.body, "application/json");
        });
        auto client = ClientOf(board.Address());
        std::optional<TBoardResult<std::vector<TBoardListedRun>>> top;
        client->Top(std::string(64, 'a'), -1, 10, [&](const auto& result) { top = result; });
        ASSERT_TRUE(PollUntil(*client, [&] { return top.has_value(); }));
        EXPECT_FALSE(top->value);
        EXPECT_EQ(top->problem, c.problem);
    }
}
