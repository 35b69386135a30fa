// Input as data: a script of frames, each with the keys that go down or up,
// taps, mouse movement and buttons, played into the game world by the
// headless driver. The format is described in tools/README.md.
#pragma once

#include <string>
#include <vector>

struct TScriptFrame {
    std::vector<int> keysDown;  // held from this frame on
    std::vector<int> keysUp;    // released in this frame
    std::vector<int> taps;      // down and up within this frame
    int mouseX = 0;
    int mouseY = 0;
    // Aim at a world point (y up): the mouse moves so that the cursor lands
    // on it, as a player puts the cursor on what they see. Added to mouseX/Y.
    bool aim = false;
    int aimX = 0;
    int aimY = 0;
    // Per button (0 left, 1 right): +1 goes down, -1 goes up, 2 click (down
    // in this frame, up in the next), 0 unchanged.
    int buttons[2] = {0, 0};
};

struct TInputScript {
    double tickMilliseconds = 15.625;  // one frame per tick of the system clock
    std::vector<TScriptFrame> frames;
};

// Parses a script; false with a message naming the line on a bad token.
bool ParseInputScript(const std::string& text, TInputScript& script, std::string& error);
