// Text for the menu pictures, drawn with FreeType in the same bold sans face
// the game uses for its on-screen text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tools/assets/canvas.h"

class TFont {
public:
    // The bold sans face as fontconfig resolves it ("Liberation Sans" bold).
    // Throws std::runtime_error when no font file is found.
    static std::string FindBoldSans();

    // Throws std::runtime_error when FreeType cannot open the file.
    explicit TFont(const std::string& file);
    ~TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    // The coverage of `text` (UTF-8) set at `emPixels` per em. `stretch`
    // widens the glyphs, for pictures that the game draws squeezed: a sheet
    // shown at 400 x 66 units from 512 x 64 pixels needs glyphs 1.32 times
    // wider than tall to look right on screen. The mask holds the text with
    // `margin` free pixels on every side; its baseline is row `*baseline`.
    TMask Render(std::string_view text, float emPixels, float stretch, int margin, int* baseline) const;

    // Width in pixels of the text, without a margin.
    float Measure(std::string_view text, float emPixels, float stretch) const;

    // Height of a capital letter as a fraction of the em.
    static constexpr float kCapHeight = 0.716f;

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

// How a label is painted: a vertical gradient fill, an outline, a soft glow
// and a drop shadow, each left out when its colour is fully transparent.
struct TLabelStyle {
    TColor top{1, 1, 1, 1};
    TColor bottom{1, 1, 1, 1};
    TColor outline{0, 0, 0, 0};
    int outlineWidth = 0;
    TColor glow{0, 0, 0, 0};
    int glowRadius = 0;
    TColor shadow{0, 0, 0, 0};
    int shadowOffset = 0;
    int shadowBlur = 0;
};

enum class TAlign { Left, Centre, Right };

// Draws a single line of text whose capital letters are centred vertically
// on `y`; x is the left edge, centre or right edge by `align`.
void DrawLabel(TCanvas& canvas, const TFont& font, std::string_view text, float x, float y, float emPixels,
               float stretch, const TLabelStyle& style, TAlign align = TAlign::Centre);
