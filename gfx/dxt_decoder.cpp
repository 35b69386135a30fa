/*
 * Unpacks one DXT1, DXT3 or DXT5 image level into tightly packed RGBA rows. Each block of 4 by 4
 * pixels is decoded into a local array, colours first and then, for DXT3 and DXT5, the alpha that
 * replaces the opaque one. The part of the array inside the level is then copied to its place in
 * the output.
 */
#include "gfx/dxt_decoder.h"

#include <cstring>

#include "gfx/image.h"

namespace {

// Pixels are handled as 32-bit words whose bytes in memory are R, G, B, A.
constexpr uint32_t kAlphaMask = 0xFF000000u;

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    // Going through bytes keeps R, G, B, A in that memory order, so the decoded words can be
    // copied straight to the output.
    const uint8_t bytes[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                              static_cast<uint8_t>(a)};
    uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    return word;
}

uint32_t AlphaWord(uint32_t a) { return Pack(0, 0, 0, a); }

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

struct TRgb {
    uint32_t r, g, b;
};

TRgb Expand565(uint16_t c) {
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // The top bits are repeated at the bottom so the full range is reached: red 31 gives 248 | 7 =
    // 255, and 16 gives 128 | 4 = 132.
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The colour half of a block into its 16 pixels, row by row; `fourColours`
// forces the four-colour mode (DXT3, DXT5).
void DecodeColours(const uint8_t* block, bool fourColours, uint32_t (&out)[16]) {
    const uint16_t c0 = Le16(block), c1 = Le16(block + 2);
    const TRgb a = Expand565(c0), b = Expand565(c1);
    uint32_t palette[4];
    palette[0] = Pack(a.r, a.g, a.b, 255);
    palette[1] = Pack(b.r, b.g, b.b, 255);
    // The order of the two raw 16-bit values selects the mode. With reds 255 and 0, four colours
    // add 170 and 85; otherwise the one blend is 127.
    if (fourColours || c0 > c1) {
        palette[2] = Pack((2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3, 255);
        palette[3] = Pack((a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3, 255);
    } else {
        palette[2] = Pack((a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 255);
        palette[3] = 0;  // transparent black
    }
    const uint32_t indices = Le32(block + 4);
    for (int i = 0; i < 16; ++i) out[i] = palette[(indices >> (2 * i)) & 3];
}

// Replaces the alpha of the 16 pixels.
void DecodeAlpha5(const uint8_t* block, uint32_t (&pixels)[16]) {
    uint32_t alphas[8] = {block[0], block[1]};
    // Equal endpoints take the second branch. Endpoints 255 and 0 give 218 down to 36 in between;
    // 0 and 255 give 51, 102, 153, 204, then the fixed 0 and 255.
    if (alphas[0] > alphas[1]) {
        for (uint32_t k = 1; k < 7; ++k) alphas[k + 1] = ((7 - k) * alphas[0] + k * alphas[1]) / 7;
    } else {
        for (uint32_t k = 1; k < 5; ++k) alphas[k + 1] = ((5 - k) * alphas[0] + k * alphas[1]) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    uint32_t words[8];
    for (int k = 0; k < 8; ++k) words[k] = AlphaWord(alphas[k]);
    // The 3-bit indices cross byte borders (pixel 2 uses bits 6 to 8), so all 48 bits are joined
    // first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) pixels[i] = (pixels[i] & ~kAlphaMask) | words[(bits >> (3 * i)) & 7];
}

void DecodeAlpha3(const uint8_t* block, uint32_t (&pixels)[16]) {
    for (int i = 0; i < 16; ++i) {
        // Even pixels use the low nibble. Times 17 spreads 0..15 over 0..255, as 8 becomes 136.
        const uint32_t nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
        pixels[i] = (pixels[i] & ~kAlphaMask) | AlphaWord(nibble * 17);
    }
}

}  // namespace

// `blocks` carries no length, so the caller must provide every block, partial ones included: a 5
// by 5 DXT1 level takes 2 by 2 blocks, 32 bytes. An unknown format returns false and leaves `rgba`
// untouched.
bool DecodeDxtLevel(uint16_t format, uint32_t width, uint32_t height, const uint8_t* blocks,
                    std::vector<uint8_t>& rgba) {
    if (format != ImageFormat::Dxt1 && format != ImageFormat::Dxt3 && format != ImageFormat::Dxt5) return false;
    const size_t blockBytes = format == ImageFormat::Dxt1 ? 8 : 16;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Every byte is written below, so a buffer kept from a larger level is
    // not cleared first.
    rgba.resize(rowBytes * height);
    const uint32_t blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
    for (uint32_t by = 0; by < blocksHigh; ++by) {
        const uint32_t rows = height - by * 4 < 4 ? height - by * 4 : 4;
        for (uint32_t bx = 0; bx < blocksWide; ++bx, blocks += blockBytes) {
            uint32_t pixels[16];
            if (format == ImageFormat::Dxt1) {
                DecodeColours(blocks, false, pixels);
            } else {
                // The colour half follows 8 bytes of alpha. It must be decoded first, because it
                // overwrites whole pixels.
                DecodeColours(blocks + 8, true, pixels);
                if (format == ImageFormat::Dxt5) {
                    DecodeAlpha5(blocks, pixels);
                } else {
                    DecodeAlpha3(blocks, pixels);
                }
            }
            // A block past the right or bottom edge keeps only its pixels
            // inside the level.
            const uint32_t columns = width - bx * 4 < 4 ? width - bx * 4 : 4;
            uint8_t* out = rgba.data() + static_cast<size_t>(by) * 4 * rowBytes + static_cast<size_t>(bx) * 16;
            for (uint32_t row = 0; row < rows; ++row) {
                std::memcpy(out + row * rowBytes, &pixels[row * 4], columns * 4);
            }
        }
    }
    return true;
}
