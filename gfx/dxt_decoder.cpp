#include "gfx/dxt_decoder.h"

#include "gfx/image.h"

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void Expand565(uint16_t c, int (&rgb)[3]) {
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}

// The colour half of a block into 16 RGBA pixels; `fourColours` forces the
// four-colour mode (DXT3, DXT5).
void DecodeColours(const uint8_t* block, bool fourColours, uint8_t (&out)[16][4]) {
    const uint16_t c0 = Le16(block), c1 = Le16(block + 2);
    int palette[4][4];
    int a[3], b[3];
    Expand565(c0, a);
    Expand565(c1, b);
    for (int k = 0; k < 3; ++k) {
        palette[0][k] = a[k];
        palette[1][k] = b[k];
        if (fourColours || c0 > c1) {
            palette[2][k] = (2 * a[k] + b[k]) / 3;
            palette[3][k] = (a[k] + 2 * b[k]) / 3;
        } else {
            palette[2][k] = (a[k] + b[k]) / 2;
            palette[3][k] = 0;
        }
    }
    palette[0][3] = palette[1][3] = palette[2][3] = 255;
    palette[3][3] = fourColours || c0 > c1 ? 255 : 0;
    const uint32_t indices = Le32(block + 4);
    for (int i = 0; i < 16; ++i) {
        const int index = (indices >> (2 * i)) & 3;
        for (int k = 0; k < 4; ++k) out[i][k] = static_cast<uint8_t>(palette[index][k]);
    }
}

void DecodeAlpha5(const uint8_t* block, uint8_t (&out)[16][4]) {
    int alphas[8] = {block[0], block[1]};
    if (alphas[0] > alphas[1]) {
        for (int k = 1; k < 7; ++k) alphas[k + 1] = ((7 - k) * alphas[0] + k * alphas[1]) / 7;
    } else {
        for (int k = 1; k < 5; ++k) alphas[k + 1] = ((5 - k) * alphas[0] + k * alphas[1]) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i][3] = static_cast<uint8_t>(alphas[(bits >> (3 * i)) & 7]);
}

void DecodeAlpha3(const uint8_t* block, uint8_t (&out)[16][4]) {
    for (int i = 0; i < 16; ++i) {
        const int nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
        out[i][3] = static_cast<uint8_t>(nibble * 17);
    }
}

}  // namespace

std::vector<uint8_t> DecodeDxtLevel(uint16_t format, uint32_t width, uint32_t height, const uint8_t* blocks) {
    if (format != ImageFormat::Dxt1 && format != ImageFormat::Dxt3 && format != ImageFormat::Dxt5) return {};
    const size_t blockBytes = format == ImageFormat::Dxt1 ? 8 : 16;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    const uint32_t blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
    for (uint32_t by = 0; by < blocksHigh; ++by) {
        for (uint32_t bx = 0; bx < blocksWide; ++bx, blocks += blockBytes) {
            uint8_t pixels[16][4];
            if (format == ImageFormat::Dxt1) {
                DecodeColours(blocks, false, pixels);
            } else {
                DecodeColours(blocks + 8, true, pixels);
                if (format == ImageFormat::Dxt5) {
                    DecodeAlpha5(blocks, pixels);
                } else {
                    DecodeAlpha3(blocks, pixels);
                }
            }
            for (int i = 0; i < 16; ++i) {
                const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                if (x >= width || y >= height) continue;
                uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                for (int k = 0; k < 4; ++k) out[k] = pixels[i][k];
            }
        }
    }
    return rgba;
}
