/*
 * Lays out, draws and steers a screen made of a title and a column of buttons. BuildButtonScreen
 * puts the title at items[0] and the buttons behind it, so `selection` counts buttons from 1 and
 * is also an index into `items`. UpdateMouse, SelectPrevious and SelectNext move that selection,
 * Draw highlights it, and derived screens read it through SelectedId or Selected when `activated`
 * is set.
 */
#include "menu/base_menu.h"

#include "menu/menu.h"

#include <iterator>

namespace {
// The rectangles of the title and the four buttons, shared by both button
// screens, as fractions of the virtual screen; up to five buttons keep those
// rows, more share the screen below the title in rows a little lower.
constexpr float kTitle[4] = {0.0f, 0.05f, 1.0f, 0.16f};
constexpr float kButtonRows[5][2] = {{0.16f, 0.27f}, {0.27f, 0.38f}, {0.38f, 0.49f}, {0.49f, 0.6f}, {0.6f, 0.71f}};
// With eight rows of 0.1 below the title's edge at 0.16 the last button ends at 0.96, still on the
// screen; a ninth would run past 1.0.
constexpr size_t kMostButtons = 8;
constexpr float kCrowdedRowHeight = 0.1f;
constexpr float kButtonLeft = 0.25f;
constexpr float kButtonRight = 0.75f;
}  // namespace

TBaseMenu::TBaseMenu(TMenu& owner) : owner_(owner) {}

void TBaseMenu::Init(const TMenuTextures& menuTextures) {
    textures = menuTextures;
    selection = 1;
    activated = false;
}

void TBaseMenu::BuildButtonScreen(TTextureHandle sheet, const std::vector<int32_t>& buttonIds, int32_t hintOnly) {
    std::vector<TButton> buttons;
    for (const int32_t id : buttonIds) buttons.push_back({sheet, id});
    BuildButtonScreen(sheet, buttons, hintOnly);
}

void TBaseMenu::BuildButtonScreen(TTextureHandle sheet, const std::vector<TButton>& buttons, int32_t hintOnly) {
    items.clear();
    TMenuItem title;
    title.kind = TMenuItem::kTitle;
    title.texture = sheet;
    title.x0 = kTitle[0];
    title.y0 = kTitle[1];
    title.x1 = kTitle[2];
    title.y1 = kTitle[3];
    items.push_back(title);
    // Six buttons are enough to leave the fixed rows. The third button then spans 0.36 to 0.46
    // instead of 0.38 to 0.49.
    const bool crowded = buttons.size() > std::size(kButtonRows);
    for (size_t i = 0; i < buttons.size() && i < kMostButtons; ++i) {
        TMenuItem button;
        button.id = buttons[i].id;
        button.texture = buttons[i].sheet;
        button.x0 = kButtonLeft;
        button.x1 = kButtonRight;
        button.y0 = crowded ? kTitle[3] + kCrowdedRowHeight * static_cast<float>(i) : kButtonRows[i][0];
        button.y1 = crowded ? kTitle[3] + kCrowdedRowHeight * static_cast<float>(i + 1) : kButtonRows[i][1];
        button.selectable = static_cast<int32_t>(i + 1) != hintOnly;
        items.push_back(button);
    }
    // The title is not counted, so this is both the number of buttons and the index of the last
    // one.
    maxSelection = static_cast<uint32_t>(items.size() - 1);
}

int32_t TBaseMenu::SelectedId() const {
    // Testing for less than 1 first keeps out the title and also negative values, which the cast
    // would turn into huge indices.
    if (selection < 1 || static_cast<size_t>(selection) >= items.size()) return 0;
    return items[static_cast<size_t>(selection)].id;
}

// Compares the sheet as well, because two sheets may each have a row with the same id.
bool TBaseMenu::Selected(TTextureHandle sheet, int32_t id) const {
    if (selection < 1 || static_cast<size_t>(selection) >= items.size()) return false;
    const TMenuItem& item = items[static_cast<size_t>(selection)];
    return item.texture == sheet && item.id == id;
}

void TBaseMenu::Draw() {
    IOverlayPainter* painter = owner_.Painter();
    if (!painter) return;
    for (size_t i = 0; i < items.size(); ++i) {
        const TMenuItem& item = items[i];
        if (item.kind == TMenuItem::kTitle) {
            painter->DrawMenuTitle(item.x0, item.y0, item.x1, item.y1, item.texture);
        } else {
            painter->DrawMenuButton(item.id, static_cast<int32_t>(i) == selection, item.x0, item.y0, item.x1,
                                    item.y1, item.texture);
        }
    }
}

void TBaseMenu::UpdateMouse() {
    TInput* input = owner_.Input();
    const bool held = input && (input->currentMouse.buttons[0] & 0x80);
    // A mouse at rest must not pull the selection back to the button under it while the arrow keys
    // are in use.
    if (owner_.mouseDX == 0 && owner_.mouseDY == 0 && !held) return;
    // Cursor position to screen fractions: 400, 300 becomes 0.5, 0.5, which lies in the fourth
    // fixed row (0.49 to 0.6).
    const float u = static_cast<float>(owner_.cursorX) * 0.00125f;
    const float v = static_cast<float>(owner_.cursorY) * 0.0016666667f;
    for (size_t i = 0; i < items.size(); ++i) {
        const TMenuItem& item = items[i];
        if (item.kind != TMenuItem::kButton || !item.selectable) continue;
        // Both edges count as inside, so on a border shared by two rows the upper button, tested
        // first, wins.
        if (item.x0 <= u && u <= item.x1 && item.y0 <= v && v <= item.y1) {
            selection = static_cast<int32_t>(i);
            if (input && input->MouseButtonPressed(0)) activated = true;
            return;
        }
    }
}

bool TBaseMenu::Selectable(int32_t index) const {
    // An index without an item counts as selectable, so stepping does not skip lines that `items`
    // knows nothing of.
    return index < 0 || static_cast<size_t>(index) >= items.size() || items[static_cast<size_t>(index)].selectable;
}

void TBaseMenu::SelectPrevious() {
    // Past a button that only shows a hint; at most once round.
    for (uint32_t step = 0; step < maxSelection; ++step) {
        selection -= 1;
        if (selection < 1) selection = static_cast<int32_t>(maxSelection);
        if (Selectable(selection)) return;
    }
}

void TBaseMenu::SelectNext() {
    for (uint32_t step = 0; step < maxSelection; ++step) {
        selection += 1;
        if (selection > static_cast<int32_t>(maxSelection)) selection = 1;
        if (Selectable(selection)) return;
    }
}
