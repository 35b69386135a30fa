/*
 * Loads small generated files through TImage and checks the result code, the size, the format and
 * the bytes that come out. A loading test builds the file as a string and hands it to the
 * fixture's Load, which writes it to a temporary directory and reads it back. Decoded pixels are
 * expected as tightly packed RGB or RGBA with the bottom row first, while DDS blocks stay as
 * stored. The refusal tables pair a damaged file with its code and check that no pixels remain.
 * The last tests work on pixels in memory, mostly without a file.
 */
#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/image.h"
#include "tests/gfx/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {
// googletest makes a new fixture for each test, but within a test the same image takes one load
// after another. A load must therefore also clear what the one before it left.
class ImageReader : public ::testing::Test {
protected:
    // The ending of `name` picks the reader, whatever the bytes are, so a test can give a reader
    // content that does not belong to it.
    TImageResult Load(const std::string& name, const std::string& bytes) {
        return image.LoadFile(dir.Write(name, bytes));
    }
    // Copies the image's bytes. It needs a loaded image, so the tests ASSERT the load before they
    // call it.
    TBytes Data() const { return TBytes(image.Pixels(), image.Pixels() + image.DataSize()); }

    TTempDir dir;
    TImage image;
};

// BMP and TGA store blue, green, red, so 00 00 FF is red in the file and must come out as kRed.
// The length is given because the bytes include zeros.
const std::string kRedBgr("\x00\x00\xFF", 3);
const TBytes kRed = {0xFF, 0, 0};
const TBytes kGreen = {0, 0xFF, 0};
const TBytes kBlue = {0, 0, 0xFF};

TBytes Concat(std::initializer_list<TBytes> parts) {
    TBytes result;
    for (const TBytes& part : parts) result.insert(result.end(), part.begin(), part.end());
    return result;
}

std::string Bmp24(int32_t width, int32_t height) {
    TBmpSpec spec;
    spec.width = width;
    spec.height = height;
    // BMP rows are padded to a multiple of four bytes: 2 pixels take 6 bytes and are stored in 8,
    // 3 pixels take 9 and are stored in 12.
    const size_t rowSize = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    spec.pixels = std::string(rowSize * std::abs(height), '\0');
    return MakeBmp(spec);
}
}  // namespace

// ---- Choosing the reader ----

TEST_F(ImageReader, ExtensionPicksTheReaderByItsExactUpperOrLowerCase) {
    struct TCase {
        const char* name;
        TImageResult result;
        ImageFileType type;
    };
    const TCase cases[] = {
        {"wall.BMP", TImageResult::Ok, ImageFileType::Bmp},
        {"wall.bmp", TImageResult::Ok, ImageFileType::Bmp},
        {"wall.Bmp", TImageResult::UnknownExtension, ImageFileType::None},
        {"wall.bMP", TImageResult::UnknownExtension, ImageFileType::None},
        {"photo.jpeg", TImageResult::UnknownExtension, ImageFileType::None},
        {"photo.gif", TImageResult::UnknownExtension, ImageFileType::None},
        {"mp", TImageResult::UnknownExtension, ImageFileType::None},
        {"bmp", TImageResult::Ok, ImageFileType::Bmp},  // only the last three letters count
    };
    // The content is a valid BMP each time, so the name alone decides the result.
    for (const TCase& c : cases) {
        EXPECT_EQ(Load(c.name, Bmp24(2, 2)), c.result) << c.name;
        // The third case follows two good loads: None here shows that a refused name also clears
        // the former type.
        EXPECT_EQ(image.FileType(), c.type) << c.name;
    }
}

TEST_F(ImageReader, MissingFileCannotBeOpenedWhateverTheType) {
    // None of these files is written. Each reader has to report the failed open with the same code
    // instead of its own format error.
    for (const char* name : {"a.bmp", "a.tga", "a.jpg", "a.png", "a.dds", "a.BMP", "a.DDS"}) {
        EXPECT_EQ(image.LoadFile(dir.File(name)), TImageResult::CannotOpen) << name;
        EXPECT_EQ(image.Pixels(), nullptr);
    }
}

TEST_F(ImageReader, LoadFileEmptiesTheImageButKeepsTheQuality) {
    // A good load first, so that the emptiness checked below comes from the failed load and not
    // from a new image.
    ASSERT_EQ(Load("a.bmp", Bmp24(3, 3)), TImageResult::Ok);
    image.SetQuality(40);
    EXPECT_EQ(Load("b.bmp", "BX"), TImageResult::NotBmp);
    EXPECT_EQ(image.Width(), 0u);
    EXPECT_EQ(image.Pixels(), nullptr);
    EXPECT_EQ(image.Format(), ImageFormat::None);
    // The quality is a setting and not part of the loaded picture, so it survives here; Free does
    // reset it.
    EXPECT_EQ(image.Quality(), 40);
}

// ---- BMP ----

TEST_F(ImageReader, Bmp24RowsComeOutPackedBottomFirstInRgb) {
    // 3 pixels wide: 9 bytes of pixels and 3 of padding per row in the file.
    TBmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    // Padding that is not zero, so it would show in the pixels if the reader failed to skip it.
    const std::string pad("\xEE\xEE\xEE", 3);
    const std::string bottom = kRedBgr + std::string("\x00\xFF\x00", 3) + std::string("\xFF\x00\x00", 3);
    const std::string top =
        std::string("\x01\x02\x03", 3) + std::string("\x04\x05\x06", 3) + std::string("\x07\x08\x09", 3);
    // The file holds the bottom row first, which is also the order TImage keeps, so no flip is
    // needed.
    spec.pixels = bottom + pad + top + pad;
    ASSERT_EQ(Load("three.bmp", MakeBmp(spec)), TImageResult::Ok);
    EXPECT_EQ(image.Width(), 3u);
    EXPECT_EQ(image.Height(), 2u);
    EXPECT_EQ(image.Format(), ImageFormat::Rgb);
    EXPECT_EQ(image.BitsPerPixel(), 24);
    EXPECT_EQ(image.DataKind(), ImageDataKind::Pixels);
    // The top row comes second with red and blue swapped in each pixel: 01 02 03 becomes 3 2 1.
    EXPECT_EQ(Data(), Concat({kRed, kGreen, kBlue, {3, 2, 1, 6, 5, 4, 9, 8, 7}}));
}

TEST_F(ImageReader, Bmp24FourPixelsWideHasNoPadding) {
    TBmpSpec spec;
    spec.width = 4;
    spec.height = 1;
    // Four pixels take 12 bytes, already a multiple of four. A reader that adds padding regardless
    // would run past the data.
    spec.pixels = kRedBgr + kRedBgr + kRedBgr + std::string("\x00\xFF\x00", 3);
    ASSERT_EQ(Load("four.bmp", MakeBmp(spec)), TImageResult::Ok);
    EXPECT_EQ(Data(), Concat({kRed, kRed, kRed, kGreen}));
}

TEST_F(ImageReader, Bmp8SixPixelsWideExpandsThePaletteWithoutPadding) {
    TBmpSpec spec;
    spec.width = 6;
    spec.height = 2;
    spec.bitCount = 8;
    // 256 entries of four bytes: blue, green, red and a byte that does not reach the output.
    // colourCount stays 0, which stands for the full 256.
    std::string palette(1024, '\0');
    palette.replace(0, 4, std::string("\x00\x00\xFF\x00", 4));     // 0: red
    palette.replace(4, 4, std::string("\x00\xFF\x00\x00", 4));     // 1: green
    palette.replace(1020, 4, std::string("\xFF\x00\x00\x00", 4));  // 255: blue
    spec.palette = palette;
    // Six indices and two padding indices per row.
    spec.pixels =
        std::string("\x00\x01\xFF\x00\x01\xFF\x01\x01", 8) + std::string("\xFF\xFF\x00\x00\x01\x01\x00\x00", 8);
    ASSERT_EQ(Load("six.bmp", MakeBmp(spec)), TImageResult::Ok);
    EXPECT_EQ(image.Width(), 6u);
    EXPECT_EQ(image.BitsPerPixel(), 24);
    // Counted from the 6 visible pixels per row, not the 8 stored indices: 36 bytes, not 48.
    EXPECT_EQ(image.DataSize(), 6u * 2 * 3);
    EXPECT_EQ(Data(), Concat({kRed, kGreen, kBlue, kRed, kGreen, kBlue, kBlue, kBlue, kRed, kRed, kGreen, kGreen}));
}

TEST_F(ImageReader, Bmp8PaletteFollowsALongerInformationHeader) {
    TBmpSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.bitCount = 8;
    spec.infoSize = 124;  // the header newer editors write
    // Just two entries, so the palette is 8 bytes long and starts at 14 + 124 = 138. A reader that
    // assumed a 40-byte header would take zeros from the header as colours.
    spec.colourCount = 2;
    spec.palette = std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
    spec.pixels = std::string("\x01\x00\x00\x00", 4);
    ASSERT_EQ(Load("v5.bmp", MakeBmp(spec)), TImageResult::Ok);
    // Index 1 is blue and index 0 red; the two zero bytes after them are row padding.
    EXPECT_EQ(Data(), Concat({kBlue, kRed}));
}

TEST_F(ImageReader, BmpWithNegativeHeightIsReadTopDown) {
    TBmpSpec spec;
    spec.width = 1;
    // A negative height marks a file whose first row is the top one.
    spec.height = -2;
    spec.pixels = kRedBgr + std::string(1, '\0') + std::string("\xFF\x00\x00\x00", 4);  // top red, then blue
    ASSERT_EQ(Load("topdown.bmp", MakeBmp(spec)), TImageResult::Ok);
    // The sign is not part of the size: -2 gives 2 rows.
    EXPECT_EQ(image.Height(), 2u);
    // The rows are turned over, so the blue bottom row comes first as in any other image.
    EXPECT_EQ(Data(), Concat({kBlue, kRed}));
}

TEST_F(ImageReader, BmpRefusals) {
    struct TCase {
        const char* name;
        std::string bytes;
        TImageResult result;
    };
    // Starts from a valid 2 x 2 file of 24 bits and applies one change, so the refusal can be
    // traced to that change. The 16 bytes are two rows of 6 bytes with 2 of padding. The parameter
    // is auto because each lambda passed in has its own type.
    auto spec = [](auto change) {
        TBmpSpec s;
        s.width = 2;
        s.height = 2;
        s.pixels = std::string(16, '\0');
        change(s);
        return MakeBmp(s);
    };
    // The unchanged file, 54 bytes of headers and 16 of pixels. Cutting it to 30 bytes ends it
    // inside the information header.
    const std::string valid = spec([](TBmpSpec&) {});
    const TCase cases[] = {
        {"no BM", "XM" + valid.substr(2), TImageResult::NotBmp},
        {"one byte", "B", TImageResult::NotBmp},
        {"header cut", valid.substr(0, 30), TImageResult::DataTruncated},
        {"16 bits", spec([](TBmpSpec& s) { s.bitCount = 16; }), TImageResult::BmpBitCount},
        {"32 bits", spec([](TBmpSpec& s) { s.bitCount = 32; }), TImageResult::BmpBitCount},
        {"RLE8", spec([](TBmpSpec& s) {
             // This compression goes with 8 bits. Left at 24, the file would mix two possible
             // reasons for a refusal.
             s.bitCount = 8;
             s.compression = 1;
         }),
         TImageResult::BmpUnsupported},
        {"bit fields", spec([](TBmpSpec& s) { s.compression = 3; }), TImageResult::BmpUnsupported},
        {"OS/2 header", spec([](TBmpSpec& s) { s.infoSize = 12; }), TImageResult::BmpUnsupported},
        {"zero width", spec([](TBmpSpec& s) { s.width = 0; }), TImageResult::SizeUnsupported},
        {"negative width", spec([](TBmpSpec& s) { s.width = -2; }), TImageResult::SizeUnsupported},
        {"zero height", spec([](TBmpSpec& s) { s.height = 0; }), TImageResult::SizeUnsupported},
        {"too wide", spec([](TBmpSpec& s) { s.width = 4097; }), TImageResult::SizeUnsupported},
        {"most negative height", spec([](TBmpSpec& s) { s.height = INT32_MIN; }), TImageResult::SizeUnsupported},
        {"pixels cut", valid.substr(0, valid.size() - 1), TImageResult::DataTruncated},
        // Fits the side limit but not the file: refused before allocating.
        {"huge claim", spec([](TBmpSpec& s) {
             // Both sides are just within the limit, so the size check passes. The claim is 4096 x
             // 4096 x 3 bytes, about 50 million, against 16 in the file.
             s.width = 4096;
             s.height = 4096;
         }),
         TImageResult::DataTruncated},
        {"palette cut", spec([](TBmpSpec& s) {
             // Two rows of 2 indices and 2 padding bytes: enough for the pixels, so it is the
             // absent 1024-byte palette that makes the file too short.
             s.bitCount = 8;
             s.pixels = std::string(8, '\0');
         }),
         TImageResult::DataTruncated},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Load("bad.bmp", c.bytes), c.result) << c.name;
        // A refusal must not leave a buffer behind, whether it came before or after the header was
        // read.
        EXPECT_EQ(image.Pixels(), nullptr) << c.name;
    }
}

// ---- TGA ----

TEST_F(ImageReader, TgaTrueColourSwapsToRgbAndKeepsAlpha) {
    ASSERT_EQ(Load("a.tga", MakeTga(kTgaTrueColour, 2, 1, 24, 0, kRedBgr + std::string("\xFF\x00\x00", 3))),
              TImageResult::Ok);
    EXPECT_EQ(image.Format(), ImageFormat::Rgb);
    EXPECT_EQ(Data(), Concat({kRed, kBlue}));

    // The low four bits of the descriptor count the alpha bits, so a 32-bit pixel goes with the
    // value 8.
    ASSERT_EQ(Load("b.tga", MakeTga(kTgaTrueColour, 1, 1, 32, 8, std::string("\x01\x02\x03\x80", 4))),
              TImageResult::Ok);
    EXPECT_EQ(image.Format(), ImageFormat::Rgba);
    EXPECT_EQ(image.BitsPerPixel(), 32);
    // Blue and red change places, alpha stays last.
    EXPECT_EQ(Data(), (TBytes{3, 2, 1, 0x80}));
}

TEST_F(ImageReader, TgaOriginBitDecidesTheRowOrder) {
    const std::string rows = kRedBgr + std::string("\xFF\x00\x00", 3);  // first red, then blue
    // Bit 0x20 of the descriptor means the first row is the top one. Without it the rows already
    // have the order TImage keeps.
    ASSERT_EQ(Load("bottom.tga", MakeTga(kTgaTrueColour, 1, 2, 24, 0x00, rows)), TImageResult::Ok);
    EXPECT_EQ(Data(), Concat({kRed, kBlue}));
    ASSERT_EQ(Load("top.tga", MakeTga(kTgaTrueColour, 1, 2, 24, 0x20, rows)), TImageResult::Ok);
    EXPECT_EQ(Data(), Concat({kBlue, kRed}));
    // The same rows as one raw packet: the header 01 announces 1 + 1 = 2 pixels. The origin bit
    // must also count on the run-length path.
    ASSERT_EQ(Load("toprle.tga", MakeTga(kTgaRunLength, 1, 2, 24, 0x20, "\x01" + rows)), TImageResult::Ok);
    EXPECT_EQ(Data(), Concat({kBlue, kRed}));
}

TEST_F(ImageReader, TgaRunLengthPackets) {
    // A run of four pixels.
    ASSERT_EQ(Load("run.tga", MakeTga(kTgaRunLength, 2, 2, 24, 0, "\x83" + kRedBgr)), TImageResult::Ok);
    // The top bit of a packet header marks a run and the low seven bits hold its length less one:
    // 83 is a run of 3 + 1 = 4. It crosses from the first row into the second.
    EXPECT_EQ(Data(), Concat({kRed, kRed, kRed, kRed}));
    // A raw packet of two, then a run of two, with alpha.
    const std::string mixed = std::string("\x01\x01\x02\x03\x04\x05\x06\x07\x08\x81\x09\x0A\x0B\x0C", 14);
    ASSERT_EQ(Load("mixed.tga", MakeTga(kTgaRunLength, 2, 2, 32, 0, mixed)), TImageResult::Ok);
    // The header 01 takes two pixels of four bytes as they come; 81 repeats the next one twice.
    // Red and blue are swapped in raw and run pixels alike.
    EXPECT_EQ(Data(), (TBytes{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 11, 10, 9, 12}));
}

TEST_F(ImageReader, TgaRefusals) {
    struct TCase {
        const char* name;
        std::string bytes;
        TImageResult result;
    };
    // Copies of the plain header with one byte changed each, so a refusal comes from that field
    // alone.
    std::string withImageId = kTgaTrueColour;
    withImageId[0] = 1;
    std::string withOrigin = kTgaTrueColour;
    withOrigin[8] = 5;
    std::string grey = kTgaTrueColour;
    grey[2] = 3;
    const std::string fourPixels = kRedBgr + kRedBgr + kRedBgr + kRedBgr;
    // The run-length cases differ in where the data fails. 84 announces five pixels for an image
    // of four, and 03 announces four raw pixels with two present. 81 with one value fills two of
    // four pixels, and then no packet header follows. In the huge claim a packet yields at most
    // 128 pixels, so 4096 x 4096 needs 131072 packets. The code DataTruncated, not
    // PacketHeaderMissing, shows that this is settled before the packets are read.
    const TCase cases[] = {
        {"image ID", MakeTga(withImageId, 2, 2, 24, 0, "x" + fourPixels), TImageResult::TgaHeader},
        {"origin", MakeTga(withOrigin, 2, 2, 24, 0, fourPixels), TImageResult::TgaHeader},
        {"greyscale", MakeTga(grey, 2, 2, 8, 0, std::string(4, '\0')), TImageResult::TgaHeader},
        {"16 bits", MakeTga(kTgaTrueColour, 2, 2, 16, 0, std::string(8, '\0')), TImageResult::TgaHeader},
        {"mapped 24 bits", MakeTga(kTgaColourMapped, 1, 1, 24, 0, std::string(771, '\0')), TImageResult::TgaHeader},
        {"zero width", MakeTga(kTgaTrueColour, 0, 2, 24, 0, fourPixels), TImageResult::TgaHeader},
        {"zero height", MakeTga(kTgaRunLength, 2, 0, 24, 0, fourPixels), TImageResult::TgaHeader},
        {"short header", kTgaTrueColour.substr(0, 10), TImageResult::TgaHeader},
        {"too wide", MakeTga(kTgaTrueColour, 4097, 1, 24, 0, std::string(4097 * 3, '\0')),
         TImageResult::SizeUnsupported},
        {"pixels cut", MakeTga(kTgaTrueColour, 2, 2, 24, 0, fourPixels.substr(1)), TImageResult::DataTruncated},
        {"huge claim", MakeTga(kTgaTrueColour, 4096, 4096, 32, 0, fourPixels), TImageResult::DataTruncated},
        {"RLE overrun", MakeTga(kTgaRunLength, 2, 2, 24, 0, "\x84" + kRedBgr), TImageResult::RawPixelMissing},
        {"RLE raw overrun", MakeTga(kTgaRunLength, 1, 1, 24, 0, "\x01" + kRedBgr + kRedBgr),
         TImageResult::RawPixelMissing},
        {"RLE raw pixel missing", MakeTga(kTgaRunLength, 2, 2, 24, 0, "\x03" + kRedBgr + kRedBgr),
         TImageResult::RawPixelMissing},
        {"RLE packet missing", MakeTga(kTgaRunLength, 2, 2, 24, 0, "\x81" + kRedBgr),
         TImageResult::PacketHeaderMissing},
        {"RLE run value missing", MakeTga(kTgaRunLength, 2, 2, 24, 0, "\x81" + kRedBgr + "\x81\x00"),
         TImageResult::DataTruncated},
        {"RLE huge claim", MakeTga(kTgaRunLength, 4096, 4096, 24, 0, "\xFF" + kRedBgr),
         TImageResult::DataTruncated},
        {"map cut", MakeTga(kTgaColourMapped, 2, 2, 8, 0, std::string(770, '\0')), TImageResult::DataTruncated},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Load("bad.tga", c.bytes), c.result) << c.name;
        EXPECT_EQ(image.Pixels(), nullptr) << c.name;
    }
}

TEST_F(ImageReader, TgaColourMappedLooksUpTheMap) {
    // 256 entries of three bytes, blue first. Entries not set here stay black.
    std::string map(768, '\0');
    map.replace(0, 3, kRedBgr);
    // The last entry, at byte 765, so an index of FF has to reach the very end of the map.
    map.replace(255 * 3, 3, std::string("\xFF\x00\x00", 3));
    ASSERT_EQ(Load("mapped.tga", MakeTga(kTgaColourMapped, 3, 1, 8, 0, map + std::string("\xFF\x00\x01", 3))),
              TImageResult::Ok);
    EXPECT_EQ(image.Format(), ImageFormat::Rgb);
    // The indices FF, 00 and 01 give the last entry, the first one and an untouched black one.
    EXPECT_EQ(Data(), Concat({kBlue, kRed, {0, 0, 0}}));
}

// ---- DDS ----

TEST(CompressedMipChain, FullChainsOf256x256) {
    // A level takes whole 4 x 4 blocks, of 8 bytes in DXT1 and 16 in DXT3 and DXT5. 256 x 256 is
    // 64 x 64 blocks, 32768 bytes in DXT1. The 2 x 2 and 1 x 1 levels still need a full block, so
    // the last three sizes are equal.
    struct TCase {
        uint16_t format;
        std::vector<size_t> sizes;
    };
    const TCase cases[] = {
        {ImageFormat::Dxt1, {32768, 8192, 2048, 512, 128, 32, 8, 8, 8}},
        {ImageFormat::Dxt3, {65536, 16384, 4096, 1024, 256, 64, 16, 16, 16}},
        {ImageFormat::Dxt5, {65536, 16384, 4096, 1024, 256, 64, 16, 16, 16}},
    };
    for (const TCase& c : cases) {
        // More levels asked for than the chain has: it stops at 1 x 1.
        const auto levels = CompressedMipChain(c.format, 256, 256, 12);
        std::vector<size_t> sizes;
        size_t offset = 0;
        for (const TCompressedLevel& level : levels) {
            // The levels lie one after another without gaps: each offset is the sum of the sizes
            // before it.
            EXPECT_EQ(level.offset, offset);
            offset += level.size;
            sizes.push_back(level.size);
        }
        EXPECT_EQ(sizes, c.sizes) << c.format;
        EXPECT_EQ(levels.back().width, 1u);
    }
}

TEST(CompressedMipChain, NarrowImagesKeepOnePixelInTheShortSide) {
    // The sides halve separately and stop at 1: 8 x 2, 4 x 1, 2 x 1, 1 x 1. That makes four
    // levels, although ten were asked for.
    const auto levels = CompressedMipChain(ImageFormat::Dxt1, 8, 2, 10);
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[1].width, 4u);
    EXPECT_EQ(levels[1].height, 1u);
    EXPECT_EQ(levels[3].width, 1u);
    EXPECT_EQ(levels[3].height, 1u);
    // Asking for no levels gives none. A DDS file with a count of 0 is different: its main image
    // is still loaded, as the next test shows.
    EXPECT_TRUE(CompressedMipChain(ImageFormat::Dxt1, 8, 2, 0).empty());
}

TEST_F(ImageReader, DdsKeepsTheBlocksOfTheWholeChain) {
    // The nine DXT5 levels add up to 87408 bytes. The five extra bytes at the end of the file must
    // not become part of the image.
    ASSERT_EQ(Load("a.dds", MakeDds("DXT5", 256, 256, 65536, 9, 87408 + 5)), TImageResult::Ok);
    EXPECT_EQ(image.Format(), ImageFormat::Dxt5);
    EXPECT_EQ(image.DataKind(), ImageDataKind::S3tcBlocks);
    EXPECT_EQ(image.Width(), 256u);
    EXPECT_EQ(image.MipCount(), 9);
    ASSERT_EQ(image.DataSize(), 87408u);
    // MakeDds counts its data up from 0, so this also shows that the header was left out and the
    // blocks were not turned over.
    EXPECT_EQ(image.Pixels()[1000], 1000 & 0xFF);  // the file's bytes, unchanged

    // 8 x 4 pixels are two DXT1 blocks, 16 bytes. The upper-case ending has to pick the same
    // reader.
    ASSERT_EQ(Load("b.DDS", MakeDds("DXT1", 8, 4, 16, 0, 16)), TImageResult::Ok);
    EXPECT_EQ(image.Format(), ImageFormat::Dxt1);
    EXPECT_EQ(image.MipCount(), 1);  // a count of 0: the main image alone
    EXPECT_EQ(image.DataSize(), 16u);
    EXPECT_EQ(Load("c.dds", MakeDds("DXT3", 4, 4, 16, 1, 16)), TImageResult::Ok);
    EXPECT_EQ(image.Format(), ImageFormat::Dxt3);
}

TEST_F(ImageReader, DdsRefusals) {
    struct TCase {
        const char* name;
        std::string bytes;
        TImageResult result;
    };
    // In the linear size case the one block is present, but the size field alone claims too much.
    // The chain case holds the whole main level of 32768 bytes and none of the smaller ones. The
    // huge claim has a linear size of 0, so its refusal must come from the dimensions: 1024 x 1024
    // blocks of 16 bytes are 16 MiB, against 64 bytes.
    const TCase cases[] = {
        {"not DDS", "DDX " + MakeDds("DXT1", 4, 4, 8, 1, 8).substr(4), TImageResult::NotDds},
        {"premultiplied DXT2", MakeDds("DXT2", 4, 4, 16, 1, 16), TImageResult::DdsFormat},
        {"DXT4", MakeDds("DXT4", 4, 4, 16, 1, 16), TImageResult::DdsFormat},
        {"header cut", MakeDds("DXT1", 4, 4, 8, 1, 8).substr(0, 100), TImageResult::DataTruncated},
        {"linear size beyond the file", MakeDds("DXT1", 4, 4, 0x7FFFFFFF, 1, 8), TImageResult::DataTruncated},
        {"chain beyond the file", MakeDds("DXT1", 256, 256, 32768, 9, 32768), TImageResult::DataTruncated},
        {"huge claim", MakeDds("DXT5", 4096, 4096, 0, 1, 64), TImageResult::DataTruncated},
        {"zero width", MakeDds("DXT1", 0, 4, 8, 1, 8), TImageResult::SizeUnsupported},
        {"too tall", MakeDds("DXT1", 4, 4097, 8, 1, 8), TImageResult::SizeUnsupported},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Load("bad.dds", c.bytes), c.result) << c.name;
        EXPECT_EQ(image.Pixels(), nullptr) << c.name;
    }
}

// ---- PNG ----

TEST_F(ImageReader, PngColourTypesBecomeRgbOrRgba) {
    // Top row red green, bottom row blue white, in the file's top-first order.
    const TBytes rgbTop = Concat({kRed, kGreen, kBlue, {0xFF, 0xFF, 0xFF}});
    // The rows change places, but the pixels within a row keep their order.
    const TBytes rgbBottomFirst = Concat({kBlue, {0xFF, 0xFF, 0xFF}, kRed, kGreen});
    struct TCase {
        const char* name;
        std::string file;
        uint16_t format;
        TBytes bottomFirst;
    };
    const TBytes rgbaTop = {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30, 1, 2, 3, 40};
    const TBytes palette = Concat({kRed, kGreen, kBlue});
    // Entry 0 is opaque red and entry 1 fully transparent blue. The indices 1, 0 therefore give
    // blue with alpha 0, then red with alpha 255.
    const TBytes paletteAlpha = {255, 0, 0, 255, 0, 0, 255, 0};
    const TCase cases[] = {
        {"colour type 2", MakePng(2, 2, PNG_FORMAT_RGB, rgbTop), ImageFormat::Rgb, rgbBottomFirst},
        {"colour type 6",
         MakePng(2, 2, PNG_FORMAT_RGBA, rgbaTop),
         ImageFormat::Rgba,
         {0, 0, 255, 30, 1, 2, 3, 40, 255, 0, 0, 10, 0, 255, 0, 20}},
        {"palette", MakePng(2, 2, PNG_FORMAT_RGB_COLORMAP, {0, 1, 2, 2}, palette, 3), ImageFormat::Rgb,
         Concat({kBlue, kBlue, kRed, kGreen})},
        {"palette with transparency",
         MakePng(2, 1, PNG_FORMAT_RGBA_COLORMAP, {1, 0}, paletteAlpha, 2),
         ImageFormat::Rgba,
         {0, 0, 255, 0, 255, 0, 0, 255}},
        {"grey",
         MakePng(2, 1, PNG_FORMAT_GRAY, {0x10, 0xF0}),
         ImageFormat::Rgb,
         {0x10, 0x10, 0x10, 0xF0, 0xF0, 0xF0}},
        {"grey and alpha", MakePng(1, 1, PNG_FORMAT_GA, {0x40, 0x80}), ImageFormat::Rgba, {0x40, 0x40, 0x40, 0x80}},
    };
    for (const TCase& c : cases) {
        ASSERT_EQ(Load("a.png", c.file), TImageResult::Ok) << c.name;
        EXPECT_EQ(image.Format(), c.format) << c.name;
        // Alpha in the source, in the pixels or in the palette, makes the result 32 bits; without
        // it grey and palette files widen to 24.
        EXPECT_EQ(image.BitsPerPixel(), c.format == ImageFormat::Rgba ? 32 : 24) << c.name;
        EXPECT_EQ(Data(), c.bottomFirst) << c.name;
    }
}

namespace {
// Rewrites the size in a PNG's header chunk, with a valid checksum.
std::string WithPngSize(std::string png, uint32_t width, uint32_t height) {
    // PNG stores its integers high byte first, unlike the Le32 used for the other formats.
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The width follows the 8-byte signature, the chunk length and the chunk type, so it starts at
    // 16, with the height right after it.
    png.replace(16, 8, be32(width) + be32(height));
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, and is
    // stored behind them at 29. With a stale checksum libpng would reject the header, and the size
    // check would not be the one tested.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    png.replace(29, 4, be32(static_cast<uint32_t>(crc)));
    return png;
}
}  // namespace

TEST_F(ImageReader, PngRefusals) {
    const std::string valid = MakePng(4, 4, PNG_FORMAT_RGB, Solid(4, 4, kRed));
    std::string badCrc = valid;
    // A PNG ends with the 12-byte IEND chunk, and the 4 bytes before that are the checksum of the
    // image data. 20 from the end is thus still data. The exclusive or with a nonzero value is
    // sure to change the byte.
    badCrc[valid.size() - 20] ^= 0x55;  // inside the image data
    struct TCase {
        const char* name;
        std::string bytes;
        TImageResult result;
    };
    const TCase cases[] = {
        {"not PNG", "\x89PNX" + valid.substr(4), TImageResult::PngError},
        {"empty", "", TImageResult::PngError},
        {"cut in the data", valid.substr(0, valid.size() - 20), TImageResult::PngError},
        {"damaged data", badCrc, TImageResult::PngError},
        {"too wide", WithPngSize(valid, 4097, 1), TImageResult::SizeUnsupported},
        // A small file claiming 16384 x 16384 is refused before any decoding.
        {"far too large", WithPngSize(valid, 16384, 16384), TImageResult::SizeUnsupported},
        // Within the side limit, but no deflate stream this short holds 1 GiB.
        {"huge claim", WithPngSize(valid, 4096, 4096), TImageResult::DataTruncated},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Load("bad.png", c.bytes), c.result) << c.name;
        EXPECT_EQ(image.Pixels(), nullptr) << c.name;
    }
}

// ---- JPEG ----

namespace {
::testing::AssertionResult PixelsNear(const TImage& image, size_t index, const TBytes& expected, int tolerance) {
    // `index` counts pixels in the stored order, bottom row first. Three bytes a pixel, so this
    // fits RGB images alone, and `expected` must hold three values.
    const uint8_t* pixel = image.Pixels() + index * 3;
    for (int c = 0; c < 3; ++c) {
        // JPEG is lossy, so an exact match cannot be asked for. Both operands are promoted to int,
        // so the difference can be negative before abs.
        if (std::abs(pixel[c] - expected[c]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel " << index << " is " << int(pixel[0]) << "," << int(pixel[1]) << "," << int(pixel[2]);
        }
    }
    return ::testing::AssertionSuccess();
}
}  // namespace

TEST_F(ImageReader, JpegComesOutAsRgbBottomRowFirst) {
    // 16 x 16: the top half red, the bottom half blue.
    const TBytes rows = Concat({Solid(16, 8, kRed), Solid(16, 8, kBlue)});
    ASSERT_EQ(Load("a.jpg", MakeJpeg(16, 16, 3, rows)), TImageResult::Ok);
    EXPECT_EQ(image.Format(), ImageFormat::Rgb);
    EXPECT_EQ(image.BitsPerPixel(), 24);
    EXPECT_EQ(image.FileType(), ImageFileType::Jpeg);
    ASSERT_EQ(image.DataSize(), 16u * 16 * 3);
    // Pixel 0 is the bottom left corner and pixel 255 the top right one. Both lie far from the
    // edge between the halves, where compression could mix the colours.
    EXPECT_TRUE(PixelsNear(image, 0, kBlue, 8));
    EXPECT_TRUE(PixelsNear(image, 16 * 16 - 1, kRed, 8));
}

TEST_F(ImageReader, GreyAndCmykJpegsBecomeRgb) {
    ASSERT_EQ(Load("grey.JPG", MakeJpeg(8, 8, 1, TBytes(64, 0x80))), TImageResult::Ok);
    EXPECT_EQ(image.Format(), ImageFormat::Rgb);
    // One component in the file, three bytes a pixel in the image: the grey value is repeated for
    // red, green and blue.
    ASSERT_EQ(image.DataSize(), 8u * 8 * 3);
    EXPECT_TRUE(PixelsNear(image, 10, {0x80, 0x80, 0x80}, 2));

    // Stored inverted, as Adobe writes CMYK: full magenta and yellow ink make red.
    ASSERT_EQ(Load("cmyk.jpg", MakeJpeg(8, 8, 4, Solid(8, 8, {255, 0, 0, 255}))), TImageResult::Ok);
    // Inverted, 255 means no ink and 0 full ink: no cyan, full magenta, full yellow and no black.
    ASSERT_EQ(image.DataSize(), 8u * 8 * 3);
    EXPECT_TRUE(PixelsNear(image, 10, kRed, 8));
}

TEST_F(ImageReader, CorruptJpegReturnsACodeInsteadOfEndingTheProcess) {
    const std::string valid = MakeJpeg(32, 32, 3, Solid(32, 32, kGreen));
    std::string scrambled = valid;
    // Starts at 2 to keep the two-byte start marker, so the damage is met while reading the
    // segments and not at the signature.
    for (size_t i = 2; i < scrambled.size(); i += 3) scrambled[i] = static_cast<char>(0xFF);
    struct TCase {
        const char* name;
        std::string bytes;
    };
    const TCase cases[] = {
        {"not a JPEG", "GIF89a and then some"},
        {"empty", ""},
        {"scrambled", scrambled},
        {"cut after the header", valid.substr(0, valid.size() / 2)},
        {"cut inside the header", valid.substr(0, 40)},
    };
    for (const TCase& c : cases) {
        // libjpeg treats data that ends early as a mere warning and fills in the rest, so the file
        // cut in half checks that the reader refuses such a picture as well.
        EXPECT_EQ(Load("bad.jpg", c.bytes), TImageResult::JpegError) << c.name;
        EXPECT_EQ(image.Pixels(), nullptr) << c.name;
    }
    EXPECT_EQ(Load("good.jpg", valid), TImageResult::Ok);  // and the library still works
}

// ---- Pixel operations ----

TEST(ImageOperations, FlipRowsSwapsOuterRowsAndKeepsTheMiddle) {
    TImage image;
    const TBytes rows = Concat({kRed, kGreen, kBlue});
    // One pixel wide and three rows high. With an odd number of rows the middle one has no partner
    // and must stay in place.
    ASSERT_EQ(image.SetPixels(1, 3, 24, rows.data()), TImageResult::Ok);
    ASSERT_EQ(image.FlipRows(), TImageResult::Ok);
    EXPECT_EQ(TBytes(image.Pixels(), image.Pixels() + 9), Concat({kBlue, kGreen, kRed}));

    TImage single;
    // An image without pixels is no error for FlipRows, while Resample refuses one.
    EXPECT_EQ(single.FlipRows(), TImageResult::Ok);  // nothing to do
}

TEST(ImageOperations, ResampleTakesTheNearestSourcePixels) {
    TImage image;
    TBytes pixels;
    for (uint8_t i = 0; i < 16; ++i) pixels.insert(pixels.end(), {i, i, i, i});  // pixel (x, y) holds 4y + x
    ASSERT_EQ(image.SetPixels(4, 4, 32, pixels.data()), TImageResult::Ok);
    ASSERT_EQ(image.Resample(2, 2), TImageResult::Ok);
    EXPECT_EQ(image.Width(), 2u);
    EXPECT_EQ(image.Height(), 2u);
    // A target pixel x reads source pixel x * 4 / 2, so columns and rows 0 and 2 are taken: values
    // 0, 2, 8 and 10, without any blending.
    EXPECT_EQ(TBytes(image.Pixels(), image.Pixels() + 16),
              (TBytes{0, 0, 0, 0, 2, 2, 2, 2, 8, 8, 8, 8, 10, 10, 10, 10}));
    EXPECT_EQ(image.Format(), ImageFormat::Rgba);

    ASSERT_EQ(image.Resample(3, 1), TImageResult::Ok);  // upwards too
    // From 2 x 2 to 3 x 1, x * 2 / 3 in whole numbers gives columns 0, 0, 1 of row 0, hence 0, 0,
    // 2. It works on the result of the first Resample, not on the 4 x 4 original.
    EXPECT_EQ(TBytes(image.Pixels(), image.Pixels() + 12), (TBytes{0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2}));
    EXPECT_EQ(image.Resample(0, 1), TImageResult::SizeUnsupported);
}

TEST(ImageOperations, PixelOperationsRefuseBlocksAndOtherDepths) {
    TTempDir dir;
    TImage image;
    // Two DXT1 blocks. Rows and single pixels cannot be addressed in compressed data, so both
    // operations have to refuse.
    ASSERT_EQ(image.LoadFile(dir.Write("a.dds", MakeDds("DXT1", 4, 8, 16, 1, 16))), TImageResult::Ok);
    EXPECT_EQ(image.FlipRows(), TImageResult::NotPixelData);
    EXPECT_EQ(image.Resample(2, 2), TImageResult::NotPixelData);
    // Exactly what 2 x 2 pixels of 16 bits would need, so the depth is the reason for the refusal
    // and not a short buffer.
    const uint8_t pixels[8] = {};
    EXPECT_EQ(image.SetPixels(2, 2, 16, pixels), TImageResult::NotPixelData);
    EXPECT_EQ(image.SetPixels(2, 2, 24, nullptr), TImageResult::NotPixelData);
    TImage empty;
    EXPECT_EQ(empty.Resample(2, 2), TImageResult::NotPixelData);
}

TEST(ImageOperations, SetPixelsCopiesAndFreeEmpties) {
    TImage image;
    const TBytes source = Concat({kRed, kBlue});
    ASSERT_EQ(image.SetPixels(2, 1, 24, source.data()), TImageResult::Ok);
    EXPECT_EQ(image.Format(), ImageFormat::Rgb);
    EXPECT_EQ(image.DataKind(), ImageDataKind::Pixels);
    // The image holds its own copy, so the caller may change or drop the source afterwards.
    EXPECT_NE(image.Pixels(), source.data());
    EXPECT_EQ(TBytes(image.Pixels(), image.Pixels() + 6), source);
    // A value other than the default, so that the 100 at the end is known to come from Free.
    image.SetQuality(20);
    image.Free();
    EXPECT_EQ(image.Pixels(), nullptr);
    EXPECT_EQ(image.Width(), 0u);
    EXPECT_EQ(image.BitsPerPixel(), 0);
    EXPECT_EQ(image.Format(), ImageFormat::None);
    EXPECT_EQ(image.DataKind(), ImageDataKind::None);
    // Free goes further than LoadFile here and puts the quality back to its default too. A caller
    // that wants to keep its setting has to set it again.
    EXPECT_EQ(image.Quality(), 100);
}
