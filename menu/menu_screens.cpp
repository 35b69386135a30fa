#include "menu/menu_screens.h"

#include "menu/menu.h"

#include <algorithm>

#include "input/key_names.h"

void TMainMenu::Init(const TMenuTextures& menuTextures) {
    TBaseMenu::Init(menuTextures);
    // The settings button only tells where the settings are made. With
    // records kept, their screen's button comes before it; where levels can
    // be chosen, "Continue" comes first and the level choice third.
    // With the Controls screen, its button (from the in-game menu's sheet)
    // comes before the settings.
    const TTextureHandle sheet = menuTextures.mainMenu;
    std::vector<TButton> buttons = {{sheet, 1}};
    if (owner_.LevelsChosen()) buttons = {{sheet, 6}, {sheet, 1}, {sheet, 7}};
    if (owner_.RecordsShown()) buttons.push_back({sheet, 3});
    if (owner_.ControlsShown()) buttons.push_back({menuTextures.gameMenu, kControlsRow});
    const auto hint = static_cast<int32_t>(buttons.size()) + 1;
    buttons.insert(buttons.end(), {{sheet, 2}, {sheet, 4}, {sheet, 5}});
    BuildButtonScreen(sheet, buttons, hint);
}

void TMainMenu::GetAction(TMenuAction& action) {
    if (activated && Selected(textures.gameMenu, kControlsRow)) {
        action = maControls;
    } else if (activated) {
        switch (SelectedId()) {
            case 1: action = maNewGame; break;
            case 6: action = maContinue; break;
            case 7: action = maLevels; break;
            case 3: action = maRecords; break;
            case 4: action = maCredits; break;
            case 5: action = maQuit; break;
            default: break;  // the settings button shows a hint and cannot be chosen
        }
    }
    activated = false;
}

void TGameMenu::Init(const TMenuTextures& menuTextures) {
    TBaseMenu::Init(menuTextures);
    // The third button only lists the keys, unless the panel does; the
    // Controls screen's button comes before Leave Game.
    std::vector<int32_t> buttons = {1, 2};
    if (!owner_.Settings().forgiving) buttons.push_back(3);
    if (owner_.ControlsShown()) buttons.push_back(TMainMenu::kControlsRow);
    buttons.push_back(5);
    BuildButtonScreen(menuTextures.gameMenu, buttons, owner_.Settings().forgiving ? 0 : 3);
}

void TGameMenu::GetAction(TMenuAction& action) {
    if (activated) {
        switch (SelectedId()) {
            case 1:
                action = maResume;
                break;
            case 2:
                // The game world restarts the level when it handles the
                // event in its next update, in this same pass.
                if (TEventQueue* events = owner_.Events()) events->Post(kEventRestartLevel);
                action = maResume;
                break;
            case TMainMenu::kControlsRow:
                action = maControls;
                break;
            case 5:
                action = maLeaveGame;
                break;
            default:
                break;
        }
    }
    activated = false;
}

std::vector<std::string> TGameMenu::KeyLines(const TKeySettings& keys, const TPadSettings* pad) {
    const auto pair = [](int first, int second) { return KeyName(first) + " / " + KeyName(second); };
    std::vector<std::string> lines = {
        "Mouse: aim     Left click: shoot the hook     Right click: let go",
        pair(keys.left, keys.right) + ": swing     " + pair(keys.up, keys.down) + ": reel in / out     " +
            KeyName(keys.lock) + ": hold the aim still",
        KeyName(keys.reset) + ": restart the level     " + KeyName(keys.ghost) + ": show or hide the ghost     " +
            KeyName(key_code::kOutlines) + ": outlines",
        pair(keys.prevSong, keys.nextSong) + ": music back / on     " + KeyName(keys.playSong) + ": play     " +
            KeyName(keys.stopSong) + ": stop     Escape: back to the level",
    };
    if (pad && pad->enabled) {
        // The pad's line: what the pad does, by the buttons it is bound to.
        const auto button = [&](TControl control) {
            const std::optional<TPadButton> b = pad->Button(control);
            return b ? std::string(PadButtonLabel(*b)) : std::string("-");
        };
        lines.push_back("Pad: right stick aim     " + button(TControl::kShoot) + ": shoot     " +
                        button(TControl::kRelease) + ": let go     left stick: swing and reel     " +
                        button(TControl::kReset) + ": restart     " + button(TControl::kMenu) + ": back to the level");
    }
    return lines;
}

void TGameMenu::Draw() {
    TBaseMenu::Draw();
    IOverlayPainter* painter = owner_.Painter();
    if (!painter || !owner_.Settings().forgiving) return;
    const std::vector<std::string> lines = KeyLines(owner_.KeysInForce(), &owner_.PadSettings());
    const int width = painter->ScreenWidth(), height = painter->ScreenHeight();
    constexpr int kLineHeight = 18;
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, painter->TextWidth(line));
    const int top = height * 56 / 100;
    const int bottom = top + kLineHeight * static_cast<int>(lines.size()) + 6;
    painter->DrawPanel((width - widest) / 2 - 14, top - 4, (width + widest) / 2 + 14, bottom + 14,
                       TVec3f{0.0f, 0.0f, 0.0f}, 0.7f);
    for (size_t i = 0; i < lines.size(); ++i) {
        painter->PrintText((width - painter->TextWidth(lines[i])) / 2, top + 4 + kLineHeight * static_cast<int>(i),
                           lines[i]);
    }
}

void TCreditsMenu::GetAction(TMenuAction& action) {
    if (activated) action = maBack;
    activated = false;
}

void TCreditsMenu::Draw() {
    if (IOverlayPainter* painter = owner_.Painter()) painter->DrawImage(0, 0, 800, 600, textures.credits);
}

void TCreditsMenu::UpdateMouse() {
    TInput* input = owner_.Input();
    if (input && input->MouseButtonPressed(0)) activated = true;
}
