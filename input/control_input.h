// What the player controls read from the keyboard and the mouse: keys that
// went down and keys held, buttons clicked and the mouse's movement. The
// input service answers for a whole frame; TTickInput for one tick.
#pragma once

#include "input/input_devices.h"

class IControlInput {
public:
    virtual ~IControlInput() = default;
    // Only the low 8 bits of a code count.
    virtual bool KeyDown(int code) const = 0;
    virtual bool KeyPressed(int code) const = 0;
    virtual bool MouseButtonPressed(int button) const = 0;
    // The movement (x, y, z) and the buttons held.
    virtual TMouseState MouseState() const = 0;
};
