/*
 * Answers the requests of a leaderboard of proved runs: JSON for the data calls, HTML for the two
 * pages and raw bytes for a replay. A handler turns its text arguments into a level, start, player
 * or number, answers with an error status at the first that fails, and then asks the store and
 * formats what comes back. A submission takes the longest path: the token gives a player id, the
 * replay is judged into a verdict, and the store keeps a run built from that verdict. The handlers
 * share the store, the served levels and a map of known submitters, which has its own mutex.
 */
#include "board/board_api.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <utility>

#include "board/board_pages.h"
#include "sim/game.h"
#include "sim/game_clock.h"

using nlohmann::json;

namespace {

TBoardAnswer Json(int status, const json& value) {
    TBoardAnswer answer;
    answer.status = status;
    // Names are ASCII; anything else a store could hold is replaced, never thrown on.
    answer.body = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return answer;
}

// The top list, the rank answer and the "best" of a submission share this shape, so a change here
// reaches all three. "ticks" is the exact figure; "time" is the same value as text.
json RunJson(const TBoardRun& run) {
    return {{"rank", run.rank},           {"player", run.player},
            {"ticks", run.runTicks},      {"time", BoardRunTime(run.runTicks)},
            {"collisions", run.collisions}, {"date", BoardDate(run.submittedAt)},
            {"run", run.id}};
}

// The name a request body gives: {"name": "..."}; empty, with why, when none.
std::string NameOf(std::string_view body, std::string& problem) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which has to be ruled out before the lookup below.
    const json value = json::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        problem = "The request is not a JSON object.";
        return {};
    }
    const auto name = value.find("name");
    if (name == value.end() || !name->is_string()) {
        problem = "The request gives no \"name\".";
        return {};
    }
    // An empty problem means that the name is allowed. Callers test the returned name for
    // emptiness and send the problem as the text of their 400.
    problem = BoardNameProblem(name->get_ref<const std::string&>());
    return problem.empty() ? name->get<std::string>() : std::string();
}

// A whole number of at most 18 digits, or none.
std::optional<int64_t> NumberOf(std::string_view text) {
    // Eighteen nines are below the int64_t maximum of about 9.22e18, so the sum below cannot
    // overflow. Signs and spaces are refused like any other non-digit.
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The start a request names ("start=2" for START2): empty or -1 for the
// level's own start; none for anything but a whole number of at most 9 digits.
std::optional<int32_t> StartOf(std::string_view text) {
    if (text.empty()) return -1;
    const bool negative = text.front() == '-';
    // The sign goes before the length check, so nine digits remain at most and 999,999,999 fits an
    // int32_t either way. A lone "-" leaves empty text, which NumberOf refuses.
    if (negative) text.remove_prefix(1);
    if (text.size() > 9) return std::nullopt;
    const std::optional<int64_t> number = NumberOf(text);
    if (!number) return std::nullopt;
    return static_cast<int32_t>(negative ? -*number : *number);
}

constexpr char kNoSuchStart[] = "A start is a whole number (2 for START2; none for the level's own start).";

}  // namespace

std::string BoardRunTime(int64_t runTicks) {
    return TGameClock::FormatTime(static_cast<double>(runTicks) * TGame::kTickSeconds);
}

std::string BoardDate(int64_t secondsSince1970) {
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm utc{};
#ifdef _WIN32
    // The two platforms take these arguments in opposite order. Both fill the caller's struct, so
    // threads formatting dates at once share no buffer.
    gmtime_s(&utc, &time);
#else
    gmtime_r(&time, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

TBoardApi::TBoardApi(IBoardStore& store, const TServedLevels& levels, TPlayRules rules, TSubmissionLimits limits,
                     int proofsAtOnce)
    : store_(store),
      levels_(levels),
      rules_(std::move(rules)),
      limits_(limits),
      proofs_(proofsAtOnce) {}

// The job writes to a local through a reference, so this relies on Run returning only after the
// job has ended.
TSubmissionVerdict TBoardApi::Prove(std::string_view replay) {
    TSubmissionVerdict verdict;
    proofs_.Run([&] { verdict = JudgeSubmission(replay, levels_, rules_, limits_); });
    return verdict;
}

TBoardAnswer TBoardApi::Error(int status, std::string_view why) { return Json(status, {{"error", why}}); }

// Null both for text that is not a digest in hex and for a digest that is not served, so callers
// answer the two alike.
const TServedLevel* TBoardApi::LevelNamed(std::string_view level) const {
    TSha256Digest digest{};
    if (!TSha256::FromHex(level, digest)) return nullptr;
    return levels_.Find(digest);
}

TBoardAnswer TBoardApi::Levels() {
    json levels = json::array();
    for (const TServedLevel& level : levels_.Levels()) {
        levels.push_back({{"name", level.name}, {"sha256", TSha256::Hex(level.digest)}, {"runs", store_.RunCount(level.digest)}});
    }
    return Json(200, {{"levels", levels}});
}

TBoardAnswer TBoardApi::Register(std::string_view body) {
    std::string problem;
    const std::string name = NameOf(body, problem);
    if (name.empty()) return Error(400, problem);
    // The name is claimed without a lookup beforehand, which would leave a gap for another request
    // to take it. An empty token is read as a taken name.
    const std::string token = store_.AddPlayer(name);
    if (token.empty()) return Error(409, "The name \"" + name + "\" is taken.");
    return Json(201, {{"name", name}, {"token", token}});
}

TBoardAnswer TBoardApi::Me(std::string_view token) {
    const std::optional<TBoardPlayer> player = store_.PlayerOfToken(token);
    if (!player) return Error(401, "The board does not know this token.");
    return Json(200, {{"name", player->name}});
}

TBoardAnswer TBoardApi::Rename(std::string_view token, std::string_view body) {
    const std::optional<TBoardPlayer> player = store_.PlayerOfToken(token);
    if (!player) return Error(401, "The board does not know this token.");
    std::string problem;
    const std::string name = NameOf(body, problem);
    if (name.empty()) return Error(400, problem);
    if (!store_.RenamePlayer(player->id, name)) return Error(409, "The name \"" + name + "\" is taken.");
    return Json(200, {{"name", name}});
}

// Remembers which player a token belongs to, so that repeated submissions skip the store. The key
// is the token's hash, and only the id is kept, so a rename leaves the entries valid. Unknown
// tokens are not remembered: one registered later is found, and wrong ones do not fill the map.
std::optional<int64_t> TBoardApi::SubmitterOf(std::string_view token) {
    constexpr size_t kRemembered = 100000;
    const std::string hash = BoardTokenHash(token);
    {
        const std::lock_guard<std::mutex> lock(submittersMutex_);
        const auto known = submitters_.find(hash);
        if (known != submitters_.end()) return known->second;
    }
    // The store is asked with the mutex released, so a slow lookup does not hold up other
    // submitters. Two threads may both miss the same token; they then add the same id.
    const std::optional<TBoardPlayer> player = store_.PlayerOfToken(token);
    if (!player) return std::nullopt;
    const std::lock_guard<std::mutex> lock(submittersMutex_);
    // A full map is emptied whole; the cost is one store lookup for each token seen again.
    if (submitters_.size() >= kRemembered) submitters_.clear();
    submitters_.emplace(hash, player->id);
    return player->id;
}

TBoardAnswer TBoardApi::Submit(std::string_view token, std::string_view replay) {
    // The token comes first, so an unknown one is turned away before any work goes into judging
    // the replay.
    const std::optional<int64_t> player = SubmitterOf(token);
    if (!player) return Error(401, "The board does not know this token.");
    const TSubmissionVerdict verdict = Prove(replay);
    if (!verdict.accepted) {
        return Json(verdict.tooLarge ? 413 : 422,
                    {{"accepted", false}, {"reason", verdict.refusal}});
    }
    // Level, start, ticks and collisions come from the verdict, not from claims in the request. An
    // accepted verdict must carry a level, as it is dereferenced here.
    TProvedRun run;
    run.playerId = *player;
    run.level = verdict.level->digest;
    run.start = verdict.startId;
    run.runTicks = verdict.runTicks;
    run.collisions = verdict.collisions;
    run.replay = std::string(replay);
    run.submittedAt = static_cast<int64_t>(std::time(nullptr));
    const TKeptRun kept = store_.Keep(run);
    // An id of 0 is read as nothing kept, so a store must not give it to a real run.
    if (kept.best.id == 0) return Error(503, "The board cannot keep runs at the moment; send it again later.");
    // "ticks", "time" and "collisions" describe the run just sent, while "rank" belongs to "best",
    // which may be an earlier run of the player.
    return Json(200, {{"accepted", true},
                      {"level", TSha256::Hex(run.level)},
                      {"start", run.start},
                      {"ticks", run.runTicks},
                      {"time", BoardRunTime(run.runTicks)},
                      {"collisions", run.collisions},
                      {"stored", kept.newBest},
                      {"best", RunJson(kept.best)},
                      {"rank", kept.best.rank}});
}

TBoardAnswer TBoardApi::Top(std::string_view level, std::string_view count, std::string_view start) {
    const TServedLevel* served = LevelNamed(level);
    if (!served) return Error(404, "The board does not serve this level.");
    const std::optional<int32_t> from = StartOf(start);
    if (!from) return Error(400, kNoSuchStart);
    int64_t wanted = kDefaultTop;
    if (!count.empty()) {
        const std::optional<int64_t> number = NumberOf(count);
        // "0" parses and fails the range check; "-5" and "abc" already fail in NumberOf. All get
        // the same 400.
        if (!number || *number < 1 || *number > kLongestTop) {
            return Error(400, "A top list has 1 to " + std::to_string(kLongestTop) + " runs.");
        }
        wanted = *number;
    }
    json runs = json::array();
    for (const TBoardRun& run : store_.Top({served->digest, *from}, wanted)) runs.push_back(RunJson(run));
    return Json(200, {{"level", TSha256::Hex(served->digest)}, {"name", served->name}, {"start", *from}, {"runs", runs}});
}

TBoardAnswer TBoardApi::Rank(std::string_view level, std::string_view player, std::string_view start) {
    const TServedLevel* served = LevelNamed(level);
    if (!served) return Error(404, "The board does not serve this level.");
    const std::optional<int32_t> from = StartOf(start);
    if (!from) return Error(400, kNoSuchStart);
    const std::optional<TBoardPlayer> named = store_.PlayerNamed(player);
    if (!named) return Error(404, "The board has no player of that name.");
    const std::optional<TBoardRun> best = store_.BestOf(named->id, {served->digest, *from});
    if (!best) return Error(404, named->name + " has no run of this level on the board.");
    return Json(200, RunJson(*best));
}

TBoardAnswer TBoardApi::ReplayOf(std::string_view runId) {
    const std::optional<int64_t> id = NumberOf(runId);
    std::optional<std::string> replay;
    // A malformed id leaves the replay empty and so ends in the same 404 as an unknown run.
    if (id) replay = store_.Replay(*id);
    if (!replay) return Error(404, "The board lists no such run.");
    TBoardAnswer answer;
    answer.contentType = "application/octet-stream";
    answer.body = std::move(*replay);
    return answer;
}

TBoardAnswer TBoardApi::IndexPage() {
    std::vector<TBoardPageLevel> levels;
    for (const TServedLevel& level : levels_.Levels()) {
        levels.push_back({level.name, TSha256::Hex(level.digest), store_.RunCount(level.digest)});
    }
    TBoardAnswer answer;
    answer.contentType = "text/html; charset=utf-8";
    answer.body = BoardIndexPage(levels);
    return answer;
}

TBoardAnswer TBoardApi::LevelPage(std::string_view level, std::string_view start) {
    TBoardAnswer answer;
    answer.contentType = "text/html; charset=utf-8";
    const TServedLevel* served = LevelNamed(level);
    const std::optional<int32_t> from = StartOf(start);
    if (!served || !from) {
        // An unserved level outweighs a bad start: with both wrong the page is a 404, and 400 is
        // left for a served level with an unreadable start.
        answer.status = served ? 400 : 404;
        answer.body = BoardMissingPage(served ? kNoSuchStart : "The board does not serve this level.");
        return answer;
    }
    const std::vector<TBoardRun> runs = store_.Top({served->digest, *from}, kLongestTop);
    // The run count is asked for the level without a start, whereas the runs listed are those of
    // the chosen start, so the two can differ.
    TBoardPageLevel page{served->name, TSha256::Hex(served->digest), store_.RunCount(served->digest), *from, {}};
    // The loop variable hides the text parameter of the same name; the start being shown is left
    // out of the others.
    for (const int32_t start : store_.StartsOf(served->digest)) {
        if (start != *from) page.otherStarts.push_back(start);
    }
    answer.body = BoardLevelPage(page, runs);
    return answer;
}
