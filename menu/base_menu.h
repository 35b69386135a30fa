// A menu screen: a title and buttons drawn from one sheet, worked with the
// mouse cursor of the menu manager or with the arrow keys and Enter.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "input/input.h"
#include "menu/overlay_painter.h"
#include "base/game_event.h"

enum TMenuAction : int32_t {
    maNone = -1,
    maNewGame = 0,
    maQuit = 1,
    maResume = 2,
    maBack = 3,
    maOptions = 4,
    maCredits = 5,
    maLeaveGame = 6,
    maRecords = 7,
    maWatch = 8,  // the records screen's chosen replay
    maContinue = 9,    // a new game from the furthest level reached
    maLevels = 10,     // the level choice
    maPlayLevel = 11,  // a new game from the level chosen in a list
    maControls = 12,   // the Controls screen
    maWorld = 13,      // the world screen of the records screen's chosen level
};

struct TMenuItem {
    enum : uint8_t { kButton = 0, kTitle = 1 };
    uint8_t kind = kButton;
    int32_t id = 0;  // the sheet row that shows it
    // A button that only shows a hint is drawn but never selected.
    bool selectable = true;
    TTextureHandle texture = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // fractions of the virtual screen
};

// The textures every screen is given, in this order.
struct TMenuTextures {
    TTextureHandle background = 0;
    TTextureHandle gameMenu = 0;
    TTextureHandle mainMenu = 0;
    TTextureHandle options = 0;
    TTextureHandle cursor = 0;
    TTextureHandle credits = 0;
};

class TMenu;

class TBaseMenu {
public:
    explicit TBaseMenu(TMenu& owner);
    virtual ~TBaseMenu() = default;

    virtual void Init(const TMenuTextures& textures);
    // Writes the activated button's action; always clears the activation.
    virtual void GetAction(TMenuAction& action) = 0;
    virtual void Draw();
    virtual void UpdateMouse();
    virtual void SelectPrevious();
    virtual void SelectNext();
    virtual void StepLeft() {}
    virtual void StepRight() {}
    virtual void Activate() { activated = true; }
    virtual void Reset() { selection = 1; }
    // Escape leaves the screen instead of the game.
    virtual bool EscapeGoesBack() const { return false; }

    int32_t selection = 1;
    TMenuTextures textures;
    std::vector<TMenuItem> items;
    bool activated = false;
    uint32_t maxSelection = 0;

protected:
    // A button: the row of a sheet that shows it.
    struct TButton {
        TTextureHandle sheet = 0;
        int32_t id = 0;
    };
    // Title and four to eight buttons with the given sheet rows, from one
    // sheet; the button at `hintOnly` (from 1, 0 for none) cannot be selected.
    void BuildButtonScreen(TTextureHandle sheet, const std::vector<int32_t>& buttonIds, int32_t hintOnly = 0);
    // The same with buttons from more than one sheet; the title is `sheet`'s.
    void BuildButtonScreen(TTextureHandle sheet, const std::vector<TButton>& buttons, int32_t hintOnly = 0);
    // The sheet row of the selected button; 0 when none.
    int32_t SelectedId() const;
    // Whether the selected button is the row `id` of `sheet`.
    bool Selected(TTextureHandle sheet, int32_t id) const;
    bool Selectable(int32_t index) const;

    TMenu& owner_;
};
