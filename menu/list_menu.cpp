/*
 * Places, picks and draws the lines of a text list with "Back" as its last line. Mouse picking and
 * drawing both take their rows from RowY, so a click lands on the line that is seen. The selection
 * counts from 1, while rows and cells count from 0.
 */
#include "menu/list_menu.h"

#include <algorithm>

#include "menu/menu.h"

namespace {
constexpr int kVirtualHeight = 600;
}  // namespace

size_t TListMenu::ChosenIndex() const {
    if (selection < 1 || static_cast<size_t>(selection) > LineCount()) return LineCount();
    return static_cast<size_t>(selection) - 1;
}

int TListMenu::RowY(size_t index) const {
    const IOverlayPainter* painter = owner_.Painter();
    const int height = painter ? painter->ScreenHeight() : kVirtualHeight;
    // A 600 pixel window gives rows of 17 from pixel 120, so index 3 is at 171; the minimum of 16
    // keeps rows apart in low windows.
    const int row = std::max(16, height / 34);
    return height / 5 + static_cast<int>(index) * row;
}

void TListMenu::UpdateMouse() {
    TInput* input = owner_.Input();
    const IOverlayPainter* painter = owner_.Painter();
    if (!input || !painter) return;
    const bool held = input->currentMouse.buttons[0] & 0x80;
    // A resting mouse leaves the selection to the arrow keys, but a held button still counts, so a
    // click without movement works.
    if (owner_.mouseDX == 0 && owner_.mouseDY == 0 && !held) return;
    const int y = owner_.cursorY * painter->ScreenHeight() / kVirtualHeight;
    for (size_t i = 0; i <= LineCount(); ++i) {
        const int baseline = RowY(i);
        if (y > baseline - (RowY(1) - RowY(0)) + 2 && y <= baseline + 2) {
            selection = static_cast<int32_t>(i + 1);
            if (input->MouseButtonPressed(0)) activated = true;
            return;
        }
    }
}

void TListMenu::DrawList(const std::string& title, const std::vector<float>& columns,
                         const std::vector<std::string>& headings,
                         const std::vector<std::vector<std::string>>& cells) const {
    IOverlayPainter* painter = owner_.Painter();
    if (!painter || columns.empty()) return;
    const int width = painter->ScreenWidth();
    const int row = RowY(1) - RowY(0);
    const auto x = [&](size_t column) { return static_cast<int>(columns[column] * static_cast<float>(width)); };
    painter->PrintText(x(0), RowY(0) - 3 * row, title);
    const int header = RowY(0) - row - 4;
    for (size_t c = 0; c < headings.size() && c < columns.size(); ++c) painter->PrintText(x(c), header, headings[c]);
    const auto marker = [&](size_t index) { return static_cast<size_t>(selection) == index + 1 ? "> " : "  "; };
    for (size_t i = 0; i < cells.size(); ++i) {
        const int y = RowY(i);
        for (size_t c = 0; c < cells[i].size() && c < columns.size(); ++c) {
            if (c == 0) {
                painter->PrintText(x(0) - 16, y, marker(i) + cells[i][0]);
            } else {
                painter->PrintText(x(c), y, cells[i][c]);
            }
        }
    }
    // "Back" is placed by LineCount(), so `cells` must hold that many rows.
    painter->PrintText(x(0) - 16, RowY(LineCount()), std::string(marker(LineCount())) + "Back");
    if (!problem_.empty()) painter->PrintText(x(0), RowY(LineCount() + 2), problem_);
}
