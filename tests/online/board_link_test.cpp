// A run listed on a board is raced only once it proves itself here, on this
// game's copy of the level, as any record file must: a run of another
// level, a forged claim or bytes that are no replay are refused with why,
// and the ghost stays the player's own record.
#include "online/board_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "hud/run_feedback.h"
#include "records/record_keeper.h"
#include "tests/support/replay_fixture.h"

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
    const auto resealed = [&](const std::function<void(TReplay&)>& change) {
        TReplay changed = run;
        change(changed);
        return EncodeReplay(changed);
    };
    struct TCase {
        const char* name;
        std::string bytes;
        std::string news;
    };
    const std::vector<TCase> cases = {
        {"a run of this level", EncodeReplay(run), "The next attempt races Bob's run."},
        {"a run of another level", resealed([](TReplay& r) { r.levelDigest[3] ^= 1; }),
         "Bob's run cannot be raced: it was played on another level."},
        {"a faster claim", resealed([](TReplay& r) { r.result.runTicks /= 2; }),
         "Bob's run cannot be raced: it does not prove itself ("},
        {"no replay", "<html>nothing</html>", "Bob's run cannot be raced: the board sent no replay the game can read ("},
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
        link.Race("Levels/L0.DME", listed);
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
