// A vanto_board process of a test's own: started on a free loopback port,
// waited for until it says where it listens (never for a fixed time), and
// killed when the test ends. Its log (the requests it served) is kept in a
// file the test can read.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

class TBoardProcess {
public:
    TBoardProcess() = default;
    ~TBoardProcess() {
        Signal(SIGKILL);
        Wait();
    }
    TBoardProcess(const TBoardProcess&) = delete;
    TBoardProcess& operator=(const TBoardProcess&) = delete;

    // Starts `program` with `arguments` and "--listen 127.0.0.1:0" unless
    // they say where; `environment` entries ("NAME=value") are added to the
    // test's. True once it listens; false, with what it printed, when it
    // ends or stays silent for a minute.
    bool Start(const std::string& program, std::vector<std::string> arguments, const std::string& logFile,
               const std::vector<std::string>& environment = {}) {
        bool listens = false;
        for (const std::string& argument : arguments) listens = listens || argument == "--listen";
        if (!listens) arguments.insert(arguments.end(), {"--listen", "127.0.0.1:0"});
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (log >= 0) dup2(log, 2);
            close(out[0]);
            for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        output_ = out[0];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < deadline) {
            const size_t at = printed_.find("listening on ");
            const size_t end = at == std::string::npos ? at : printed_.find('\n', at);
            if (end != std::string::npos) {
                address_ = printed_.substr(at + 13, end - at - 13);
                port_ = std::atoi(address_.substr(address_.rfind(':') + 1).c_str());
                return port_ > 0;
            }
            pollfd wait{output_, POLLIN, 0};
            if (poll(&wait, 1, 1000) <= 0) continue;
            char buffer[512];
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) break;
            printed_.append(buffer, static_cast<size_t>(n));
        }
        return false;
    }

    int Port() const { return port_; }
    const std::string& Address() const { return address_; }
    const std::string& Printed() const { return printed_; }

    void Signal(int signal) const {
        if (pid_ > 0) kill(pid_, signal);
    }
    // The exit status, or 128 + the signal that ended it.
    int Wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        if (output_ >= 0) close(output_), output_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = 0;
    int output_ = -1;
    int port_ = 0;
    std::string printed_;
    std::string address_;
};
