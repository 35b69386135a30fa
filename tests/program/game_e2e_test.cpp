// The real game in the test X server, driven like a player with xdotool:
// start a game, pause, leave to the menu, quit; and an unreadable level.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr && std::system("command -v xdotool >/dev/null") == 0; }

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Xdo(const std::string& arguments) {
    const std::string command = "timeout 10 xdotool " + arguments + " >/dev/null 2>&1";
    std::system(command.c_str());
}

// SDL's message box has no class and a title xdotool cannot match: once
// mapped it is a second visible top-level window without a class. Without a
// window manager it needs the focus before it takes keys. True once a box
// was there and has gone.
bool AnswerMessageBox(const std::string& key) {
    const std::string boxes = "xdotool search --onlyvisible --maxdepth 1 --classname '^$' 2>/dev/null | wc -l";
    const std::string press =
        "timeout 2 sh -c 'ids=$(xdotool search --onlyvisible --maxdepth 1 --classname \"^$\" 2>/dev/null); "
        "[ $(echo \"$ids\" | wc -l) -ge 2 ] && "
        "xdotool windowfocus --sync $(echo \"$ids\" | tail -1) key " + key + "' > /dev/null 2>&1";
    bool seen = false;
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::unique_ptr<FILE, int (*)(FILE*)> count(popen(boxes.c_str(), "r"), &pclose);
        int windows = 0;
        if (count && std::fscanf(count.get(), "%d", &windows) != 1) windows = 0;
        if (windows >= 2) {
            seen = true;
            std::system(press.c_str());
        } else if (seen) {
            return true;
        }
        Pause(200);
    }
    return false;
}

// A copy of the game directory: the shared pictures and sounds linked, the
// settings and levels copied so a test may change them.
void MakeGameDir(const TTempDir& dir) {
    const fs::path game(VANTO_GAME_DIR);
    for (const char* linked : {"Textures", "Menu", "Music", "Sounds", "effects"}) {
        fs::create_directory_symlink(game / linked, dir.Path() / linked);
    }
    fs::copy(game / "Levels", dir.Path() / "Levels", fs::copy_options::recursive);
    fs::copy_file(game / "settings.ini", dir.Path() / "settings.ini");
}

class TRunningGame {
public:
    explicit TRunningGame(const fs::path& dir) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(VANTO_PROGRAM, VANTO_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        Xdo("search --sync --name '^Vanto$'");  // at most 10 s
        Pause(1000);
    }
    ~TRunningGame() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit code once the game has ended by itself within `ms`, or -1.
    int WaitForExit(int ms) {
        for (int waited = 0; waited < ms; waited += 50) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            Pause(50);
        }
        return -1;
    }
    bool Running() {
        int status = 0;
        return waitpid(pid_, &status, WNOHANG) == 0;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

void Key(const std::string& key) {
    Xdo("key " + key);
    Pause(400);
}

// The game's own screenshots, oldest first.
std::vector<fs::path> Screenshots(const fs::path& dir) {
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("screenshot", 0) == 0) shots.push_back(entry.path());
    }
    std::sort(shots.begin(), shots.end(), [](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a) < fs::last_write_time(b) ||
               (fs::last_write_time(a) == fs::last_write_time(b) && a.string().size() < b.string().size());
    });
    return shots;
}

}  // namespace

TEST(GameEndToEnd, StartPauseLeaveAndQuit) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display and xdotool";
    TTempDir dir;
    MakeGameDir(dir);
    TRunningGame game(dir.Path());
    Key("Print");   // the main menu
    Key("Return");  // New Game
    Pause(600);
    Key("Escape");  // pause: the in-game menu over the level
    Key("Print");
    Key("Up");      // wraps to the fourth button: Leave Game
    Key("Return");
    Pause(300);
    Key("Print");   // the main menu again
    ASSERT_TRUE(game.Running());
    Key("Escape");  // Escape in the main menu ends the program
    EXPECT_EQ(game.WaitForExit(5000), 0);

    const std::vector<fs::path> shots = Screenshots(dir.Path());
    ASSERT_EQ(shots.size(), 3u);
    const std::string menuBefore = TTempDir::ReadFile(shots[0].string());
    const std::string paused = TTempDir::ReadFile(shots[1].string());
    const std::string menuAfter = TTempDir::ReadFile(shots[2].string());
    EXPECT_EQ(menuBefore, menuAfter);  // the same main menu, first button selected
    EXPECT_NE(menuBefore, paused);
}

TEST(GameEndToEnd, AnUnreadableLevelShowsAMessageAndTheMenuComesBack) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display and xdotool";
    TTempDir dir;
    MakeGameDir(dir);
    // The first level of the list is damaged.
    for (const auto& entry : fs::directory_iterator(dir.Path() / "Levels")) {
        if (entry.path().extension() == ".DME") {
            fs::resize_file(entry.path(), 40);
        }
    }
    TRunningGame game(dir.Path());
    Key("Return");  // New Game: the load fails, a message box opens
    Pause(800);
    EXPECT_TRUE(AnswerMessageBox("Return"));
    Pause(600);
    ASSERT_TRUE(game.Running());
    Xdo("search --name '^Vanto$' windowfocus --sync");
    Pause(300);
    Key("Escape");  // the main menu is back: Escape quits
    EXPECT_EQ(game.WaitForExit(5000), 0);
}
