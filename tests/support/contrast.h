// How well two colours of a picture are told apart: the WCAG's relative
// luminance and contrast ratio, the same measure for every readability test.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gfx/image.h"

namespace contrast {

// The relative luminance of an 8-bit sRGB colour, 0 (black) to 1 (white).
inline double RelativeLuminance(const uint8_t* rgb) {
    const auto linear = [](uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter: 1 for the same luminance,
// 21 for black on white.
inline double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The mean relative luminance of the square of (2 * half + 1) pixels a side
// round (x, y), counted from the top-left of a picture read bottom row first.
inline double SquareLuminance(const TImage& picture, int x, int y, int half = 2) {
    const int channels = static_cast<int>(picture.BitsPerPixel() / 8);
    const int width = static_cast<int>(picture.Width()), height = static_cast<int>(picture.Height());
    double sum = 0.0;
    int count = 0;
    for (int dy = -half; dy <= half; ++dy) {
        for (int dx = -half; dx <= half; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            const size_t row = static_cast<size_t>(height - 1 - py);
            sum += RelativeLuminance(picture.Pixels() + (row * static_cast<size_t>(width) + static_cast<size_t>(px)) *
                                                            static_cast<size_t>(channels));
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}

}  // namespace contrast
