// The question asked before the game ends from a menu ([Menu] forgiving):
// "Quit Vanto?" with Yes and No, answered with the arrow keys and Enter, with
// Y or N, with Escape (no), or by clicking a button with the menus' reticle.
// It opens on No, so that a key pressed twice by mistake never ends the game.
#pragma once

#include "input/input.h"
#include "menu/overlay_painter.h"

class TQuitQuestion {
public:
    enum class TAnswer { kNone, kYes, kNo };
    static constexpr const char* kQuestion = "Quit Vanto?";

    void Open();
    bool IsOpen() const { return open_; }
    bool YesSelected() const { return yesSelected_; }

    // One frame of the menus' input while the question is up: the reticle at
    // (cursorX, cursorY) on the 800 x 600 virtual screen, `pointerMoved` when
    // the mouse moved this frame. An answer closes the question.
    TAnswer Update(const TInput& input, int cursorX, int cursorY, bool pointerMoved);
    // A panel in the middle of the menus' screen.
    void Draw(const IOverlayPainter& painter) const;

private:
    TAnswer Answer(TAnswer answer);

    bool open_ = false;
    bool yesSelected_ = false;
};
