// Game pads as the main loop and the menus see them; the platform layer
// makes them of its own devices (SDL's game controllers).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/pad_button.h"
#include "base/vector_math.h"
#include "input/pad_translator.h"
#include "shell/controls.h"
#include "shell/settings.h"

class IPadSource {
public:
    virtual ~IPadSource() = default;
    // The bindings pads play with, and how far the reticle may stand from the ball.
    virtual void Configure(const TKeySettings& keys, const TPadSettings& pad, TVec2f aimRange) = 0;
    // Once a frame, before the input is polled: what the driving pad does
    // goes into the keyboard's and the mouse's input (pad_translator.h).
    virtual void Frame(TPadMode mode, TVec2f cursorOffset) = 0;
    // True once after the pad that drove the game was unplugged.
    virtual bool TakeUnplugged() = 0;
    // What the player should be told about the pads (one SDL cannot map),
    // each thing once.
    virtual std::vector<std::string> TakeNotices() = 0;
    // While a binding is being chosen the pads' buttons act on nothing else:
    // the first button that goes down is the answer, taken once.
    virtual void SetChoosing(bool choosing) = 0;
    virtual std::optional<TPadButton> TakeChosenButton() = 0;
    // How many pads are plugged in and usable.
    virtual size_t Count() const = 0;
};
