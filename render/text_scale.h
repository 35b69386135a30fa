// How large the text is drawn. The Part's text is a 12-pixel font placed in
// pixels, laid out for 1024 x 768. With [Video] ui_scale the font is made
// for the window instead: its cell grows with the height of the area the
// text is laid out in, so that text keeps its share of the screen, and every
// text position and panel grows with it. Callers keep laying out in the
// Part's pixels; the window multiplies them by the scale.
#pragma once

// The cell height of the Part's font, and the area height it was made for.
constexpr int kBaseTextCellHeight = 12;
constexpr int kBaseTextAreaHeight = 768;

// The scale of text laid out in an area `areaHeight` pixels high, for
// `uiScalePercent` ([Video] ui_scale): 0 keeps the Part's 12-pixel font
// (scale 1). Otherwise the font's share of the height at 768 pixels is kept
// above that height, while below it the font stays the Part's (a smaller one
// would not read), and the percentage makes it larger or smaller from there.
// The scale is always that of a whole cell height (TextCellHeight), so that
// glyphs and positions grow alike; never below half the Part's.
float TextScaleFor(int areaHeight, int uiScalePercent);

// The cell height in pixels the font is made at for `scale`.
int TextCellHeight(float scale);
