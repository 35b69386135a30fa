#pragma once

#include <cstdint>
#include <vector>

#include "tools/assets/canvas.h"

// The picture as a PNG file in memory: 8 bits per channel, colour type 2
// (RGB) or 6 (RGBA), no time stamp or other varying chunk, so equal pictures
// give equal files. Fully transparent pixels of an RGBA picture take the
// colour of their visible neighbours (see BleedIntoTransparent).
std::vector<uint8_t> EncodePng(const TCanvas& canvas, bool withAlpha);
