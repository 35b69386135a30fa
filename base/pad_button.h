// The buttons of a game pad as the game names them: the layout of SDL's game
// controllers (an Xbox-style pad: A at the bottom of the four face buttons),
// the two triggers counted as buttons. The names are those of SDL's mapping
// strings, so that a settings file and a gamecontrollerdb.txt line agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class TPadButton : uint8_t {
    kA,
    kB,
    kX,
    kY,
    kBack,
    kGuide,
    kStart,
    kLeftStick,
    kRightStick,
    kLeftShoulder,
    kRightShoulder,
    kDpadUp,
    kDpadDown,
    kDpadLeft,
    kDpadRight,
    kLeftTrigger,
    kRightTrigger,
};

constexpr size_t kPadButtonCount = 17;

// "a", "leftshoulder", "dpup", "righttrigger".
std::string_view PadButtonName(TPadButton button);
// The button of a name (any case); none for a name no pad button has.
std::optional<TPadButton> PadButtonNamed(std::string_view name);
// How a screen shows it: "A", "LB", "D-pad up", "RT".
std::string_view PadButtonLabel(TPadButton button);
