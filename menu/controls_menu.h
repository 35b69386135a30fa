// The Controls screen ([Menu] controls): every control with its key, mouse
// button and pad button. Choosing a line waits for a key or a pad button and
// binds it (a key or button another control has is swapped with it, one the
// game keeps for itself is refused, each said under the list); "Defaults"
// brings back the game's own bindings. Each change is saved in settings.ini
// at once. Shown from the main menu and the in-game menu.
#pragma once

#include <optional>
#include <string>

#include "input/pad_source.h"
#include "menu/list_menu.h"
#include "shell/controls.h"
#include "shell/settings.h"

class TControlsMenu final : public TListMenu {
public:
    explicit TControlsMenu(TMenu& owner) : TListMenu(owner) {}

    // The bindings to show and change, where they are saved, and the pads
    // (may be null: none) that answer a choice and play with them.
    void Configure(IPadSource* pads, std::string settingsPath, const TKeySettings& keys, const TPadSettings& pad);

    void Reset() override;
    void GetAction(TMenuAction& action) override;
    void Draw() override;
    // While a binding is being chosen, the keys and pad buttons are the
    // answer, not the menu's: reads it, and true when the screen took the
    // frame's input.
    bool UpdateChoice();

    const TKeySettings& Keys() const { return keys_; }
    const TPadSettings& Pad() const { return pad_; }
    // True once after the bindings changed.
    bool TakeChanged();

    // Binds `key` (a scan code) or `button` to `control`, as a choice
    // would: the line to show under the list says what became of it.
    std::string BindKey(TControl control, int key);
    std::string BindButton(TControl control, TPadButton button);
    std::string RestoreDefaults();

private:
    size_t LineCount() const override { return kControlCount + 1; }  // the controls, then "Defaults"
    void StartChoice(TControl control);
    void EndChoice();
    // Saves and hands the bindings on; `done` says what changed.
    std::string Saved(const std::string& done);

    IPadSource* pads_ = nullptr;
    std::string settingsPath_;
    TKeySettings keys_;
    TPadSettings pad_;
    std::optional<TControl> choosing_;
    bool changed_ = false;
};
