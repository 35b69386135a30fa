// Start-up: the time from launching the game to its first menu frame on the
// screen (startup_probe: the game itself, ended after that frame), against
// the floor, a bare SDL window with a GL context and one clear and present
// (bare_window_probe). Both are launched as processes from the assembled
// game directory, alternately, and each figure is the least of its runs.
// Needs a display; on a machine without one run it on Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/startup_bench
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

constexpr int kRuns = 7;
constexpr double kGoal = 1.25;

// Seconds from the launch to the end of the program; negative when it failed.
double TimeRun(const char* program) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0x0001 /* O_WRONLY */, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0x0001, 0);
    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1.0;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

}  // namespace

int main(int, char**) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::printf("startup_bench: no display to draw on; skipped\n");
        return 0;
    }
    std::error_code error;
    std::filesystem::current_path(VANTO_GAME_DIR, error);
    if (error) {
        std::fprintf(stderr, "startup_bench: no game directory %s\n", VANTO_GAME_DIR);
        return 1;
    }
    double game = 1e9;
    double bare = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const double b = TimeRun(BARE_WINDOW_PROBE);
        const double g = TimeRun(STARTUP_PROBE);
        if (b < 0.0 || g < 0.0) {
            std::fprintf(stderr, "startup_bench: a probe failed (bare %.3f, game %.3f)\n", b, g);
            return 1;
        }
        bare = std::min(bare, b);
        game = std::min(game, g);
    }
    const double ratio = game / bare;
    std::printf("GOAL start-up to the first menu frame: %.2fx a bare window (game %.3f s, bare %.3f s, least of %d)"
                " - goal <= %.2fx: %s\n",
                ratio, game, bare, kRuns, kGoal, ratio <= kGoal ? "met" : "NOT MET");
    return 0;
}
