// S3TC blocks written by hand, with the pixels the format defines for them.
#include "gfx/dxt_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gfx/image.h"

namespace {

struct TRgba {
    int r, g, b, a;
    bool operator==(const TRgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const TRgba& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

TRgba PixelAt(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A colour half: two 5:6:5 end points and the 2-bit index of each of the 16
// pixels, row by row from the block's first row.
std::array<uint8_t, 8> ColourBlock(uint16_t c0, uint16_t c1, const std::array<int, 16>& indices) {
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<uint32_t>(indices[i]) << (2 * i);
    return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8),
            uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
}

// A DXT5 alpha half: two end points and the 3-bit index of each pixel.
std::array<uint8_t, 8> AlphaBlock(uint8_t a0, uint8_t a1, const std::array<int, 16>& indices) {
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<uint64_t>(indices[i]) << (3 * i);
    std::array<uint8_t, 8> block{a0, a1};
    for (int i = 0; i < 6; ++i) block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    return block;
}

template <size_t N, size_t M>
std::vector<uint8_t> Join(const std::array<uint8_t, N>& first, const std::array<uint8_t, M>& second) {
    std::vector<uint8_t> joined(first.begin(), first.end());
    joined.insert(joined.end(), second.begin(), second.end());
    return joined;
}

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kGreenish = 0x07E0 | 0x0010;  // full green, a little blue
constexpr std::array<int, 16> kEachIndex = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1, 2, 2, 3, 3};

}  // namespace

TEST(DxtDecoder, ColourModesFollowTheOrderOfTheEndPoints) {
    struct TCase {
        const char* what;
        uint16_t format;
        uint16_t c0, c1;
        std::array<TRgba, 4> palette;
    };
    const TCase cases[] = {
        // c0 > c1: two thirds and one third between the end points.
        {"DXT1 four colours", ImageFormat::Dxt1, kRed, kBlue,
         {{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}}},
        // c0 <= c1: the middle, and transparent black.
        {"DXT1 three colours", ImageFormat::Dxt1, kBlue, kRed,
         {{{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, {0, 0, 0, 0}}}},
        // 6-bit green widens by repeating its top bits: 0x10 of 31 -> 132.
        {"DXT1 six-bit green", ImageFormat::Dxt1, kGreenish, 0,
         {{{0, 255, 132, 255}, {0, 0, 0, 255}, {0, 170, 88, 255}, {0, 85, 44, 255}}}},
    };
    for (const TCase& c : cases) {
        const std::array<uint8_t, 8> block = ColourBlock(c.c0, c.c1, kEachIndex);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(DecodeDxtLevel(c.format, 4, 4, block.data(), rgba)) << c.what;
        ASSERT_EQ(rgba.size(), 64u);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(PixelAt(rgba, 4, i % 4, i / 4), c.palette[kEachIndex[i]]) << c.what << ", pixel " << i;
        }
    }
}

TEST(DxtDecoder, DxtThreeAndFiveKeepTheirColoursInFourColourModeAndAddAlpha) {
    // The same colour half in both, with c0 < c1: DXT1 would take the
    // three-colour mode, these never do.
    const std::array<uint8_t, 8> colours = ColourBlock(kBlue, kRed, kEachIndex);
    const std::array<TRgba, 4> palette = {{{0, 0, 255, 0}, {255, 0, 0, 0}, {85, 0, 170, 0}, {170, 0, 85, 0}}};

    std::array<uint8_t, 8> nibbles{};
    for (int i = 0; i < 16; ++i) nibbles[i / 2] |= static_cast<uint8_t>(i << (4 * (i % 2)));
    // a0 > a1: eight levels from 240 down to 30; a0 <= a1: six, then 0 and 255.
    const std::array<int, 16> alphaIndices = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
    const std::array<int, 8> eightLevels = {240, 30, 210, 180, 150, 120, 90, 60};
    const std::array<int, 8> sixLevels = {30, 240, 72, 114, 156, 198, 0, 255};

    struct TCase {
        const char* what;
        uint16_t format;
        std::vector<uint8_t> block;
        std::array<int, 16> alpha;
    };
    std::array<int, 16> nibbleAlpha{}, eightAlpha{}, sixAlpha{};
    for (int i = 0; i < 16; ++i) {
        nibbleAlpha[i] = i * 17;
        eightAlpha[i] = eightLevels[alphaIndices[i]];
        sixAlpha[i] = sixLevels[alphaIndices[i]];
    }
    const TCase cases[] = {
        {"DXT3", ImageFormat::Dxt3, Join(nibbles, colours), nibbleAlpha},
        {"DXT5 eight levels", ImageFormat::Dxt5, Join(AlphaBlock(240, 30, alphaIndices), colours), eightAlpha},
        {"DXT5 six levels", ImageFormat::Dxt5, Join(AlphaBlock(30, 240, alphaIndices), colours), sixAlpha},
    };
    for (const TCase& c : cases) {
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(DecodeDxtLevel(c.format, 4, 4, c.block.data(), rgba)) << c.what;
        for (int i = 0; i < 16; ++i) {
            TRgba expected = palette[kEachIndex[i]];
            expected.a = c.alpha[i];
            EXPECT_EQ(PixelAt(rgba, 4, i % 4, i / 4), expected) << c.what << ", pixel " << i;
        }
    }
}

TEST(DxtDecoder, BlocksFillTheLevelRowByRowAndEdgeBlocksAreCut) {
    // A 6 x 5 level: 2 x 2 blocks, each one colour (index 0 everywhere), the
    // right and bottom ones reaching past the edge.
    const uint16_t colours[4] = {kRed, kBlue, kGreenish, 0xFFFF};
    const TRgba expected[4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 132, 255}, {255, 255, 255, 255}};
    std::vector<uint8_t> blocks;
    for (const uint16_t colour : colours) {
        const std::array<uint8_t, 8> block = ColourBlock(colour, 0, {});
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    // A buffer left over from a larger level is reused, not appended to.
    std::vector<uint8_t> rgba(1000, 7);
    ASSERT_TRUE(DecodeDxtLevel(ImageFormat::Dxt1, 6, 5, blocks.data(), rgba));
    ASSERT_EQ(rgba.size(), 6u * 5u * 4u);
    for (uint32_t y = 0; y < 5; ++y) {
        for (uint32_t x = 0; x < 6; ++x) {
            EXPECT_EQ(PixelAt(rgba, 6, x, y), expected[(y / 4) * 2 + x / 4]) << x << ", " << y;
        }
    }
}

TEST(DxtDecoder, OtherFormatsAreRefused) {
    const std::array<uint8_t, 16> block{};
    std::vector<uint8_t> rgba(4, 9);
    EXPECT_FALSE(DecodeDxtLevel(ImageFormat::Rgba, 4, 4, block.data(), rgba));
    EXPECT_EQ(rgba, std::vector<uint8_t>(4, 9));
}
