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

// How a colour looks to a player: as it is, or to one without the green
// (deuteranopia) or the red (protanopia) cones, by the matrices of Machado,
// Oliveira and Fernandes (2009) at full severity, on linear RGB.
enum class TVision { kNormal, kDeuteranopia, kProtanopia };

// The relative luminance of the colour as `vision` sees it.
inline double RelativeLuminance(const uint8_t* rgb, TVision vision) {
    const auto linear = [](uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(rgb[0]), g = linear(rgb[1]), b = linear(rgb[2]);
    static constexpr double kDeuteranopia[3][3] = {
        {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
    static constexpr double kProtanopia[3][3] = {
        {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
    const double(*m)[3] = vision == TVision::kDeuteranopia ? kDeuteranopia : kProtanopia;
    double seen[3] = {r, g, b};
    if (vision != TVision::kNormal) {
        for (int i = 0; i < 3; ++i) seen[i] = std::clamp(m[i][0] * r + m[i][1] * g + m[i][2] * b, 0.0, 1.0);
    }
    return 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
}

// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter: 1 for the same luminance,
// 21 for black on white.
inline double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The mean relative luminance of the square of (2 * half + 1) pixels a side
// round (x, y), counted from the top-left of a picture read bottom row first.
inline double SquareLuminance(const TImage& picture, int x, int y, int half = 2,
                              TVision vision = TVision::kNormal) {
    const int channels = static_cast<int>(picture.BitsPerPixel() / 8);
    const int width = static_cast<int>(picture.Width()), height = static_cast<int>(picture.Height());
    double sum = 0.0;
    int count = 0;
    for (int dy = -half; dy <= half; ++dy) {
        for (int dx = -half; dx <= half; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            const size_t row = static_cast<size_t>(height - 1 - py);
            sum += RelativeLuminance(
                picture.Pixels() + (row * static_cast<size_t>(width) + static_cast<size_t>(px)) * static_cast<size_t>(channels),
                vision);
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}

}  // namespace contrast
