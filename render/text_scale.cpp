/*
 * Settles the text size as a whole cell height and passes it on as a ratio.
 */
#include "render/text_scale.h"

#include <algorithm>
#include <cmath>

namespace {
// From 6 pixels to the cell a 16384-pixel screen would take.
constexpr int kSmallestCell = kBaseTextCellHeight / 2;
constexpr int kLargestCell = 16384 * kBaseTextCellHeight / kBaseTextAreaHeight;
}  // namespace

float TextScaleFor(int areaHeight, int uiScalePercent) {
    if (uiScalePercent <= 0) return 1.0f;
    const double byHeight = std::max(1.0, static_cast<double>(areaHeight) / kBaseTextAreaHeight);
    const double wanted = byHeight * uiScalePercent / 100.0 * kBaseTextCellHeight;
    // An area 1080 high at 100 percent wants 16.875, giving cell 17 and scale 17/12.
    const int cell = std::clamp(static_cast<int>(std::lround(wanted)), kSmallestCell, kLargestCell);
    return static_cast<float>(cell) / kBaseTextCellHeight;
}

// Rounding recovers the whole cell even where the float ratio falls just short of it.
int TextCellHeight(float scale) { return static_cast<int>(std::lround(scale * kBaseTextCellHeight)); }
