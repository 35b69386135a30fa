// What the board answers, read from its JSON (BOARD_API.md) with every
// field checked: an answer of another shape is a problem to tell, never a
// crash or a guess.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TBoardListedRun {
    int64_t rank = 0;
    std::string player;
    int64_t ticks = 0;
    std::string time;
    int32_t collisions = 0;
    std::string date;
    int64_t run = 0;
};

struct TBoardSubmitted {
    bool accepted = false;
    std::string reason;  // why not, when not accepted
    bool stored = false;
    int64_t rank = 0;
    TBoardListedRun best;
};

struct TBoardNewPlayer {
    std::string name;
    std::string token;
};

// Each false, with why, for an answer that is not of its shape.
bool ReadBoardSubmitted(std::string_view json, TBoardSubmitted& submitted, std::string& problem);
bool ReadBoardTop(std::string_view json, std::vector<TBoardListedRun>& runs, std::string& problem);
bool ReadBoardRun(std::string_view json, TBoardListedRun& run, std::string& problem);
bool ReadBoardNewPlayer(std::string_view json, TBoardNewPlayer& player, std::string& problem);
bool ReadBoardName(std::string_view json, std::string& name, std::string& problem);
// The "error" of an answer the board refused, when it says one.
std::string BoardErrorOf(std::string_view json);
