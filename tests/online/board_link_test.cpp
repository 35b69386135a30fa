// A run listed on a board is raced only once it proves itself here, on this
// game's copy of the level, as any record file must: a run of another level
// or start, a forged claim or bytes that are no replay are refused with why,
// and the ghost stays the player's own record. A record sent earlier has
// its place read again: moved down by another player's faster run, kept
// when the player's listed run is another one or the board is away.
#include "online/board_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "hud/run_feedback.h"
#include "online/board_tokens.h"
#include "online/sent_records.h"
#include "records/record_keeper.h"
#include "shell/paths.h"
#include "shell/sha256.h"
#include "tests/support/replay_fixture.h"
#include "tests/support/resealed_replay.h"

namespace {

using namespace replay_fixture;

// A board that answers a listed run's replay with the bytes it is given.
class TReplayBoard final : public IHttpTransport {
public:
    explicit TReplayBoard(std::string bytes) : bytes_(std::move(bytes)) {}
    THttpAnswer Exchange(const THttpRequest& request) override {
        THttpAnswer answer;
        answer.answered = true;
        answer.status = request.path == "/api/runs/7/replay" ? 200 : 404;
        if (answer.status == 200) answer.body = bytes_;
        return answer;
    }

private:
    std::string bytes_;
};

// A board whose every answer `answer` gives; `reached` false: a board that is not there.
class TScriptedBoard final : public IHttpTransport {
public:
    using TAnswer = std::function<THttpAnswer(const THttpRequest&)>;
    explicit TScriptedBoard(TAnswer answer) : answer_(std::move(answer)) {}
    THttpAnswer Exchange(const THttpRequest& request) override { return answer_(request); }

private:
    TAnswer answer_;
};

// Polls as the frame loop does until `done` holds (a minute at most).
template <typename TDone>
void PollUntil(TBoardLink& link, TDone done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        link.Poll();
    }
}

struct TRaceFixture : TReplayFixture {
    void SetUp() override {
        Prepare(8);
        DropRun(10);
        ASSERT_FALSE(replays.empty());
        run = replays.back();
    }
    TReplay run;
};

}  // namespace

TEST_F(TRaceFixture, ARunFromTheBoardIsRacedOnlyOnceItProvesItselfOnThisLevel) {
    struct TCase {
        const char* name;
        std::string bytes;
        int32_t start;  // the start of the level whose list named it
        std::string news;
    };
    const std::vector<TCase> cases = {
        {"a run of this level", EncodeReplay(run), -1, "The next attempt races Bob's run."},
        {"a run of another level", ResealedReplay(run, [](TReplay& r) { r.levelDigest[3] ^= 1; }), -1,
         "Bob's run cannot be raced: it was played on another level."},
        {"a run from another start", EncodeReplay(run), 2,
         "Bob's run cannot be raced: it was played from another start of the level."},
        {"a faster claim", ResealedReplay(run, [](TReplay& r) { r.result.runTicks /= 2; }), -1,
         "Bob's run cannot be raced: it does not prove itself ("},
        {"no replay", "<html>nothing</html>", -1, "Bob's run cannot be raced: the board sent no replay the game can read ("},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordKeeper records(dir.File("Records"), Rules());
        records.Configure({true, true});
        records.EnterLevel("Levels/L0.DME", -1);
        TRunFeedback feedback(&records);
        const std::string bytes = c.bytes;
        TBoardLink link(records, feedback, dir.File("tokens.txt"), dir.File("sent.txt"),
                        [bytes] { return std::make_unique<TReplayBoard>(bytes); });
        link.Configure({"http://board.test", "Ann", true});
        TBoardListedRun listed;
        listed.rank = 1;
        listed.player = "Bob";
        listed.run = 7;
        link.Race("Levels/L0.DME", c.start, listed);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (link.RaceNews().rfind("Fetching", 0) == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            link.Poll();
        }
        EXPECT_EQ(link.RaceNews().rfind(c.news, 0), 0u) << link.RaceNews();
        const bool raced = c.news.rfind("The next attempt", 0) == 0;
        EXPECT_EQ(records.RacedName(), raced ? "Bob" : "");
        // The notice is the player's too.
        EXPECT_EQ(feedback.Notice(), link.RaceNews());
        if (raced) {
            // The fetched run stays the ghost when the level is entered again, named.
            records.EnterLevel("Levels/L0.DME", -1);
            EXPECT_EQ(records.RacedName(), "Bob");
            // Another level ends the race.
            records.EnterLevel("Levels/L1.DME", -1);
            EXPECT_EQ(records.RacedName(), "");
        }
    }
}

TEST_F(TRaceFixture, ASentRecordsPlaceIsReadAgainFromTheBoard) {
    const std::string board = "http://board.test";
    TRecordKeeper records(dir.File("Records"), Rules());
    records.Configure({true, true});
    const std::string file = records.RecordFile("Levels/L0.DME", -1);
    const std::string bytes = EncodeReplay(run);
    std::filesystem::create_directories(dir.File("Records"));
    std::ofstream(file, std::ios::binary) << bytes;
    std::string problem;
    ASSERT_TRUE(TBoardTokens(dir.File("tokens.txt")).Keep({board, "Ann", std::string(64, 'a')}, problem)) << problem;
    const std::string digest = TSha256::Hex(TSha256::Of(bytes));
    const std::string playerPath = "/api/levels/" + TSha256::Hex(run.levelDigest) + "/players/Ann";

    // The player's listed run as the board tells it.
    const auto listed = [&](int64_t rank, int64_t ticks) {
        return R"({"rank": )" + std::to_string(rank) + R"(, "player": "Ann", "ticks": )" + std::to_string(ticks) +
               R"(, "time": "0:1", "collisions": )" + std::to_string(run.result.collisions) +
               R"(, "date": "2026-12-18", "run": 3})";
    };
    struct TCase {
        const char* name;
        bool reached;
        int status;
        std::string body;
        int64_t rank;        // the place SentRank tells afterwards
        std::string notice;  // what the player is told
    };
    const std::vector<TCase> cases = {
        {"moved down by a faster run", true, 200, listed(2, run.result.runTicks), 2, ""},
        {"a faster run of the player's own from elsewhere, now second", true, 200, listed(2, run.result.runTicks - 5), 1, ""},
        {"no run of the player's there any more", true, 404, R"({"error": "No run."})", 1, ""},
        {"nonsense", true, 200, R"({"rank": "second"})", 1, ""},
        {"a board that is not there", false, 0, "", 1, "The board cannot be reached."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TSentRecords(dir.File("sent.txt")).Mark(board, FileNameOf(file), digest, 1, problem)) << problem;
        TRunFeedback feedback(&records);
        std::atomic<int> asked{0};
        TBoardLink link(records, feedback, dir.File("tokens.txt"), dir.File("sent.txt"), [&] {
            return std::make_unique<TScriptedBoard>([&](const THttpRequest& request) {
                THttpAnswer answer;
                if (request.path == playerPath) ++asked;
                if (!c.reached) {
                    answer.problem = "the board cannot be reached";
                    return answer;
                }
                answer.answered = true;
                answer.status = request.path == playerPath ? c.status : 404;
                answer.body = c.body;
                return answer;
            });
        });
        link.Configure({board, "Ann", true});
        ASSERT_EQ(link.SentRank("Levels/L0.DME", -1), 1);
        // A level with no record asks nothing.
        link.RefreshRanks({{"Levels/L0.DME", -1}, {"Levels/L1.DME", -1}});
        PollUntil(link, [&] { return link.RankChanges() > 0 || (asked > 0 && !link.Pending()); });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(link.SentRank("Levels/L0.DME", -1), c.rank);
        EXPECT_EQ(feedback.Notice(), c.notice);
    }
}
