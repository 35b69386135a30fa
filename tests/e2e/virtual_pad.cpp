/*
 * Plays a pad in the game's process by way of two files. Do appends lines to a script that the
 * preloaded shim reads after each frame, then polls the shim's ack file until its count of lines
 * done reaches sent_. Both counts run from the start of the script, so one object serves one run
 * of the game.
 */
#include "tests/e2e/virtual_pad.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Bounds one whole Do, the waits written in its lines included.
constexpr double kPatienceSeconds = 60.0;

struct TAck {
    size_t done = 0;
    unsigned long frames = 0;
};

// A file not there yet reads as zeros, so polling simply goes on.
TAck ReadAck(const std::string& path) {
    TAck ack;
    std::ifstream in(path);
    in >> ack.done >> ack.frames;
    return ack;
}

}  // namespace

std::string VirtualPadUnavailable() {
    const std::string unavailable = GameSessionUnavailable();
    if (!unavailable.empty()) return unavailable;
    if (!std::filesystem::exists(VANTO_VIRTUAL_PAD_SHIM)) return "the virtual pad is not built";
    return {};
}

TVirtualPad::TVirtualPad(const TGameSession& game) : script_(game.File("virtual_pad.txt")) {
    std::ofstream(script_, std::ios::trunc);
}

std::vector<std::string> TVirtualPad::Environment(std::vector<std::string> more) const {
    more.push_back(std::string("LD_PRELOAD=") + VANTO_VIRTUAL_PAD_SHIM);
    more.push_back("VANTO_TEST_PAD=" + script_);
    return more;
}

bool TVirtualPad::Do(const std::string& lines) {
    std::string text;
    for (size_t start = 0; start <= lines.size();) {
        size_t end = lines.find(';', start);
        if (end == std::string::npos) end = lines.size();
        std::string line = lines.substr(start, end - start);
        while (!line.empty() && line.front() == ' ') line.erase(line.begin());
        if (!line.empty()) {
            text += line + "\n";
            // Blank pieces are neither written nor counted, which keeps sent_ equal to the
            // script's line count.
            ++sent_;
        }
        start = end + 1;
    }
    {
        // Appends, because the shim skips as many lines from the top as it has done.
        std::ofstream out(script_, std::ios::app | std::ios::binary);
        out << text << std::flush;
    }
    const std::string ack = script_ + ".ack";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatienceSeconds);
    unsigned long doneAt = 0;
    bool done = false;
    while (std::chrono::steady_clock::now() < deadline) {
        const TAck now = ReadAck(ack);
        if (!done && now.done >= sent_) {
            done = true;
            doneAt = now.frames;
        }
        // Lines first seen done at frame 40 return at 42 or later.
        if (done && now.frames >= doneAt + 2) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool TVirtualPad::Tap(const std::string& button) {
    return Do("button " + button + " 1; wait 50; button " + button + " 0");
}

bool TVirtualPad::PlayLevelOne() {
    // Sent as one script, so the game's clock times the waits, not this polling.
    return Do("button a 1; wait 40; button a 0; axis leftx 1; wait 450; axis leftx 0; wait 170;"
              "axis lefttrigger 1; wait 60; axis lefttrigger 0");
}
