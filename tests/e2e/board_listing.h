// What a board on loopback lists of a game's level, read through its API as
// any client reads it: the players of its best runs in order, and the replay
// of a player's run there.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "shell/sha256.h"
#include "tests/e2e/game_session.h"
#include "tests/support/board_process.h"
#include "tests/support/temp_dir.h"

// The board's name for a level of `game`: the SHA-256 of its file.
inline std::string LevelDigest(const TGameSession& game, const std::string& level) {
    return TSha256::Hex(TSha256::Of(TTempDir::ReadFile(game.File(level))));
}

// The level's runs as the board lists them, best first; empty when it does not answer.
inline nlohmann::json ListedRuns(const TBoardProcess& board, const std::string& digest) {
    httplib::Client client("127.0.0.1", board.Port());
    const auto top = client.Get("/api/levels/" + digest + "/top");
    EXPECT_TRUE(top && top->status == 200) << (top ? top->body : "no answer");
    if (!top || top->status != 200) return nlohmann::json::array();
    return nlohmann::json::parse(top->body)["runs"];
}

inline std::vector<std::string> ListedPlayers(const TBoardProcess& board, const std::string& digest) {
    std::vector<std::string> players;
    for (const nlohmann::json& run : ListedRuns(board, digest)) players.push_back(run["player"]);
    return players;
}

// The replay of `player`'s listed run, byte for byte as the board keeps it.
inline std::string ListedReplay(const TBoardProcess& board, const std::string& digest, const std::string& player) {
    for (const nlohmann::json& run : ListedRuns(board, digest)) {
        if (run["player"] != player) continue;
        httplib::Client client("127.0.0.1", board.Port());
        const auto replay = client.Get("/api/runs/" + std::to_string(run["run"].get<int64_t>()) + "/replay");
        EXPECT_TRUE(replay && replay->status == 200);
        return replay && replay->status == 200 ? replay->body : std::string();
    }
    ADD_FAILURE() << player << " has no run listed";
    return {};
}
