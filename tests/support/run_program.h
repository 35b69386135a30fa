// Runs a command line through the shell and collects what it printed on
// both streams and how it exited, for the tests of the command-line tools.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

struct TProgramRun {
    int exitCode = -1;  // -1: killed by a signal or not started
    std::string output;
};

inline TProgramRun RunProgram(const std::string& commandLine) {
    TProgramRun run;
    const std::string command = commandLine + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe.release());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
