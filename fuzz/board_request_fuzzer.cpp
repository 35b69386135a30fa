// The board's readers of a request, as the server hands them over: a
// submitted replay (as sent, and with its body sealed anew so that mutations
// get past the checksum into the proof), the JSON of a new player and of a
// new name, and the parts of an address (a level's digest, a count, a
// player's name, a run's number). The input's first byte picks the request,
// the rest is its part. Every answer must be one the API describes, in
// valid JSON, and a page must show a name only as text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "board/board_api.h"
#include "board/board_pages.h"
#include "board/served_levels.h"
#include "board/sqlite_board_store.h"
#include "fuzz/fuzz_workspace.h"
#include "fuzz/replay_level.h"
#include "replay/replay_file.h"

namespace {

struct TBoard {
    TBoard() {
        std::string problem;
        FUZZ_CHECK(WriteReplayFuzzLevel(workspace, problem));
        FUZZ_CHECK(levels.AddFolder(workspace.File("Levels"), problem));
        FUZZ_CHECK(store.Open(":memory:", problem));
        token = store.AddPlayer("Fuzz");
        renamed = store.AddPlayer("Renamed");
        FUZZ_CHECK(!token.empty() && !renamed.empty());
        level = TSha256::Hex(levels.Levels().front().digest);
    }
    TTempDir workspace;
    TServedLevels levels;
    TSqliteBoardStore store;
    TBoardApi api{store, levels, ShippedPlayRules()};
    std::string token;
    std::string renamed;
    std::string level;
};

// An answer in the API's form: a status it names, JSON unless it is a replay or a page.
void CheckAnswer(const TBoardAnswer& answer, std::initializer_list<int> statuses) {
    bool known = false;
    for (const int status : statuses) known = known || answer.status == status;
    FUZZ_CHECK(known);
    if (answer.contentType == "application/json") {
        FUZZ_CHECK(!nlohmann::json::parse(answer.body, nullptr, false).is_discarded());
    }
}

void Submit(TBoard& board, std::string_view replay) {
    const TBoardAnswer answer = board.api.Submit(board.token, replay);
    CheckAnswer(answer, {200, 413, 422});
    if (answer.status != 200) return;
    // An accepted run is listed, with the proof's time.
    const nlohmann::json kept = nlohmann::json::parse(answer.body);
    FUZZ_CHECK(kept["accepted"] == true);
    const nlohmann::json top = nlohmann::json::parse(board.api.Top(board.level, "100").body);
    bool listed = false;
    for (const auto& run : top["runs"]) listed = listed || run["player"] == "Fuzz";
    FUZZ_CHECK(listed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh board now and then: the players the inputs add would otherwise
    // fill the memory of a long run.
    static std::unique_ptr<TBoard> fresh;
    static int inputs = 0;
    if (!fresh || ++inputs % 20000 == 0) fresh = std::make_unique<TBoard>();
    TBoard& board = *fresh;
    if (size == 0) return 0;
    const std::string_view part(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            Submit(board, part);
            const bool whole = part.size() >= TReplay::kHeaderSize && part.substr(0, 8) == std::string_view(TReplay::kMagic, 8);
            Submit(board, SealReplayBody(whole ? part.substr(TReplay::kHeaderSize) : part));
            break;
        }
        case 1:
            CheckAnswer(board.api.Register(part), {201, 400, 409});
            CheckAnswer(board.api.Rename(board.renamed, part), {200, 400, 409});
            CheckAnswer(board.api.Rename(part, part), {401});
            break;
        case 2:
            CheckAnswer(board.api.Top(part, ""), {404});
            CheckAnswer(board.api.Top(board.level, part), {200, 400});
            CheckAnswer(board.api.Rank(board.level, part), {200, 404});
            CheckAnswer(board.api.Top(board.level, "", part), {200, 400});
            CheckAnswer(board.api.Rank(board.level, "nobody", part), {400, 404});
            CheckAnswer(board.api.LevelPage(board.level, part), {200, 400});
            CheckAnswer(board.api.ReplayOf(part), {200, 404});
            CheckAnswer(board.api.LevelPage(part), {404});
            CheckAnswer(board.api.Me(part), {401});
            break;
        default: {
            // A name from the input: taken or refused, and wherever a page
            // lists it, it is text.
            const std::string name(part.substr(0, 24));
            const TBoardAnswer added = board.api.Register(
                nlohmann::json{{"name", name}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            CheckAnswer(added, {201, 400, 409});
            CheckAnswer(board.api.IndexPage(), {200});
            TBoardRun run;
            run.player = name;
            run.rank = 1;
            const std::string escaped = HtmlEscaped(name);
            FUZZ_CHECK(escaped.find_first_of("<>\"'") == std::string::npos);
            const std::string page = BoardLevelPage({"L0.DME", board.level, 1}, {run});
            FUZZ_CHECK(page.find("<td class=\"who\">" + escaped + "</td>") != std::string::npos);
            break;
        }
    }
    return 0;
}
