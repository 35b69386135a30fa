// A game pad played through the keys and the mouse the game already reads:
// each frame, the driving pad's buttons and sticks become the key-down and
// key-up events of the keys bound to the same controls, mouse buttons and
// mouse movement. Whatever reads, records, proves and replays keys and mouse
// therefore takes a pad's input alike, and a replay never needs to know a
// pad was there.
//
// While a level is played: the right stick aims (the reticle stands where
// the stick's tilt puts it around the ball, a full tilt as far as the
// mouse's range reaches; back in the middle the reticle stays where it was),
// the left stick swings and reels like the D-pad, and each control's pad
// button holds its key or mouse button. In the menus: the D-pad and the left
// stick are the arrow keys (repeating while held), A and Start are Enter,
// B is Escape.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "base/pad_button.h"
#include "base/vector_math.h"
#include "shell/controls.h"
#include "shell/settings.h"

// A pad as the platform reads it: the buttons held (a trigger pressed past
// half way counts as held) and the sticks, each axis from -1 to 1 with y
// growing downwards as pads report it.
struct TPadState {
    std::bitset<kPadButtonCount> held;
    TVec2f leftStick;
    TVec2f rightStick;

    bool Held(TPadButton button) const { return held[static_cast<size_t>(button)]; }
    void Set(TPadButton button, bool down) { held[static_cast<size_t>(button)] = down; }
};

enum class TPadMode {
    kMenu,
    kPlay,
};

// What one frame of pad input comes to.
struct TPadOutput {
    struct TKeyChange {
        int scanCode = 0;
        bool down = false;
    };
    struct TButtonChange {
        int button = 0;  // 0 left, 1 right
        bool down = false;
    };
    std::vector<TKeyChange> keys;
    std::vector<TButtonChange> buttons;
    // Mouse movement in counts, x to the right and y downwards as a mouse's.
    int32_t dx = 0;
    int32_t dy = 0;

    bool Empty() const { return keys.empty() && buttons.empty() && dx == 0 && dy == 0; }
};

class TPadTranslator {
public:
    // Below this tilt a stick is at rest.
    static constexpr float kDeadZone = 0.25f;
    // The left stick holds a direction from this tilt, and lets go of it below the next.
    static constexpr float kDirectionOn = 0.5f;
    static constexpr float kDirectionOff = 0.35f;
    // A direction held in the menus repeats after the first wait, then at the second.
    static constexpr uint32_t kRepeatDelayMs = 400;
    static constexpr uint32_t kRepeatMs = 120;

    // The bindings, and how far the reticle may stand from the ball (the
    // mouse's range, in counts).
    void Configure(const TKeySettings& keys, const TPadSettings& pad, TVec2f aimRange);

    // One frame: `pad` the driving pad's state (none: no pad drives, and
    // everything held is let go), `cursorOffset` where the reticle stands
    // from the ball, `nowMs` the time of the frame.
    TPadOutput Frame(const std::optional<TPadState>& pad, TPadMode mode, TVec2f cursorOffset, uint32_t nowMs);

private:
    enum TDirection { kUp, kDown, kLeft, kRight, kDirections };

    // The keys and mouse buttons `pad` holds in `mode`.
    void Wanted(const TPadState& pad, TPadMode mode, std::set<int>& keys, std::array<bool, 2>& buttons);
    void UpdateDirections(const TPadState& pad);
    // Everything held but not wanted goes up, everything wanted but not
    // held goes down.
    void Change(const std::set<int>& keys, const std::array<bool, 2>& buttons, TPadOutput& out);
    // Held menu directions go up and down again while they repeat.
    void Repeat(uint32_t nowMs, TPadOutput& out);
    void Aim(const TPadState& pad, TVec2f cursorOffset, TPadOutput& out) const;

    TKeySettings keys_;
    TPadSettings pad_;
    TVec2f aimRange_{370.0f, 280.0f};
    std::optional<TPadMode> mode_;
    std::set<int> keysDown_;
    std::array<bool, 2> buttonsDown_{false, false};
    std::array<bool, kDirections> stickDirection_{};
    // Buttons held when the mode changed: they act again once let go, so
    // that the A that started a level does not also start its run.
    std::bitset<kPadButtonCount> swallowed_;
    bool stickSwallowed_ = false;
    // The repeat of a held menu direction: its key and when it next repeats.
    int repeatKey_ = 0;
    uint32_t nextRepeatMs_ = 0;
};
