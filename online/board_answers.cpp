/*
 * Turns the board's JSON answers into typed values and refuses those with missing fields, wrong
 * types or numbers out of range. The ReadBoard functions set `problem` to kNotReadable before
 * their checks and clear it only on success, so an early return needs no message of its own. They
 * share Parse and the small field readers, which leave their output alone when they fail. After a
 * false result the output may be partly filled and must not be used.
 */
#include "online/board_answers.h"

#include <nlohmann/json.hpp>

#include <cstdint>

using nlohmann::json;

namespace {

constexpr char kNotReadable[] = "the board answered something this game cannot read";

// The longest text a listed field may hold: names are 24 characters, times
// and dates a few more.
constexpr size_t kLongestText = 64;

// A text over `longest` is refused, not cut short. Reasons and error messages are read with a
// limit of 1000 instead.
bool Text(const json& object, const char* key, std::string& text, size_t longest = kLongestText) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return false;
    const std::string& value = found->get_ref<const std::string&>();
    if (value.size() > longest) return false;
    text = value;
    return true;
}

// Only JSON integers pass: 3 is read, but 3.0 and "3" are refused.
bool Number(const json& object, const char* key, int64_t& number) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return false;
    number = found->get<int64_t>();
    return true;
}

bool Flag(const json& object, const char* key, bool& flag) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_boolean()) return false;
    flag = found->get<bool>();
    return true;
}

// Reading stops at the first bad field, which leaves `run` partly filled. Collisions are read as
// 64 bits and checked against INT32_MAX before the cast, so a large value is refused instead of
// wrapping. Rank and run start at 1, while 0 ticks and 0 collisions are allowed.
bool ListedRun(const json& object, TBoardListedRun& run) {
    int64_t collisions = 0;
    const bool read = object.is_object() && Number(object, "rank", run.rank) && Text(object, "player", run.player) &&
                      Number(object, "ticks", run.ticks) && Text(object, "time", run.time) &&
                      Number(object, "collisions", collisions) && Text(object, "date", run.date) &&
                      Number(object, "run", run.run);
    if (!read || run.rank < 1 || run.ticks < 0 || collisions < 0 || collisions > INT32_MAX || run.run < 1) return false;
    run.collisions = static_cast<int32_t>(collisions);
    return true;
}

// The last argument turns exceptions off: text that is not JSON gives a discarded value, which
// fails the callers' is_object test.
json Parse(std::string_view text) { return json::parse(text.begin(), text.end(), nullptr, false); }

}  // namespace

bool ReadBoardSubmitted(std::string_view text, TBoardSubmitted& submitted, std::string& problem) {
    const json answer = Parse(text);
    problem = kNotReadable;
    if (!answer.is_object() || !Flag(answer, "accepted", submitted.accepted)) return false;
    // A refusal by the board is still a readable answer: this returns true with `accepted` false
    // and the reason set, and leaves `stored`, `rank` and `best` untouched.
    if (!submitted.accepted) {
        if (!Text(answer, "reason", submitted.reason, 1000)) return false;
        problem.clear();
        return true;
    }
    const auto best = answer.find("best");
    // The test against end() must come before ListedRun, which dereferences `best`.
    if (!Flag(answer, "stored", submitted.stored) || !Number(answer, "rank", submitted.rank) || best == answer.end() ||
        !ListedRun(*best, submitted.best)) {
        return false;
    }
    problem.clear();
    return true;
}

bool ReadBoardTop(std::string_view text, std::vector<TBoardListedRun>& runs, std::string& problem) {
    const json answer = Parse(text);
    problem = kNotReadable;
    runs.clear();
    const auto listed = answer.is_object() ? answer.find("runs") : answer.end();
    // Up to 100 entries are taken; a longer list is refused whole, and an empty one is a valid
    // answer.
    if (!answer.is_object() || listed == answer.end() || !listed->is_array() || listed->size() > 100) return false;
    for (const json& entry : *listed) {
        TBoardListedRun run;
        if (!ListedRun(entry, run)) {
            // One bad entry empties the list, so the caller gets all the runs or none.
            runs.clear();
            return false;
        }
        runs.push_back(std::move(run));
    }
    problem.clear();
    return true;
}

bool ReadBoardRun(std::string_view text, TBoardListedRun& run, std::string& problem) {
    problem = kNotReadable;
    // No is_object test is needed here, as ListedRun makes it first.
    if (!ListedRun(Parse(text), run)) return false;
    problem.clear();
    return true;
}

bool ReadBoardNewPlayer(std::string_view text, TBoardNewPlayer& player, std::string& problem) {
    const json answer = Parse(text);
    problem = kNotReadable;
    if (!answer.is_object() || !Text(answer, "name", player.name) || !Text(answer, "token", player.token)) return false;
    problem.clear();
    return true;
}

bool ReadBoardName(std::string_view text, std::string& name, std::string& problem) {
    const json answer = Parse(text);
    problem = kNotReadable;
    if (!answer.is_object() || !Text(answer, "name", name)) return false;
    problem.clear();
    return true;
}

// Empty when the text is not a JSON object or its "error" is missing, not a string or too long, so
// callers need words of their own for that case.
std::string BoardErrorOf(std::string_view text) {
    const json answer = Parse(text);
    std::string error;
    if (answer.is_object()) Text(answer, "error", error, 1000);
    return error;
}
