// S3TC blocks back to pixels, for a rasteriser that samples them slowly (a
// software GL decodes a compressed texel at every fetch).
#pragma once

#include <cstdint>
#include <vector>

// One level of DXT1, DXT3 or DXT5 blocks (`format`, ImageFormat's GL
// enumerant) of `width` x `height` pixels into `rgba` as RGBA bytes, rows in
// the blocks' order; the buffer is resized to fit and may be reused from level
// to level. False, with `rgba` untouched, for another format. DXT1's
// three-colour mode gives its fourth colour as transparent black.
bool DecodeDxtLevel(uint16_t format, uint32_t width, uint32_t height, const uint8_t* blocks,
                    std::vector<uint8_t>& rgba);
