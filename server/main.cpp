// vanto_board: a leaderboard server that lists a run only once it has
// played it again itself. See BOARD_API.md.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "board/board_api.h"
#include "board/postgres_board_store.h"
#include "board/served_levels.h"
#include "board/sqlite_board_store.h"
#include "replay/play_rules.h"
#include "server/board_options.h"
#include "server/board_server.h"
#include "shell/paths.h"

namespace {

std::unique_ptr<IBoardStore> OpenStore(const TBoardProgramOptions& options, std::string& described, std::string& problem) {
    if (!options.postgres.empty()) {
        auto store = std::make_unique<TPostgresBoardStore>();
        if (!store->Open(options.postgres, problem)) {
            problem = "Cannot use the PostgreSQL database: " + problem;
            return nullptr;
        }
        described = "PostgreSQL";
        return store;
    }
    std::error_code error;
    std::filesystem::create_directories(options.dataFolder, error);
    if (error) {
        problem = "Cannot make the data folder " + options.dataFolder + ": " + error.message();
        return nullptr;
    }
    const std::string path = (std::filesystem::path(options.dataFolder) / "board.sqlite").string();
    auto store = std::make_unique<TSqliteBoardStore>();
    if (!store->Open(path, problem)) return nullptr;
    described = path;
    return store;
}

}  // namespace

int main(int argc, char** argv) {
    // SIGINT and SIGTERM end the board cleanly: a watcher waits for them and
    // stops the server. They are blocked before any thread is made (the
    // store's, the proofs'), as threads inherit the mask: a thread that had
    // them open would take one and end the process where it stands.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    const char* fromEnvironment = std::getenv("VANTO_BOARD_POSTGRES");
    TBoardProgramOptions options;
    std::string problem;
    if (!ParseBoardOptions(std::vector<std::string>(argv + 1, argv + argc), fromEnvironment ? fromEnvironment : "",
                           options, problem)) {
        std::fprintf(stderr, "vanto_board: %s\n%s", problem.c_str(), kBoardUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kBoardUsage, stdout);
        return 0;
    }

    TServedLevels levels;
    std::vector<std::string> folders = options.levelFolders;
    if (options.campaign) {
        const std::string campaign = (std::filesystem::path(DataFolderFor(ExecutableFolder())) / "Levels").string();
        folders.insert(folders.begin(), campaign);
    }
    for (const std::string& folder : folders) {
        std::vector<std::string> unreadable;
        if (!levels.AddFolder(folder, problem, &unreadable)) {
            std::fprintf(stderr, "vanto_board: cannot read the level folder %s\n", problem.c_str());
            return 1;
        }
        for (const std::string& file : unreadable) std::fprintf(stderr, "vanto_board: left out %s\n", file.c_str());
    }

    std::string described;
    std::unique_ptr<IBoardStore> store = OpenStore(options, described, problem);
    if (!store) {
        std::fprintf(stderr, "vanto_board: %s\n", problem.c_str());
        return 1;
    }
    TBoardApi api(*store, levels, ShippedPlayRules(), TSubmissionLimits{}, options.proofs);
    TBoardServer server(api, options.server);
    if (!server.Bind(problem)) {
        std::fprintf(stderr, "vanto_board: %s\n", problem.c_str());
        return 1;
    }

    // The watcher stops the server on SIGINT or SIGTERM.
    std::thread watcher([&server, stopping] {
        int signal = 0;
        sigwait(&stopping, &signal);
        server.Stop();
    });

    std::printf("vanto_board: %zu levels, runs kept in %s\nlistening on %s\n", levels.Levels().size(), described.c_str(),
                server.Address().c_str());
    std::fflush(stdout);
    server.Serve();
    // Stopped by a signal; or the server ended on its own, and the watcher is woken to go too.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    std::printf("vanto_board: stopped\n");
    return 0;
}
