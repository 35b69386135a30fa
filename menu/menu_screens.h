// The three working screens: the main menu, the in-game menu over a paused
// level and the credits page; and the options screen, which is never shown.
#pragma once

#include <string>
#include <vector>

#include "menu/base_menu.h"
#include "shell/controls.h"
#include "shell/settings.h"

class TMainMenu final : public TBaseMenu {
public:
    // The Controls button is this row of the in-game menu's sheet.
    static constexpr int32_t kControlsRow = 4;

    using TBaseMenu::TBaseMenu;
    void Init(const TMenuTextures& textures) override;
    void GetAction(TMenuAction& action) override;
};

// With [Menu] forgiving, the sheet's row of keys gives way to a panel that
// lists the keys in force, whatever the settings bind.
class TGameMenu final : public TBaseMenu {
public:
    using TBaseMenu::TBaseMenu;
    void Init(const TMenuTextures& textures) override;
    void GetAction(TMenuAction& action) override;
    void Draw() override;

    // The lines of the keys panel; with `pad` (pads on), a line of the pad's buttons too.
    static std::vector<std::string> KeyLines(const TKeySettings& keys, const TPadSettings* pad = nullptr);
};

class TOptionsMenu final : public TBaseMenu {
public:
    using TBaseMenu::TBaseMenu;
    void GetAction(TMenuAction& action) override { activated = false; (void)action; }
};

class TCreditsMenu final : public TBaseMenu {
public:
    using TBaseMenu::TBaseMenu;
    void Init(const TMenuTextures& textures) override { this->textures = textures; }
    void GetAction(TMenuAction& action) override;
    void Draw() override;
    void UpdateMouse() override;
    void SelectPrevious() override {}
    void SelectNext() override {}
    void Reset() override {}
};
