#include "platform/sdl_message_box.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/platform/window_fixture.h"

namespace {
constexpr int kNoAnswer = -1;

// Shows one box in a child process and answers it by pressing `key` through
// xdotool; the child reports the answer in its exit code. A box that never
// appears or never closes ends in kNoAnswer instead of a hanging test. When
// `width` is given, it is set to the box's width in pixels, seen before the
// answer.
int ShowAndAnswer(TMessageButtons buttons, const std::string& caption, const std::string& key,
                  const std::string& text = "Vanto test box", int* width = nullptr) {
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);  // SDL shows the box from a process of its own: both go together
        TSdlMessageBox box;
        const TMessageAnswer answer = box.Show(text, caption, buttons, TMessageIcon::Exclamation);
        _exit(10 + static_cast<int>(answer));
    }
    setpgid(child, child);
    // SDL's box stores its title in a form xdotool cannot match, and it has
    // no class: once mapped, it is the one visible top-level window without a
    // class besides the root. Without a window manager it needs the focus
    // given to it before it takes keys.
    const std::string press =
        "timeout 2 sh -c 'ids=$(xdotool search --onlyvisible --maxdepth 1 --classname \"^$\" 2>/dev/null); "
        "[ $(echo \"$ids\" | wc -l) -ge 2 ] && "
        "xdotool windowfocus --sync $(echo \"$ids\" | tail -1) key " + key + "' > /dev/null 2>&1";
    const std::string measure =
        "ids=$(xdotool search --onlyvisible --maxdepth 1 --classname '^$' 2>/dev/null); "
        "[ $(echo \"$ids\" | wc -l) -ge 2 ] && xdotool getwindowgeometry --shell $(echo \"$ids\" | tail -1) | "
        "sed -n 's/^WIDTH=//p'";
    int status = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) - 10 : kNoAnswer;
        }
        if (width != nullptr && *width <= 0) {
            if (std::FILE* pipe = popen(measure.c_str(), "r")) {
                char line[32] = {};
                if (std::fgets(line, sizeof line, pipe) != nullptr) *width = std::atoi(line);
                pclose(pipe);
            }
            if (*width <= 0) {
                usleep(100000);
                continue;
            }
        }
        std::system(press.c_str());
        usleep(100000);
    }
    kill(-child, SIGKILL);
    waitpid(child, &status, 0);
    return kNoAnswer;
}

struct TSdlMessageBoxTest : ::testing::Test {
    void SetUp() override {
        if (!DisplayAvailable()) GTEST_SKIP() << "no display to show a box on";
        if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    }
};
}  // namespace

TEST_F(TSdlMessageBoxTest, QuestionsAreAnsweredYesWithEnterAndNoWithEscape) {
    EXPECT_EQ(ShowAndAnswer(TMessageButtons::YesNo, "Vanto question one", "Return"),
              static_cast<int>(TMessageAnswer::Yes));
    EXPECT_EQ(ShowAndAnswer(TMessageButtons::YesNo, "Vanto question two", "Escape"),
              static_cast<int>(TMessageAnswer::No));
}

// A long sentence, as a level list the game cannot use gives one, is set
// on several lines: the box stays narrower than a small screen.
TEST_F(TSdlMessageBoxTest, ALongMessageIsWrapped) {
    const std::string text =
        "No level to play: the level list \"Levels/levels.m3u\" lists no level it can use (line 2: the path has "
        "no #EXTINF line before it, so it is no entry of an extended M3U list).";
    int width = 0;
    EXPECT_EQ(ShowAndAnswer(TMessageButtons::Ok, "Vanto long message", "Return", text, &width),
              static_cast<int>(TMessageAnswer::Ok));
    EXPECT_GT(width, 0) << "the box was never seen";
    EXPECT_LT(width, 640);
}

TEST_F(TSdlMessageBoxTest, AMessageIsAcknowledgedWithOk) {
    EXPECT_EQ(ShowAndAnswer(TMessageButtons::Ok, "Vanto message", "Return"), static_cast<int>(TMessageAnswer::Ok));
}
