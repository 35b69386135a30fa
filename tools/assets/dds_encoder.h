// The game's pictures compressed once, when the game directory is built: S3TC
// blocks with every mip level down to 1 x 1, in a DDS file, so that the game
// hands them to GL as they are and neither compresses nor filters anything at
// start. Opaque pictures become DXT1, pictures with alpha DXT5.
//
// The rows are stored bottom first, as the game uploads every picture (its
// PNG reader turns them round too): the twin of a PNG looks the same in play.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/assets/canvas.h"

std::vector<uint8_t> EncodeDds(const TCanvas& canvas, bool withAlpha);

// One 4 x 4 block of RGBA pixels (row by row, 4 bytes each) as DXT1 (8 bytes)
// or, with alpha, DXT5 (16 bytes), appended to `out`. For the tests.
void EncodeDxtBlock(const uint8_t (&rgba)[64], bool withAlpha, std::vector<uint8_t>& out);
