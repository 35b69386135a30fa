#include "tests/e2e/game_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* kOutputFile = "session-output.log";
// The longest any wait goes on: under the sanitizers, on a software GL and on
// a machine whose cores are all busy, the game takes a while to start and to
// draw. Every wait ends as soon as what it waits for is there.
constexpr double kPatienceSeconds = 120.0;
// A request for a screenshot made in a frame that reads no keys (the one
// that loads a level) is lost; after this long it is made again.
constexpr double kScreenshotRetrySeconds = 2.0;

using TClock = std::chrono::steady_clock;

TClock::time_point Deadline(double seconds) {
    return TClock::now() + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(seconds));
}

std::string Capture(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        ::pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The message boxes on the display: SDL draws them as visible top-level
// windows without a class, whose title reads back (xdotool's search cannot
// match it). The root window and the helper windows Wine keeps have no class
// either, but no title.
std::vector<std::string> MessageBoxWindows() {
    const std::string ids = Capture(
        "for w in $(xdotool search --onlyvisible --maxdepth 1 --classname '^$' 2>/dev/null); do "
        "[ -n \"$(xdotool getwindowname $w 2>/dev/null)\" ] && echo $w; done");
    std::vector<std::string> result;
    size_t start = 0;
    while (start < ids.size()) {
        const size_t end = ids.find('\n', start);
        result.push_back(ids.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

std::set<fs::path> Screenshots(const fs::path& dir) {
    std::set<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(dir, error)) return files;  // none taken yet
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("screenshot", 0) == 0 && entry.path().extension() == ".png") files.insert(entry.path());
    }
    return files;
}

}  // namespace

std::string GameSessionUnavailable() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return "no display";
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) return "xdotool is not installed";
    if (!fs::exists(fs::path(VANTO_GAME_DIR) / "vanto")) return "the game is not built";
    return {};
}

TGameSession::TGameSession() : TGameSession(fs::path(VANTO_GAME_DIR)) {}

TGameSession::TGameSession(const fs::path& gameDir) {
    fs::copy(gameDir, Dir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Pictures a player took in the build's directory are not this session's.
    for (const fs::path& old : Screenshots(Dir())) fs::remove(old);
}

TGameSession::~TGameSession() { Kill(); }

void TGameSession::WriteFile(const std::string& relative, const std::string& bytes) const {
    dir_.Write(relative, bytes);
}

void TGameSession::RemoveFile(const std::string& relative) const {
    std::error_code error;
    fs::remove(Dir() / relative, error);
}

bool TGameSession::Start(const std::vector<std::string>& environment) {
    program_is_tool_ = false;
    return Launch({installedGame_.empty() ? std::string("./vanto") : installedGame_.string()}, environment, "^Vanto$");
}

bool TGameSession::StartConfigTool(const std::vector<std::string>& environment) {
    program_is_tool_ = true;
    return Launch({installedTool_.empty() ? std::string("./vanto_config") : installedTool_.string()}, environment,
                  "^V.A.N.T.O Config$");
}

void TGameSession::UseInstalledPrograms(const fs::path& game, const fs::path& tool, const fs::path& screenshots) {
    installedGame_ = game;
    installedTool_ = tool;
    screenshotDir_ = screenshots;
}

namespace {
// Quiet, and never asking on the display to install Wine's .NET or HTML
// engines when it makes its prefix.
std::vector<std::string> UnderWine(const std::vector<std::string>& environment) {
    std::vector<std::string> wine = {"WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
    wine.insert(wine.end(), environment.begin(), environment.end());
    return wine;
}
}  // namespace

bool TGameSession::StartUnderWine(const std::vector<std::string>& environment) {
    program_is_tool_ = false;
    return Launch({"wine", installedGame_.empty() ? std::string("vanto.exe") : installedGame_.string()},
                  UnderWine(environment), "^Vanto$");
}

bool TGameSession::StartConfigToolUnderWine(const std::vector<std::string>& environment) {
    program_is_tool_ = true;
    return Launch({"wine", installedTool_.empty() ? std::string("vanto_config.exe") : installedTool_.string()},
                  UnderWine(environment), "^V.A.N.T.O Config$");
}

void TGameSession::HoldKey(const std::string& key, double seconds) {
    if (window_.empty()) return;
    std::system(("xdotool windowfocus --sync " + window_ + " keydown " + key + " > /dev/null 2>&1").c_str());
    Pause(seconds);
    std::system(("xdotool keyup " + key + " > /dev/null 2>&1").c_str());
}

bool TGameSession::Launch(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                          const std::string& windowName) {
    window_.clear();
    launchProblem_.clear();
    const std::string output = File(kOutputFile);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);
        if (::chdir(Dir().c_str()) != 0) ::_exit(126);
        const int log = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            ::close(log);
        }
        // Built with the sanitizers, the programs still stop at the first
        // address error or undefined behaviour, but do not look for leaks at
        // exit: closing the display unloads the GL driver, and what it leaves
        // behind has no stack left to tell it from a leak of the game's. The
        // unit tests look for the game's own leaks.
        // A test's virtual pad is loaded ahead of the sanitizers' runtime.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0", 1);
        for (const std::string& variable : environment) {
            const size_t equals = variable.find('=');
            ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
        std::vector<char*> arguments;
        for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        ::execvp(arguments[0], arguments.data());
        ::_exit(127);
    }
    for (const auto deadline = Deadline(kPatienceSeconds); TClock::now() < deadline && window_.empty();) {
        if (!Running()) break;
        window_ = Capture("xdotool search --onlyvisible --name '" + windowName + "' 2>/dev/null | head -1");
        if (window_.empty()) Pause(0.25);
    }
    if (window_.empty()) launchProblem_ = DescribeMissingWindow(windowName);
    return !window_.empty();
}

// What stands in the window's place: the program's end, a message box, or
// where each of its threads is waiting.
std::string TGameSession::DescribeMissingWindow(const std::string& windowName) {
    std::string text = "[session] no window named " + windowName + " appeared: ";
    if (!Running()) return text + "the program ended with status " + std::to_string(exitStatus_) + "\n";
    text += "the program still runs after " + std::to_string(static_cast<int>(kPatienceSeconds)) + " s";
    const std::vector<std::string> boxes = MessageBoxWindows();
    if (!boxes.empty()) {
        text += "; a message box is up: " + Capture("xdotool getwindowname " + boxes.back() + " 2>/dev/null");
    }
    text += "\n[session] visible windows: " +
            Capture("for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do "
                    "printf '%s ' \"$(xdotool getwindowname $w 2>/dev/null)\"; done");
    const std::string threads = "/proc/" + std::to_string(pid_) + "/task";
    text += "\n[session] its threads wait in: " +
            Capture("for t in " + threads + "/*; do printf '%s ' \"$(cat $t/comm):$(cat $t/wchan)\"; done");
    return text + "\n";
}

void TGameSession::SendKey(const std::string& key) const {
    if (window_.empty()) return;
    std::system(("xdotool windowfocus --sync " + window_ + " key " + key + " > /dev/null 2>&1").c_str());
}

void TGameSession::Keys(const std::string& keys) {
    // One key at a time, each read in a poll of its own and acted on before
    // the next comes: the game has drawn two frames since (a key that
    // changes the game's state takes effect in the pass after the one that
    // reads it).
    size_t start = 0;
    while (start < keys.size()) {
        size_t end = keys.find(' ', start);
        if (end == std::string::npos) end = keys.size();
        if (end > start) {
            SendKey(keys.substr(start, end - start));
            if (!program_is_tool_) {
                if (WaitForFrame()) WaitForFrame();
            } else {
                Pause(0.3);
            }
        }
        start = end + 1;
    }
}

void TGameSession::Click() { ClickButton(1); }

void TGameSession::RightClick() { ClickButton(3); }

void TGameSession::ClickButton(int button) {
    if (window_.empty()) return;
    std::system(("xdotool windowfocus --sync " + window_ + " click " + std::to_string(button) + " > /dev/null 2>&1")
                    .c_str());
    if (WaitForFrame()) WaitForFrame();
}

void TGameSession::MoveMouse(int dx, int dy) {
    if (window_.empty()) return;
    std::system(("xdotool windowfocus --sync " + window_ + " mousemove_relative -- " + std::to_string(dx) + " " +
                 std::to_string(dy) + " > /dev/null 2>&1")
                    .c_str());
    if (WaitForFrame()) WaitForFrame();
}

bool TGameSession::WaitForFrame() {
    TImage ignored;
    return TakeScreenshot(ignored, false);
}

bool TGameSession::WaitForOutput(const std::string& text) {
    for (const auto deadline = Deadline(kPatienceSeconds); TClock::now() < deadline;) {
        if (Output().find(text) != std::string::npos) return true;
        if (!WaitForFrame()) break;
    }
    return Output().find(text) != std::string::npos;
}

std::string TGameSession::WindowSize() const {
    const std::string geometry = Capture("xdotool getwindowgeometry " + window_ + " 2>/dev/null");
    const size_t at = geometry.find("Geometry: ");
    return at == std::string::npos ? std::string() : geometry.substr(at + 10);
}

std::string TGameSession::WindowPosition() const {
    const std::string geometry = Capture("xdotool getwindowgeometry " + window_ + " 2>/dev/null");
    const size_t at = geometry.find("Position: ");
    if (at == std::string::npos) return {};
    const size_t end = geometry.find(' ', at + 10);
    return geometry.substr(at + 10, end == std::string::npos ? std::string::npos : end - at - 10);
}

void TGameSession::ResizeWindow(int width, int height) {
    if (window_.empty()) return;
    std::system(("xdotool windowsize --sync " + window_ + " " + std::to_string(width) + " " + std::to_string(height) +
                 " > /dev/null 2>&1")
                    .c_str());
    if (WaitForFrame()) WaitForFrame();
}

bool TGameSession::PressForWindowSize(const std::string& key, const std::string& size) {
    SendKey(key);
    for (const auto deadline = Deadline(kPatienceSeconds); TClock::now() < deadline;) {
        if (WindowSize() == size) return true;
        if (!Running()) return false;
        Pause(0.1);
    }
    return false;
}

std::string TGameSession::WaitForMessageBox(double seconds) const {
    for (const auto deadline = Deadline(seconds); TClock::now() < deadline;) {
        const std::vector<std::string> windows = MessageBoxWindows();
        if (!windows.empty()) return Capture("xdotool getwindowname " + windows.back() + " 2>/dev/null");
        Pause(0.2);
    }
    return {};
}

std::string TGameSession::WaitForMessageBox() const { return WaitForMessageBox(kPatienceSeconds); }

void TGameSession::AnswerMessageBox(const std::string& key) const {
    // Without a window manager the box takes keys only once it has the focus.
    for (const auto deadline = Deadline(kPatienceSeconds); TClock::now() < deadline;) {
        const std::vector<std::string> windows = MessageBoxWindows();
        if (windows.empty()) return;
        std::system(("timeout 2 xdotool windowfocus --sync " + windows.back() + " key " + key + " > /dev/null 2>&1")
                        .c_str());
        Pause(0.3);
        if (MessageBoxWindows().size() < windows.size()) return;
    }
}

std::vector<std::string> TGameSession::AnswerAllMessageBoxes(const std::string& key) {
    // The boxes of one load all come before its next frame.
    std::vector<std::string> titles;
    while (!WaitForFrame()) {
        const std::string title = WaitForMessageBox(1.0);
        if (title.empty()) break;  // the game has ended
        titles.push_back(title);
        AnswerMessageBox(key);
    }
    return titles;
}

void TGameSession::QuitFromMainMenu() { Keys("Escape y"); }

void TGameSession::QuitFromLevel() {
    Keys("Escape Up Return");
    QuitFromMainMenu();
}

bool TGameSession::Screenshot(TImage& picture) { return TakeScreenshot(picture, true); }

bool TGameSession::TakeScreenshot(TImage& picture, bool keep) {
    const fs::path shots = screenshotDir_.empty() ? Dir() : screenshotDir_;
    const std::set<fs::path> before = Screenshots(shots);
    for (const auto deadline = Deadline(kPatienceSeconds); TClock::now() < deadline;) {
        // Under a message box no frame is drawn, and the key would take the
        // focus from the box to the game's window, which then finds, once
        // the box is gone, that it lost the focus again.
        if (!Running() || !MessageBoxWindows().empty()) return false;
        SendKey("Print");
        for (const auto retry = Deadline(kScreenshotRetrySeconds); TClock::now() < retry;) {
            for (const fs::path& file : Screenshots(shots)) {
                if (before.count(file) != 0) continue;
                // The game may still be writing it.
                if (picture.LoadFile(file.string()) != TImageResult::Ok) continue;
                if (!keep) {
                    std::error_code error;
                    fs::remove(file, error);
                }
                return true;
            }
            // Under a message box no frame is drawn; a program that ended draws none.
            if (!Running() || !MessageBoxWindows().empty()) return false;
            Pause(0.05);
        }
    }
    return false;
}

bool TGameSession::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended != pid_) return true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    return false;
}

int TGameSession::WaitForExit() {
    for (const auto deadline = Deadline(kPatienceSeconds); TClock::now() < deadline;) {
        if (!Running()) return exitStatus_;
        Pause(0.1);
    }
    Kill();
    return -1;
}

void TGameSession::Kill() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool TGameSession::WaitForSound(const std::string& mixFile) {
    for (const auto deadline = Deadline(kPatienceSeconds); TClock::now() < deadline;) {
        if (TTempDir::ReadFile(mixFile).find_first_not_of('\0') != std::string::npos) return true;
        Pause(0.2);
    }
    return false;
}

std::string TGameSession::Output() const { return TTempDir::ReadFile(File(kOutputFile)) + launchProblem_; }

double MeanDifference(const TImage& a, const TImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.DataSize() != b.DataSize() ||
        a.DataSize() == 0) {
        return 255.0;
    }
    uint64_t sum = 0;
    for (size_t i = 0; i < a.DataSize(); ++i) sum += static_cast<uint64_t>(std::abs(a.Pixels()[i] - b.Pixels()[i]));
    return static_cast<double>(sum) / static_cast<double>(a.DataSize());
}

const uint8_t* PixelAt(const TImage& picture, int x, int y) {
    const size_t channels = picture.BitsPerPixel() / 8;
    const size_t row = picture.Height() - 1 - static_cast<size_t>(y);
    return picture.Pixels() + (row * picture.Width() + static_cast<size_t>(x)) * channels;
}

double BandDifference(const TImage& a, const TImage& b, int y0, int y1) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 255.0;
    double sum = 0;
    size_t count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < static_cast<int>(a.Width()); ++x) {
            const uint8_t* p = PixelAt(a, x, y);
            const uint8_t* q = PixelAt(b, x, y);
            for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]);
            count += 3;
        }
    }
    return count ? sum / static_cast<double>(count) : 0.0;
}
