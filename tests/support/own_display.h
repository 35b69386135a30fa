// An X display of the test's own (Xvfb) with a screen of the size asked
// for, for windows larger than the shared test display: started on a free
// display number, made this process's DISPLAY, and stopped (DISPLAY put
// back) when the object goes. Must be made before anything connects to X.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class TOwnDisplay {
public:
    TOwnDisplay(int width, int height) {
        if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) {
            problem_ = "Xvfb is not installed";
            return;
        }
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            problem_ = "no pipe";
            return;
        }
        const char* old = std::getenv("DISPLAY");
        if (old) oldDisplay_ = old;
        hadDisplay_ = old != nullptr;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // Xvfb writes the display's number once it takes connections.
        std::string number;
        char c = 0;
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipeFds[0]);
        if (number.empty()) {
            problem_ = "Xvfb did not start";
            return;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~TOwnDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (hadDisplay_) {
            ::setenv("DISPLAY", oldDisplay_.c_str(), 1);
        } else {
            ::unsetenv("DISPLAY");
        }
    }
    TOwnDisplay(const TOwnDisplay&) = delete;
    TOwnDisplay& operator=(const TOwnDisplay&) = delete;

    // Why there is no display, or empty when there is one.
    const std::string& Problem() const { return problem_; }

private:
    pid_t pid_ = -1;
    std::string problem_;
    std::string oldDisplay_;
    bool hadDisplay_ = false;
};
