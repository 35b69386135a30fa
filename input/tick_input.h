// The input of one physics tick, gathered from the input service's timeline:
// the keys and buttons that went down in the tick, the keys held at its end
// and the mouse's movement. A game world that steps tick by tick feeds its
// controls from this, so that what the player did lands on the tick it was
// done in, however many ticks a frame makes up.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "input/control_input.h"
#include "input/input.h"

class TTickInput final : public IControlInput {
public:
    // Hands every field to `visit`, for a recording to store and restore.
    template <typename TVisit>
    void VisitFields(TVisit&& visit) {
        visit(held_);
        visit(pressed_);
        visit(clicked_);
        visit(mouse_);
    }

    bool KeyDown(int code) const override { return held_[Index(code)] != 0; }
    bool KeyPressed(int code) const override { return pressed_[Index(code)]; }
    bool MouseButtonPressed(int button) const override;
    // The tick's movement, and the buttons held at its end.
    TMouseState MouseState() const override { return mouse_; }

private:
    friend class TTickInputReader;
    static uint32_t Index(int code) { return static_cast<uint32_t>(code) & 0xFF; }

    std::array<uint8_t, 256> held_{};
    std::bitset<256> pressed_;
    bool clicked_[4] = {false, false, false, false};
    TMouseState mouse_;
};

class TTickInputReader {
public:
    // The input gathered so far, for a recorded run to start again from.
    const TTickInput& State() const { return tick_; }
    void Restore(const TTickInput& state) { tick_ = state; }

    // Starts again from what the input service shows now: keys and buttons
    // held stay held; the timeline is dropped but for the latest poll's.
    void Sync(TInput& input);
    // Takes the timeline's records stamped before `before` (the tick's time,
    // in the game clock's milliseconds) into the next tick's input.
    const TTickInput& Take(TInput& input, uint32_t before);
    // The movement still on the timeline, not yet taken by a tick.
    static TMouseState PendingMotion(const TInput& input);

private:
    TTickInput tick_;
};
