// Damaged files of every type: each reader must return a code (or a
// consistent image), never read or write outside its buffers. Worth running
// under AddressSanitizer (-DVANTO_SANITIZE=ON).
#include <png.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <random>
#include <string>

#include "gfx/image.h"
#include "tests/gfx/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {
struct TFixture {
    const char* name;  // the extension picks the reader
    std::string bytes;
};

// Ten small files covering BMP, TGA, DDS, PNG and JPEG in several layouts. Most are 7 x 5, an odd
// width that makes row padding matter.
std::vector<TFixture> ValidFiles() {
    TBytes gradient;
    // 35 pixels of three bytes. The largest products are 34 * 7 = 238 and 34 * 3 = 102, so no
    // value wraps.
    for (int i = 0; i < 7 * 5; ++i)
        gradient.insert(gradient.end(), {uint8_t(i * 7), uint8_t(i * 3), uint8_t(255 - i)});
    TBmpSpec bmp24;
    bmp24.width = 7;
    bmp24.height = 5;
    // BMP rows are padded to a multiple of four bytes: 7 * 3 = 21 becomes 24.
    bmp24.pixels = std::string(24 * 5, '\x5A');
    TBmpSpec bmp8 = bmp24;
    bmp8.bitCount = 8;
    bmp8.colourCount = 16;
    bmp8.palette = std::string(64, '\x33');
    // One byte per pixel, so 7 pads to 8. Index 3 lies inside the 16-entry palette, whose entries
    // take four bytes each (64 in all).
    bmp8.pixels = std::string(8 * 5, '\x03');
    std::string rle;
    // One row per pass: 0x82 repeats one colour for 3 pixels, 0x03 introduces 4 literal pixels.
    // That makes 3 + 4 = 7 pixels in 1 + 3 + 1 + 12 = 17 bytes.
    for (int i = 0; i < 5; ++i)
        rle += std::string("\x82\x01\x02\x03\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 17);
    // The colour-mapped TGA holds 256 * 3 = 768 palette bytes, then 35 indices. The DXT5 levels 8,
    // 4, 2 and 1 need 4, 1, 1 and 1 blocks of 16 bytes, hence 64 + 16 + 16 + 16.
    return {
        {"a.bmp", MakeBmp(bmp24)},
        {"b.bmp", MakeBmp(bmp8)},
        {"a.tga", MakeTga(kTgaTrueColour, 7, 5, 24, 0, ToString(gradient))},
        {"b.tga", MakeTga(kTgaRunLength, 7, 5, 24, 0x20, rle)},
        {"c.tga", MakeTga(kTgaColourMapped, 7, 5, 8, 0, std::string(768, '\x11') + std::string(35, '\x07'))},
        {"a.dds", MakeDds("DXT5", 8, 8, 64, 4, 64 + 16 + 16 + 16)},
        {"a.png", MakePng(7, 5, PNG_FORMAT_RGB, gradient)},
        {"b.png", MakePng(7, 5, PNG_FORMAT_RGB_COLORMAP, TBytes(35, 1), {1, 2, 3, 4, 5, 6}, 2)},
        {"a.jpg", MakeJpeg(7, 5, 3, gradient)},
        {"b.jpg", MakeJpeg(7, 5, 1, TBytes(35, 0x40))},
    };
}

// A successful read must describe its own buffer exactly.
::testing::AssertionResult Consistent(const TImage& image) {
    // Block data has no bytes per pixel to multiply, so the end of the last mip level must equal
    // the buffer size. An empty chain fails before back() is called on it.
    if (image.DataKind() == ImageDataKind::S3tcBlocks) {
        const auto chain = CompressedMipChain(image.Format(), image.Width(), image.Height(), image.MipCount());
        if (chain.empty() || chain.back().offset + chain.back().size != image.DataSize()) {
            return ::testing::AssertionFailure() << "block data does not match the chain";
        }
        return ::testing::AssertionSuccess();
    }
    // The size_t operand comes first so that the product is not computed in 32 bits.
    if (image.Width() == 0 || image.Height() == 0 || image.Width() > kMaxImageSide ||
        image.Height() > kMaxImageSide || !image.HasPixelData() ||
        image.DataSize() != size_t{image.Width()} * image.Height() * (image.BitsPerPixel() / 8)) {
        return ::testing::AssertionFailure()
               << image.Width() << " x " << image.Height() << " at " << int(image.BitsPerPixel()) << " bits in "
               << image.DataSize() << " bytes";
    }
    return ::testing::AssertionSuccess();
}
}  // namespace

// Proves the undamaged files load; otherwise the refusals in the tests below could come from a bad
// fixture.
TEST(ImageRobustness, TheValidFixturesRead) {
    TTempDir dir;
    for (const TFixture& file : ValidFiles()) {
        TImage image;
        ASSERT_EQ(image.LoadFile(dir.Write(file.name, file.bytes)), TImageResult::Ok) << file.name;
        EXPECT_TRUE(Consistent(image)) << file.name;
    }
}

TEST(ImageRobustness, EveryTruncationIsRefused) {
    TTempDir dir;
    for (const TFixture& file : ValidFiles()) {
        const std::string path = dir.File(file.name);
        // Starts with an empty file and stops one byte short of the whole.
        for (size_t length = 0; length < file.bytes.size(); ++length) {
            dir.Write(file.name, file.bytes.substr(0, length));
            // A new image each time, so the null check below cannot be affected by an earlier
            // load.
            TImage image;
            const TImageResult result = image.LoadFile(path);
            // A JPEG may lose only its end marker and still be complete.
            if (result == TImageResult::Ok) {
                EXPECT_TRUE(Consistent(image)) << file.name << " cut to " << length;
                // The JPEG end marker is two bytes, so a 500-byte file may load only when cut to
                // 498 or 499.
                EXPECT_GE(length, file.bytes.size() - 2) << file.name << " cut to " << length;
            } else {
                EXPECT_EQ(image.Pixels(), nullptr) << file.name << " cut to " << length;
            }
        }
    }
}

TEST(ImageRobustness, RandomDamageNeverBreaksAReader) {
    TTempDir dir;
    // The fixed seed gives the same generator output on each run, so a reported round can be
    // repeated with the same standard library.
    std::mt19937 random(20240601);
    for (const TFixture& file : ValidFiles()) {
        const std::string path = dir.File(file.name);
        std::uniform_int_distribution<size_t> position(0, file.bytes.size() - 1);
        for (int round = 0; round < 400; ++round) {
            std::string damaged = file.bytes;
            // Cycles through 1, 2, 3 and 4 changes, 100 rounds each.
            const int changes = 1 + round % 4;
            // Positions can repeat and a new byte can equal the old one, so a round may change
            // fewer bytes than planned. Damage to plain pixel bytes can also go unnoticed by a
            // reader, which is why Ok is accepted below.
            for (int i = 0; i < changes; ++i) damaged[position(random)] = static_cast<char>(random() & 0xFF);
            dir.Write(file.name, damaged);
            TImage image;
            if (image.LoadFile(path) == TImageResult::Ok) {
                EXPECT_TRUE(Consistent(image)) << file.name << " round " << round;
            } else {
                EXPECT_EQ(image.Pixels(), nullptr) << file.name << " round " << round;
            }
        }
    }
}

// A small file whose header claims a huge picture: the coded data runs out
// after a few blocks. It must be refused, not decoded into a grey picture of
// the claimed size (which costs the whole picture's memory and seconds).
TEST(ImageRobustness, AJpegHeaderClaimingMoreThanItsDataHoldsIsRefused) {
    TTempDir dir;
    const TBytes rows = Solid(16, 16, {200, 100, 50});
    for (const bool progressive : {false, true}) {
        const std::string small = MakeJpeg(16, 16, 3, rows, 90, progressive);
        TImage image;
        // The unaltered stream has to load first, so the refusal below is down to the claimed size
        // alone.
        ASSERT_EQ(image.LoadFile(dir.Write("small.jpg", small)), TImageResult::Ok) << progressive;
        const std::string huge = WithJpegSize(small, kMaxPictureSide, kMaxPictureSide);
        EXPECT_EQ(image.LoadFile(dir.Write("huge.jpg", huge)), TImageResult::JpegError) << progressive;
        EXPECT_EQ(image.Pixels(), nullptr);
    }
}

// A picture name that is a FIFO or a device is refused at once.
TEST(ImageRobustness, OnlyRegularFilesAreRead) {
    TTempDir dir;
    const std::string fifo = dir.File("pipe.png");
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a reader
    // that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero.png"), dir.File("folder.tga")}) {
        if (path.find("folder") != std::string::npos) std::filesystem::create_directory(path);
        TImage image;
        EXPECT_EQ(image.LoadFile(path), TImageResult::CannotOpen) << path;
    }
}
