/*
 * Compresses a canvas into a complete DDS file held in memory. EncodeDds turns the rows bottom
 * first, then encodes a level and halves it until it has written the 1 x 1 level, with the blocks
 * of all levels going one after another into a single vector. The header comes last in time though
 * first in the file, because it holds the number of levels and the size of the first one. Each
 * block passes through EncodeDxtBlock, which puts the alpha half, if wanted, before the colour
 * half.
 */
#include "tools/assets/dds_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>


namespace {

// An RGBA picture of 8-bit channels, rows from the bottom.
struct TPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // Coordinates past the right or top edge fall back to the last column or row. HalfSize and
    // EncodeLevel lean on this for sizes that are not a multiple of 2 or 4. There is no lower
    // clamp, so x and y must not be negative.
    const uint8_t* At(int x, int y) const {
        x = std::min(x, width - 1);
        y = std::min(y, height - 1);
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

// The next mip level: each pixel the mean of the 2 x 2 it covers.
TPixels HalfSize(const TPixels& level) {
    TPixels half;
    // A side that has reached 1 stays 1 while the other goes on shrinking: 8 x 2 becomes 4 x 1, 2
    // x 1, then 1 x 1.
    half.width = std::max(1, level.width / 2);
    half.height = std::max(1, level.height / 2);
    half.rgba.resize(static_cast<size_t>(half.width) * half.height * 4);
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                // On a level one pixel wide, 2 * x + 1 is clamped back to column 0, so that pixel
                // counts twice and the sum still has four terms.
                const int sum = level.At(2 * x, 2 * y)[c] + level.At(2 * x + 1, 2 * y)[c] +
                                level.At(2 * x, 2 * y + 1)[c] + level.At(2 * x + 1, 2 * y + 1)[c];
                // Adding 2 rounds to the nearest value instead of down: a sum of 7 gives 2, not 1.
                half.rgba[(static_cast<size_t>(y) * half.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

// Rounds each channel to the nearest step of its 5 or 6 bits. The clamp matters because a point on
// the fitted axis can lie outside 0 to 255, and an unclamped value would spill into the
// neighbouring bit field.
uint16_t To565(float r, float g, float b) {
    const auto q = [](float v, int top) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 255.0f) * top / 255.0f)); };
    return static_cast<uint16_t>((q(r, 31) << 11) | (q(g, 63) << 5) | q(b, 31));
}

// Repeats the top bits in the freed low bits, so that the full range comes back: 31 gives 248 | 7
// = 255 and 0 stays 0, where a bare shift would end at 248.
std::array<int, 3> From565(uint16_t c) {
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// Low byte first, as DDS stores its numbers: 0x1234 goes out as 34 12.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The colour half of a block: two 5:6:5 end points along the colours' main
// axis (found by power iteration on their covariance), pulled in a little
// from the extremes, and for each pixel the nearest of the four colours
// between them (always the four-colour mode).
void EncodeColours(const uint8_t (&rgba)[64], std::vector<uint8_t>& out) {
    float mean[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) mean[c] += rgba[4 * i + c] / 16.0f;
    }
    float cov[6] = {0, 0, 0, 0, 0, 0};  // rr rg rb gg gb bb
    for (int i = 0; i < 16; ++i) {
        const float r = rgba[4 * i] - mean[0], g = rgba[4 * i + 1] - mean[1], b = rgba[4 * i + 2] - mean[2];
        cov[0] += r * r;
        cov[1] += r * g;
        cov[2] += r * b;
        cov[3] += g * g;
        cov[4] += g * b;
        cov[5] += b * b;
    }
    // Starts from the grey diagonal. A block of a single colour has no covariance, so the loop
    // stops in its first round and this axis remains, with low and high both 0.
    float axis[3] = {1.0f, 1.0f, 1.0f};
    for (int iteration = 0; iteration < 8; ++iteration) {
        const float x = cov[0] * axis[0] + cov[1] * axis[1] + cov[2] * axis[2];
        const float y = cov[1] * axis[0] + cov[3] * axis[1] + cov[4] * axis[2];
        const float z = cov[2] * axis[0] + cov[4] * axis[1] + cov[5] * axis[2];
        const float length = std::sqrt(x * x + y * y + z * z);
        // Avoids dividing by zero when the block has no spread.
        if (length < 1e-6f) break;
        axis[0] = x / length;
        axis[1] = y / length;
        axis[2] = z / length;
    }
    // The projections are measured from the mean, so they lie on both sides of 0 and starting both
    // limits at 0 loses nothing.
    float low = 0.0f, high = 0.0f;
    for (int i = 0; i < 16; ++i) {
        const float t = (rgba[4 * i] - mean[0]) * axis[0] + (rgba[4 * i + 1] - mean[1]) * axis[1] +
                        (rgba[4 * i + 2] - mean[2]) * axis[2];
        low = std::min(low, t);
        high = std::max(high, t);
    }
    // The end points go a little in from the extremes, where the colours
    // cluster; of a few such insets the one that matches the block best wins.
    uint16_t c0 = 0, c1 = 0;
    uint32_t indices = 0;
    // Minus one means that no candidate has been taken yet. The largest possible error, 16 * 3 *
    // 255 * 255 = 3121200, fits an int easily.
    int bestError = -1;
    for (const float fraction : {0.0f, 1.0f / 32.0f, 1.0f / 16.0f, 1.0f / 8.0f}) {
        // With a spread of 160 and a fraction of 1/16 each end moves in by 10. Rounding to 5:6:5
        // can make two fractions give the same pair; the strict comparison below then keeps the
        // earlier one.
        const float inset = (high - low) * fraction;
        uint16_t a565 = To565(mean[0] + axis[0] * (high - inset), mean[1] + axis[1] * (high - inset),
                              mean[2] + axis[2] * (high - inset));
        uint16_t b565 = To565(mean[0] + axis[0] * (low + inset), mean[1] + axis[1] * (low + inset),
                              mean[2] + axis[2] * (low + inset));
        // DXT1 decoders read the four-colour mode from the first end point being greater than the
        // second. The swap has to come before the palette, since the indices refer to the stored
        // order.
        if (a565 < b565) std::swap(a565, b565);
        uint32_t chosen = 0;
        int error = 0;
        // Equal end points would select the three-colour mode, in which index 3 is black. That
        // case therefore leaves every index at 0, the first end point, and only adds up the error
        // for the comparison.
        if (a565 != b565) {
            const std::array<int, 3> a = From565(a565), b = From565(b565);
            int palette[4][3];
            for (int c = 0; c < 3; ++c) {
                palette[0][c] = a[c];
                palette[1][c] = b[c];
                // Two thirds and one third of the way: end points 255 and 0 give 170 and 85.
                palette[2][c] = (2 * a[c] + b[c]) / 3;
                palette[3][c] = (a[c] + 2 * b[c]) / 3;
            }
            for (int i = 0; i < 16; ++i) {
                int best = 0, bestDistance = 1 << 30;
                for (int k = 0; k < 4; ++k) {
                    int distance = 0;
                    for (int c = 0; c < 3; ++c) {
                        const int d = rgba[4 * i + c] - palette[k][c];
                        distance += d * d;
                    }
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = k;
                    }
                }
                // Two bits per pixel with the first pixel lowest, so pixel 5 takes bits 10 and 11.
                chosen |= static_cast<uint32_t>(best) << (2 * i);
                error += bestDistance;
            }
        } else {
            const std::array<int, 3> a = From565(a565);
            for (int i = 0; i < 16; ++i) {
                for (int c = 0; c < 3; ++c) error += (rgba[4 * i + c] - a[c]) * (rgba[4 * i + c] - a[c]);
            }
        }
        if (bestError < 0 || error < bestError) {
            bestError = error;
            c0 = a565;
            c1 = b565;
            indices = chosen;
        }
    }
    Put16(out, c0);
    Put16(out, c1);
    Put32(out, indices);
}

// The alpha half of a DXT5 block: the block's highest and lowest alpha and
// the six steps between, a 3-bit index per pixel.
void EncodeAlpha(const uint8_t (&rgba)[64], std::vector<uint8_t>& out) {
    // Each limit starts at the opposite end, so the first pixel sets both.
    int a0 = 0, a1 = 255;
    for (int i = 0; i < 16; ++i) {
        a0 = std::max<int>(a0, rgba[4 * i + 3]);
        a1 = std::min<int>(a1, rgba[4 * i + 3]);
    }
    uint64_t bits = 0;
    // A first value greater than the second selects the mode with eight alphas. When they are
    // equal the indices stay 0 and all pixels take a0; an opaque block becomes 255, 255 and six
    // zero bytes.
    if (a0 != a1) {
        int palette[8] = {a0, a1};
        // Fills entries 2 to 7, from near a0 to near a1: for 255 and 0 they run from 218 down to
        // 36.
        for (int k = 1; k < 7; ++k) palette[k + 1] = ((7 - k) * a0 + k * a1) / 7;
        for (int i = 0; i < 16; ++i) {
            int best = 0, bestDistance = 1 << 30;
            for (int k = 0; k < 8; ++k) {
                const int d = std::abs(rgba[4 * i + 3] - palette[k]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            // Sixteen indices of 3 bits need 48 bits, hence the 64-bit value and the six bytes
            // written below.
            bits |= static_cast<uint64_t>(best) << (3 * i);
        }
    }
    out.push_back(static_cast<uint8_t>(a0));
    out.push_back(static_cast<uint8_t>(a1));
    for (int i = 0; i < 6; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// Goes through the blocks row by row from the first stored row. A level smaller than 4 x 4 still
// takes one whole block.
void EncodeLevel(const TPixels& level, bool withAlpha, std::vector<uint8_t>& out) {
    for (int by = 0; by < level.height; by += 4) {
        for (int bx = 0; bx < level.width; bx += 4) {
            uint8_t block[64];
            // A block past the picture's edge repeats its last pixels.
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) std::copy_n(level.At(bx + x, by + y), 4, block + 4 * (4 * y + x));
            }
            EncodeDxtBlock(block, withAlpha, out);
        }
    }
}

}  // namespace

void EncodeDxtBlock(const uint8_t (&rgba)[64], bool withAlpha, std::vector<uint8_t>& out) {
    // The DXT5 layout has the 8 alpha bytes before the 8 colour bytes.
    if (withAlpha) EncodeAlpha(rgba, out);
    EncodeColours(rgba, out);
}

std::vector<uint8_t> EncodeDds(const TCanvas& picture, bool withAlpha) {
    TCanvas canvas = picture;
    if (withAlpha) BleedIntoTransparent(canvas);
    const std::vector<uint8_t> top = canvas.ToBytes(true);
    TPixels level;
    level.width = canvas.Width();
    level.height = canvas.Height();
    level.rgba.resize(top.size());
    const size_t rowBytes = static_cast<size_t>(level.width) * 4;
    for (int y = 0; y < level.height; ++y) {
        // The last source row becomes row 0: with a height of 4, row 0 is read from row 3.
        std::copy_n(top.data() + static_cast<size_t>(level.height - 1 - y) * rowBytes, rowBytes,
                    level.rgba.data() + static_cast<size_t>(y) * rowBytes);
    }

    std::vector<uint8_t> blocks;
    uint32_t mipCount = 0;
    uint32_t topSize = 0;
    for (;;) {
        // Encoding comes before the size test, so the 1 x 1 level is written too. An 8 x 8 picture
        // in DXT1 gives four levels of 32, 8, 8 and 8 bytes.
        EncodeLevel(level, withAlpha, blocks);
        // Must be taken before the next level is appended to the same vector.
        if (++mipCount == 1) topSize = static_cast<uint32_t>(blocks.size());
        if (level.width == 1 && level.height == 1) break;
        level = HalfSize(level);
    }

    // The field order and the zero fillers are fixed by the format: 4 bytes of magic and a header
    // of 124 put the first block at byte 128.
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    Put32(out, 124);                                         // header size
    Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);  // caps, height, width, format, mips, linear size
    Put32(out, static_cast<uint32_t>(canvas.Height()));
    Put32(out, static_cast<uint32_t>(canvas.Width()));
    Put32(out, topSize);
    Put32(out, 0);  // depth
    Put32(out, mipCount);
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    Put32(out, 32);   // pixel format size
    Put32(out, 0x4);  // a four-character code
    // Going through a std::string leaves out the terminating zero of the literal, which would
    // shift every later field by a byte.
    for (const char c : std::string(withAlpha ? "DXT5" : "DXT1")) out.push_back(static_cast<uint8_t>(c));
    for (int i = 0; i < 5; ++i) Put32(out, 0);
    Put32(out, 0x1000 | 0x8 | 0x400000);  // texture, complex, mip map
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}
