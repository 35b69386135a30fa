// A game pad the test plays in the real game: a virtual joystick made by
// SDL inside the game's process (virtual_pad_shim.cpp, loaded with
// LD_PRELOAD), worked through a script file the game reads after each frame.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/game_session.h"

class TVirtualPad {
public:
    explicit TVirtualPad(const TGameSession& game);

    // What the game's environment needs for the pad (TGameSession::Start).
    std::vector<std::string> Environment(std::vector<std::string> more = kSilent) const;

    // Carries out `lines` (separated by ';', as in virtual_pad_shim.cpp) and
    // waits until the game has done all of them and drawn two frames since,
    // so that it has read what the pad did. False when it does not in the
    // longest wait.
    bool Do(const std::string& lines);
    // Shorthands: a button pressed for a frame's while and let go again.
    bool Tap(const std::string& button);
    // Level 1's swing (content/solutions/01_first_swing.txt) through the
    // pad, once the level waits for its run: A starts it, the left stick
    // swings right for 29 ticks, and 11 ticks later the left trigger lets
    // go of the rope.
    bool PlayLevelOne();

private:
    std::string script_;
    size_t sent_ = 0;
};

// Why the virtual pad cannot be used here, or empty when it can.
std::string VirtualPadUnavailable();
