// The public PNG test suite (every colour type and bit depth, interlaced
// variants, transparency), read in place. Reference: libpng's simplified
// reading API, which converts to 8-bit RGB or RGBA by its own path.
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "tests/gfx/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {
const std::filesystem::path kSuite = std::filesystem::path(VANTO_SHARED_TESTDATA) / "pngsuite";

// The game does not apply gamma or colour-space chunks; neither should the
// reference, so they are dropped before it reads the file.
std::string WithoutColourChunks(const std::string& png) {
    std::string result = png.substr(0, 8);
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(png.data() + at);
        const size_t length = (size_t{bytes[0]} << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
        const std::string type = png.substr(at + 4, 4);
        const size_t chunkSize = 12 + length;
        if (type != "gAMA" && type != "cHRM" && type != "sRGB" && type != "iCCP") {
            result += png.substr(at, chunkSize);
        }
        at += chunkSize;
    }
    return result;
}

struct TReference {
    bool ok = false;
    std::string message;
    uint32_t width = 0;
    uint32_t height = 0;
    bool alpha = false;
    TBytes bottomFirst;
};

TReference ReadWithSimplifiedApi(const std::string& png) {
    TReference reference;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        reference.message = image.message;
        return reference;
    }
    // 16-bit samples are taken as already encoded, as the game's reader does
    // (set after the header is read, which resets the flags).
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    reference.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = reference.alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const size_t stride = PNG_IMAGE_ROW_STRIDE(image);
    reference.bottomFirst.resize(PNG_IMAGE_BUFFER_SIZE(image, stride));
    // A negative stride stores the rows bottom first.
    if (!png_image_finish_read(&image, nullptr, reference.bottomFirst.data(), -static_cast<png_int_32>(stride),
                               nullptr)) {
        reference.message = image.message;
        return reference;
    }
    reference.ok = true;
    reference.width = image.width;
    reference.height = image.height;
    return reference;
}
}  // namespace

TEST(PngSuite, EveryImageMatchesTheSimplifiedReader) {
    if (!std::filesystem::is_directory(kSuite)) GTEST_SKIP() << "no PNG suite at " << kSuite;
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSuite)) {
        if (entry.path().extension() != ".png") continue;
        const std::string path = entry.path().string();
        const std::string name = entry.path().lexically_relative(kSuite).string();
        TReference reference = ReadWithSimplifiedApi(WithoutColourChunks(TTempDir::ReadFile(path)));
        ASSERT_TRUE(reference.ok) << name << ": " << reference.message;
        // The suite's interlaced files ("i" + name) hold the same pictures as
        // their plain twins, yet libpng's simplified reader scales some 16-bit
        // ones differently; where it disagrees with itself, the plain twin's
        // reading is the reference.
        const std::string fileName = entry.path().filename().string();
        const std::filesystem::path twin = kSuite / fileName.substr(1);
        if (fileName[0] == 'i' && std::filesystem::exists(twin)) {
            TReference plain = ReadWithSimplifiedApi(WithoutColourChunks(TTempDir::ReadFile(twin.string())));
            if (plain.ok && plain.bottomFirst != reference.bottomFirst) reference = std::move(plain);
        }

        TImage image;
        ASSERT_EQ(image.LoadFile(path), TImageResult::Ok) << name;
        EXPECT_EQ(image.Width(), reference.width) << name;
        EXPECT_EQ(image.Height(), reference.height) << name;
        EXPECT_EQ(image.Format(), reference.alpha ? ImageFormat::Rgba : ImageFormat::Rgb) << name;
        const TBytes pixels(image.Pixels(), image.Pixels() + image.DataSize());
        if (pixels != reference.bottomFirst) {
            const auto differ = std::mismatch(pixels.begin(), pixels.end(), reference.bottomFirst.begin(),
                                              reference.bottomFirst.end());
            const size_t at = static_cast<size_t>(differ.first - pixels.begin());
            ADD_FAILURE() << name << ": first difference at byte " << at << " of " << pixels.size() << ": "
                          << (at < pixels.size() ? int(pixels[at]) : -1) << " instead of "
                          << (at < reference.bottomFirst.size() ? int(reference.bottomFirst[at]) : -1);
        }
        ++compared;
    }
    EXPECT_GT(compared, 50);
}
