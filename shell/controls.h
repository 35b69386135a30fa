// What the player does with keys, mouse buttons and pad buttons: the rows of
// the Controls screen, each with where it is bound. Keys keep the [Keys]
// section's DirectInput scan codes, so that files written before still
// read; pad buttons have a [Pad] section of their own, by button name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/pad_button.h"
#include "shell/settings.h"

enum class TControl : uint8_t {
    kShoot,
    kRelease,
    kLeft,
    kRight,
    kUp,
    kDown,
    kLock,
    kStartGame,
    kReset,
    kMenu,
    kGhost,
    kNextSong,
    kPrevSong,
    kPlaySong,
    kStopSong,
};

constexpr size_t kControlCount = 15;

struct TControlInfo {
    std::string_view label;     // as the Controls screen names it
    std::string_view settingKey;  // its key in [Pad], and in [Keys] when it has one there
    // The key it always has (Escape for the menu), when it has no [Keys]
    // binding; 0 when its key is bound in [Keys] or it has none.
    int fixedKey = 0;
    int mouseButton = -1;  // the mouse button it always has: 0 left, 1 right; -1 none
};

const TControlInfo& ControlInfo(TControl control);
inline TControl ControlAt(size_t index) { return static_cast<TControl>(index); }

// The key binding of `control` in `keys`; null when [Keys] has none for it.
int* BoundKey(TKeySettings& keys, TControl control);
// Its key: the [Keys] binding or the fixed key; 0 for none.
int KeyOf(const TKeySettings& keys, TControl control);

struct TPadSettings {
    // [Pad] pads: game pads play the game and work the menus.
    bool enabled = false;
    // Each control's pad button; none: the pad does not do it.
    std::array<std::optional<TPadButton>, kControlCount> buttons = DefaultButtons();

    std::optional<TPadButton> Button(TControl control) const { return buttons[static_cast<size_t>(control)]; }
    static std::array<std::optional<TPadButton>, kControlCount> DefaultButtons();
};

// The text of a pad binding in [Pad]: the button's name, or "none".
std::string_view PadBindingText(std::optional<TPadButton> button);

// The [Pad] section of the settings file. A name no pad button has gives
// the control's default button, and `problems` (may be null) hears of it.
TPadSettings ReadPadSettings(const std::string& settingsPath, std::vector<std::string>* problems = nullptr);

// Writes the key and pad bindings into the settings file, each line in its
// place and every other line as it was. False, with why as the end of a
// sentence, when the file cannot be read whole or written.
bool SaveControls(const std::string& settingsPath, const TKeySettings& keys, const TPadSettings& pad,
                  std::string& problem);
