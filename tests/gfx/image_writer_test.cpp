/*
 * Saves small in-memory pictures as TGA, PNG and JPEG, then checks the file bytes, the pixels the
 * reader returns, or the result code. Row order runs through these tests: TGA and JPEG treat the
 * first buffer row as the bottom one, while PNG treats it as the top, so a PNG comes back with its
 * rows flipped. The remaining tests cover refusals, where the result code and the state of the
 * folder both matter. Each test works in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/image.h"
#include "tests/gfx/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {
// Only a pointer is passed on, so bytes must hold width * height * bitsPerPixel / 8 bytes: 2 x 1
// at 24 bits needs 6. EXPECT is used because ASSERT cannot return from a function with a result;
// after a failure the image is still returned.
TImage Pixels(uint32_t width, uint32_t height, uint8_t bitsPerPixel, const TBytes& bytes) {
    TImage image;
    EXPECT_EQ(image.SetPixels(width, height, bitsPerPixel, bytes.data()), TImageResult::Ok);
    return image;
}

TBytes Data(const TImage& image) {
    return TBytes(image.Pixels(), image.Pixels() + image.DataSize());
}

// Top row red, bottom row blue, 3 pixels wide, stored bottom row first.
const TBytes kBlueThenRed = {0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0};
}  // namespace

TEST(ImageWriters, TgaOfARedAndABluePixelIsByteForByteTheKnownFile) {
    TTempDir dir;
    const TImage image = Pixels(2, 1, 24, {255, 0, 0, 0, 0, 255});
    ASSERT_EQ(image.SaveTga(dir.File("shot.tga")), TImageWriteResult::Ok);
    // An 18-byte header and two 3-byte pixels make 24. The explicit length is needed because the
    // text starts with a zero byte. Sizes are little-endian, 0x18 is 24 bits, and the pixels are
    // stored blue first, so red 255, 0, 0 becomes 00 00 FF.
    const std::string expected(
        "\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x01\x00\x18\x00"
        "\x00\x00\xFF\xFF\x00\x00",
        24);
    EXPECT_EQ(dir.Read("shot.tga"), expected);
}

TEST(ImageWriters, TgaRoundTripsThroughTheReader) {
    TTempDir dir;
    const TBytes rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    for (const uint8_t bits : {24, 32}) {
        // Both shapes use all 24 bytes: 4 * 2 * 3 and 3 * 2 * 4. Since every byte differs, a
        // swapped channel or row would show.
        const uint32_t width = bits == 24 ? 4 : 3;
        const TImage image = Pixels(width, 2, bits, rgba);
        const std::string file = dir.File("round" + std::to_string(bits) + ".tga");
        ASSERT_EQ(image.SaveTga(file), TImageWriteResult::Ok);
        TImage read;
        ASSERT_EQ(read.LoadFile(file), TImageResult::Ok);
        EXPECT_EQ(read.BitsPerPixel(), bits);
        EXPECT_EQ(Data(read), rgba) << int(bits);
    }
}

TEST(ImageWriters, PngKeepsTheBufferOrderAndTheAlpha) {
    TTempDir dir;
    // The caller puts the top row first; the reader hands back bottom first.
    const TImage rgb = Pixels(3, 2, 24, kBlueThenRed);
    ASSERT_EQ(rgb.SavePng(dir.File("a.png")), TImageWriteResult::Ok);
    TImage read;
    ASSERT_EQ(read.LoadFile(dir.File("a.png")), TImageResult::Ok);
    EXPECT_EQ(read.Format(), ImageFormat::Rgb);
    // A row is 3 pixels * 3 bytes = 9.
    EXPECT_EQ(Data(read), FlipRows(kBlueThenRed, 9));

    const TBytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(Pixels(1, 2, 32, rgba).SavePng(dir.File("b.png")), TImageWriteResult::Ok);
    ASSERT_EQ(read.LoadFile(dir.File("b.png")), TImageResult::Ok);
    EXPECT_EQ(read.Format(), ImageFormat::Rgba);
    // Rows of one 4-byte pixel change places, and each alpha value (4 and 8) stays with its own
    // colour.
    EXPECT_EQ(Data(read), (TBytes{5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST(ImageWriters, JpegWritesTheTopRowFirstAndLeavesTheImageAlone) {
    TTempDir dir;
    TBytes rows;  // 16 x 16, bottom half blue, top half red, bottom row first
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            rows.insert(rows.end(), {uint8_t(y < 8 ? 0 : 255), 0, uint8_t(y < 8 ? 255 : 0)});
    }
    TImage image = Pixels(16, 16, 24, rows);
    image.SetQuality(90);
    ASSERT_EQ(image.SaveJpeg(dir.File("a.jpg")), TImageWriteResult::Ok);
    // Saving must not leave flipped rows or swapped channels behind in the caller's buffer.
    EXPECT_EQ(Data(image), rows);
    TImage read;
    ASSERT_EQ(read.LoadFile(dir.File("a.jpg")), TImageResult::Ok);
    // Has to stop the test on a mismatch, as the lines below index the buffer by this size.
    ASSERT_EQ(read.DataSize(), rows.size());
    // JPEG is lossy, hence the tolerance of 8. Byte 2 is the blue of the first pixel; byte 768 - 3
    // = 765 is the red of the last.
    EXPECT_NEAR(read.Pixels()[2], 255, 8);                // bottom-left is blue
    EXPECT_NEAR(read.Pixels()[rows.size() - 3], 255, 8);  // top-right is red
}

TEST(ImageWriters, RefusedLayoutsWriteNoFile) {
    TTempDir dir;
    const TImage rgba = Pixels(1, 1, 32, {1, 2, 3, 4});
    EXPECT_EQ(rgba.SaveJpeg(dir.File("a.jpg")), TImageWriteResult::Unsupported);
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.jpg")));

    const TImage empty;
    EXPECT_EQ(empty.SaveTga(dir.File("e.tga")), TImageWriteResult::Unsupported);
    EXPECT_EQ(empty.SaveJpeg(dir.File("e.jpg")), TImageWriteResult::Unsupported);
    EXPECT_EQ(empty.SavePng(dir.File("e.png")), TImageWriteResult::Unsupported);

    TImage blocks;
    // 4 x 4 in DXT1 is a single 8-byte block.
    ASSERT_EQ(blocks.LoadFile(dir.Write("b.dds", MakeDds("DXT1", 4, 4, 8, 1, 8))), TImageResult::Ok);
    EXPECT_EQ(blocks.SaveTga(dir.File("b.tga")), TImageWriteResult::Unsupported);
    EXPECT_EQ(blocks.SavePng(dir.File("b.png")), TImageWriteResult::Unsupported);
    // Counting entries also catches a leftover under a name not checked above.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // just b.dds
}

TEST(ImageWriters, FileThatCannotBeCreated) {
    TTempDir dir;
    const TImage image = Pixels(3, 2, 24, kBlueThenRed);
    // The parent folders do not exist, and the writers are expected to fail rather than create
    // them.
    const std::string missing = dir.File("no/such/folder/x");
    EXPECT_EQ(image.SaveTga(missing + ".tga"), TImageWriteResult::CannotCreate);
    EXPECT_EQ(image.SaveJpeg(missing + ".jpg"), TImageWriteResult::CannotCreate);
    EXPECT_EQ(image.SavePng(missing + ".png"), TImageWriteResult::CannotCreate);
}

// A picture is always a new file: a name already taken, or a symbolic link
// of that name (dangling or not), is never written through or replaced.
TEST(ImageWriters, NeverReplaceOrFollowWhatIsThere) {
    TTempDir dir;
    TTempDir elsewhere;
    const TImage image = Pixels(3, 2, 24, kBlueThenRed);
    dir.Write("taken.png", "keep");
    // The target does not exist, so an ordinary create through the link would make planted.png in
    // the other folder.
    std::filesystem::create_symlink(elsewhere.File("planted.png"), dir.File("dangling.png"));
    EXPECT_EQ(image.SavePng(dir.File("taken.png")), TImageWriteResult::CannotCreate);
    EXPECT_EQ(dir.Read("taken.png"), "keep");
    EXPECT_EQ(image.SavePng(dir.File("dangling.png")), TImageWriteResult::CannotCreate);
    EXPECT_FALSE(std::filesystem::exists(elsewhere.File("planted.png")));
}
