/*
 * Runs the yes-or-no question and paints it. Open raises it with No selected; while it is up,
 * Update turns one frame of keys and pointer into an answer or a changed selection, and Draw shows
 * that selection. Clicks and painting use the same boxes in virtual units, so the two stay in step
 * when a box is moved.
 */
#include "menu/quit_question.h"

#include <string_view>

namespace {

// Virtual units (800 x 600), like the menus' pictures.
struct TBox {
    int x0, y0, x1, y1;
    bool Contains(int x, int y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
};
constexpr TBox kPanel{240, 215, 560, 365};
constexpr TBox kYes{290, 295, 390, 340};
constexpr TBox kNo{410, 295, 510, 340};
constexpr int kQuestionY = 255;

const TVec3f kShade{0.0f, 0.0f, 0.0f};
const TVec3f kButton{0.18f, 0.22f, 0.18f};
const TVec3f kSelectedButton{0.15f, 0.55f, 0.2f};

}  // namespace

void TQuitQuestion::Open() {
    open_ = true;
    yesSelected_ = false;
}

// Closing here, before the answer is handed back, makes the next Update return kNone until Open is
// called again.
TQuitQuestion::TAnswer TQuitQuestion::Answer(TAnswer answer) {
    open_ = false;
    return answer;
}

TQuitQuestion::TAnswer TQuitQuestion::Update(const TInput& input, int cursorX, int cursorY, bool pointerMoved) {
    if (!open_) return TAnswer::kNone;
    if (input.KeyPressed(key_code::kEscape) || input.KeyPressed(key_code::kN)) return Answer(TAnswer::kNo);
    if (input.KeyPressed(key_code::kY)) return Answer(TAnswer::kYes);
    // With two choices any arrow simply swaps them; two arrows pressed in the same frame still
    // swap once.
    if (input.KeyPressed(key_code::kLeft) || input.KeyPressed(key_code::kRight) || input.KeyPressed(key_code::kUp) ||
        input.KeyPressed(key_code::kDown)) {
        yesSelected_ = !yesSelected_;
    }
    const bool overYes = kYes.Contains(cursorX, cursorY), overNo = kNo.Contains(cursorX, cursorY);
    // Without the pointerMoved test, a reticle resting on a button would undo the arrow keys every
    // frame.
    if (pointerMoved && (overYes || overNo)) yesSelected_ = overYes;
    if (input.MouseButtonPressed(0) && (overYes || overNo)) return Answer(overYes ? TAnswer::kYes : TAnswer::kNo);
    if (input.KeyPressed(key_code::kEnter)) return Answer(yesSelected_ ? TAnswer::kYes : TAnswer::kNo);
    return TAnswer::kNone;
}

void TQuitQuestion::Draw(const IOverlayPainter& painter) const {
    if (!open_) return;
    const int width = painter.ScreenWidth(), height = painter.ScreenHeight();
    // Multiplied before dividing, as x / 800 alone would be 0 for x below 800: at width 1600, x
    // 240 gives 480.
    const auto px = [&](int x) { return x * width / 800; };
    const auto py = [&](int y) { return y * height / 600; };
    const auto fill = [&](const TBox& box, const TVec3f& colour, float alpha) {
        painter.DrawPanel(px(box.x0), py(box.y0), px(box.x1), py(box.y1), colour, alpha);
    };
    // Text is drawn from 13 pixels above its baseline; 8 above the middle
    // centres the 12-pixel font's capitals.
    const auto centred = [&](std::string_view text, int centreX, int centreY) {
        painter.PrintText(px(centreX) - painter.TextWidth(text) / 2, py(centreY) - 8, text);
    };
    fill(kPanel, kShade, 0.85f);
    centred(kQuestion, (kPanel.x0 + kPanel.x1) / 2, kQuestionY);
    fill(kYes, yesSelected_ ? kSelectedButton : kButton, 0.95f);
    fill(kNo, yesSelected_ ? kButton : kSelectedButton, 0.95f);
    centred(yesSelected_ ? "> Yes <" : "Yes", (kYes.x0 + kYes.x1) / 2, (kYes.y0 + kYes.y1) / 2);
    centred(yesSelected_ ? "No" : "> No <", (kNo.x0 + kNo.x1) / 2, (kNo.y0 + kNo.y1) / 2);
}
