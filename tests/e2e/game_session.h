// The real game, started from a private copy of the game directory on the
// test display (Xvfb in CI) and driven like a player: keys through xdotool,
// the game's own screenshot key to see what it shows, SDL's message boxes
// found and answered on the display, its output and exit code at the end.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "tests/support/temp_dir.h"

// The environment for a game that needs no sound device (a test that
// listens gives SDL's disk driver instead).
inline const std::vector<std::string> kSilent = {"SDL_AUDIODRIVER=dummy"};

// Why the session cannot run here (no display, no xdotool, no game built),
// or empty when it can.
std::string GameSessionUnavailable();

class TGameSession {
public:
    // Copies the built game directory (programs, settings, levels, pictures,
    // sounds, music) into a fresh temporary directory.
    TGameSession();
    // The same from another game directory (the Windows build's).
    explicit TGameSession(const std::filesystem::path& gameDir);
    ~TGameSession();
    TGameSession(const TGameSession&) = delete;
    TGameSession& operator=(const TGameSession&) = delete;

    const std::filesystem::path& Dir() const { return dir_.Path(); }
    // A file of the copy, by its path relative to the game directory.
    std::string File(const std::string& relative) const { return (Dir() / relative).string(); }
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    void RemoveFile(const std::string& relative) const;

    // Starts the game with `environment` added ("NAME=value") and waits for
    // its window. False when the window never appears.
    bool Start(const std::vector<std::string>& environment = {});
    // Starts the settings tool instead, and waits for its dialog.
    bool StartConfigTool(const std::vector<std::string>& environment = {});
    // From now on Start and StartConfigTool run these programs (an
    // installed game's, by their absolute paths) from the session's folder,
    // and screenshots are looked for in `screenshots`.
    void UseInstalledPrograms(const std::filesystem::path& game, const std::filesystem::path& tool,
                              const std::filesystem::path& screenshots);
    // Starts the Windows game (vanto.exe) under Wine, and waits for its window.
    bool StartUnderWine(const std::vector<std::string>& environment = {});
    // vanto_config.exe of a Windows game directory, under Wine.
    bool StartConfigToolUnderWine(const std::vector<std::string>& environment = {});

    // Presses and releases keys (xdotool names: Return, Escape, Down) on the
    // program's window, one at a time: the game has read each one and drawn
    // two frames since before the next is pressed.
    void Keys(const std::string& keys);
    // Waits until the game has drawn a frame after everything sent so far
    // (it asks for a screenshot and waits for the picture). False when none
    // comes: a message box is up, or the game has ended.
    bool WaitForFrame();
    // Waits a frame at a time until the program has written `text` (the
    // longest wait); false when it never does or stops drawing.
    bool WaitForOutput(const std::string& text);
    // Holds a key down for `seconds`, as a player holds a swing key, and
    // lets it go without waiting for a frame.
    void HoldKey(const std::string& key, double seconds);
    // Clicks the left mouse button where the pointer is, then waits for two
    // frames as Keys does.
    void Click();
    // The same with the right button.
    void RightClick();
    // Ends the game from the main menu as a player does with the shipped
    // settings (menus that forgive): Escape, then Y to "Quit Vanto?".
    void QuitFromMainMenu();
    // The same from a level: the in-game menu's last button, Leave Game,
    // then as from the main menu.
    void QuitFromLevel();
    // Moves the mouse by (dx, dy) counts, then waits for two frames.
    void MoveMouse(int dx, int dy);
    // The window's size as "WIDTHxHEIGHT", and where it is on the screen as
    // "X,Y".
    std::string WindowSize() const;
    std::string WindowPosition() const;
    // Sizes the window as a player's dragging would, then waits for two
    // frames.
    void ResizeWindow(int width, int height);
    // Presses a key the window itself acts on (F11, alt+Return) without
    // waiting for a frame, and waits until the window's size is `size`;
    // false when it never becomes that.
    bool PressForWindowSize(const std::string& key, const std::string& size);

    // The title of the message box that appears within `seconds` (or the
    // longest wait), or empty when none does. The box stays up until answered.
    std::string WaitForMessageBox(double seconds) const;
    std::string WaitForMessageBox() const;
    // Answers the message box that is up with `key` (Return for OK).
    void AnswerMessageBox(const std::string& key) const;
    // Answers every message box that appears before the game draws its next
    // frame; the titles in order.
    std::vector<std::string> AnswerAllMessageBoxes(const std::string& key);

    // Presses the game's screenshot key and reads the picture it writes.
    // False when no picture appears.
    bool Screenshot(TImage& picture);

    bool Running();
    // The running program's process; -1 when none.
    pid_t Pid() const { return pid_; }
    // The exit code once the program has ended, or -1 when it is still
    // running after the longest wait (it is then killed).
    int WaitForExit();
    // Waits until SDL's disk audio driver has written anything but silence
    // into `mixFile` (the session's SDL_DISKAUDIOFILE); false after the
    // longest wait.
    static bool WaitForSound(const std::string& mixFile);
    // Everything the program wrote to stdout and stderr, and, when its
    // window never appeared, what the session saw instead.
    std::string Output() const;

private:
    bool Launch(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                const std::string& windowName);
    void Kill();
    void SendKey(const std::string& key) const;
    void ClickButton(int button);
    bool TakeScreenshot(TImage& picture, bool keep);
    std::string DescribeMissingWindow(const std::string& windowName);

    TTempDir dir_;
    std::filesystem::path installedGame_;
    std::filesystem::path installedTool_;
    std::filesystem::path screenshotDir_;
    bool program_is_tool_ = false;
    pid_t pid_ = -1;
    int exitStatus_ = -1;
    std::string window_;
    std::string launchProblem_;
};

// Two pictures of the same screen differ by less than this (MeanDifference;
// the reticle and filtering aside); different screens by far more.
constexpr double kSameScreen = 1.0;
constexpr double kOtherScreen = 5.0;

// How different two pictures of the same size look: the mean of the absolute
// differences of all channels of all pixels, 0 to 255. 255 when the sizes
// differ.
double MeanDifference(const TImage& a, const TImage& b);
// The same within rows [y0, y1) (from the top), colour channels only.
double BandDifference(const TImage& a, const TImage& b, int y0, int y1);
// The pixel at (x, y) from the top-left: its red, green and blue (pictures
// are read as GL keeps them, bottom row first).
const uint8_t* PixelAt(const TImage& picture, int x, int y);
