// What vanto_board is told on its command line (and by VANTO_BOARD_POSTGRES,
// which keeps a connection string out of the list of processes).
#pragma once

#include <string>
#include <vector>

#include "server/board_server.h"

struct TBoardProgramOptions {
    // The embedded store's folder (board.sqlite in it); unused with PostgreSQL.
    std::string dataFolder;
    // A libpq connection string: the board keeps its runs in that database.
    std::string postgres;
    // Level folders served beside the campaign's.
    std::vector<std::string> levelFolders;
    bool campaign = true;
    // Runs proved at once (0: one per core).
    int proofs = 0;
    TBoardServerOptions server;
    bool help = false;
};

// False, with why, for options that do not make a board.
bool ParseBoardOptions(const std::vector<std::string>& arguments, const std::string& postgresFromEnvironment,
                       TBoardProgramOptions& options, std::string& problem);

extern const char kBoardUsage[];
