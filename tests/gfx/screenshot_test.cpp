/*
 * Checks how screenshots are named and what they contain. The naming test needs no GL: it passes a
 * fixed time and fills the current folder with taken names. The others draw a known pattern in a
 * GL context, call TakeScreenshot, and read the resulting file back with libpng or TImage. File
 * names are relative, so every test first makes a temporary folder the current one.
 */
#include "gfx/screenshot.h"

#include <png.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gl_api.h"
#include "tests/gfx/image_fixtures.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/temp_dir.h"

namespace {
// The tm structure counts years from 1900 and months from 0. With tm_isdst at -1, mktime works out
// daylight saving itself, so the hour stays as given in any time zone.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Counts direct entries only, without going into subfolders.
size_t FileCount(const std::filesystem::path& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}
}  // namespace

TEST(ScreenshotName, LocalTimeStampAndASuffixForTheSameSecond) {
    TTempDir dir;
    // Declared after dir, so it is destroyed first and the folder is no longer in use by it when
    // dir goes.
    TScopedCurrentDir inDir(dir.Path());
    const std::time_t when = LocalTime(2005, 3, 1, 9, 5, 7);
    EXPECT_EQ(ScreenshotFileName(when, ImageFileType::Png), "screenshot20050301090507.png");
    EXPECT_EQ(ScreenshotFileName(when, ImageFileType::Tga), "screenshot20050301090507.tga");
    EXPECT_EQ(ScreenshotFileName(when, ImageFileType::Jpeg), "screenshot20050301090507.jpg");
    // Types that screenshots do not support give an empty name.
    EXPECT_EQ(ScreenshotFileName(when, ImageFileType::Bmp), "");
    EXPECT_EQ(ScreenshotFileName(when, ImageFileType::None), "");

    dir.Write("screenshot20050301090507.png", "first");
    // The first file has no number, so suffixes start at _2.
    EXPECT_EQ(ScreenshotFileName(when, ImageFileType::Png), "screenshot20050301090507_2.png");
    dir.Write("screenshot20050301090507_2.png", "second");
    EXPECT_EQ(ScreenshotFileName(when, ImageFileType::Png), "screenshot20050301090507_3.png");
    // Names are checked with their extension: the taken .png names do not push the .tga to a
    // suffix.
    EXPECT_EQ(ScreenshotFileName(when, ImageFileType::Tga), "screenshot20050301090507.tga");
    EXPECT_EQ(ScreenshotFileName(LocalTime(2005, 12, 31, 23, 59, 59), ImageFileType::Png),
              "screenshot20051231235959.png");
    // A dangling link of the next name counts as taken.
    std::filesystem::create_symlink("/nonexistent/outside.png", dir.File("screenshot20050301090507_3.png"));
    EXPECT_EQ(ScreenshotFileName(when, ImageFileType::Png), "screenshot20050301090507_4.png");
}

// Draws a pattern whose corners differ, so a flipped or mirrored picture cannot pass.
class Screenshot : public TGLTest {
protected:
    void SetUp() override {
        TGLTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the GL
        // calls below would run with no usable context.
        if (IsSkipped()) return;
        inDir_ = std::make_unique<TScopedCurrentDir>(dir.Path());
        // Blue everywhere, the top four rows red with two green pixels at the left.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // GL counts rows from the bottom, so y = kHeight - 4 selects the top four. glClear
        // respects the scissor box, and each later clear paints over the earlier one.
        glScissor(0, kHeight - 4, kWidth, 4);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(0, kHeight - 4, 2, 4);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // Waits until the drawing is complete before a test reads it.
        glFinish();
    }
    void TearDown() override {
        // Runs after a skipped SetUp too, where the pointer is still null and reset() does
        // nothing.
        inDir_.reset();
        TGLTest::TearDown();
    }

    TTempDir dir;
    std::unique_ptr<TScopedCurrentDir> inDir_;
};

TEST_F(Screenshot, PngHasTheConfiguredSizeAndTheTopRowFirst) {
    const std::string name = TakeScreenshot(kWidth, kHeight, ImageFileType::Png);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.rfind("screenshot", 0), 0u);
    // 10 + 14 + 4 = 28 characters, so the first picture carries no suffix.
    EXPECT_EQ(name.size(), std::string("screenshotYYYYMMDDhhmmss.png").size());

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, name.c_str())) << png.message;
    EXPECT_EQ(png.width, static_cast<uint32_t>(kWidth));
    EXPECT_EQ(png.height, static_cast<uint32_t>(kHeight));
    EXPECT_EQ(png.format, static_cast<uint32_t>(PNG_FORMAT_RGB));  // 8-bit RGB, no alpha
    TBytes rows(PNG_IMAGE_SIZE(png));
    // A stride of 0 means tightly packed rows, top row first.
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rows.data(), 0, nullptr)) << png.message;
    const size_t rowBytes = kWidth * 3;
    const TBytes green = {0, 255, 0}, red = {255, 0, 0}, blue = {0, 0, 255};
    auto pixel = [&](size_t row, size_t column) {
        return TBytes(rows.begin() + row * rowBytes + column * 3, rows.begin() + row * rowBytes + column * 3 + 3);
    };
    // The samples sit on both sides of each edge: columns 1 and 2 for green to red, rows 3 and 4
    // for red to blue.
    EXPECT_EQ(pixel(0, 0), green);
    EXPECT_EQ(pixel(0, 1), green);
    EXPECT_EQ(pixel(0, 2), red);
    EXPECT_EQ(pixel(0, kWidth - 1), red);
    EXPECT_EQ(pixel(3, kWidth - 1), red);
    EXPECT_EQ(pixel(4, 0), blue);
    EXPECT_EQ(pixel(kHeight - 1, kWidth - 1), blue);
}

TEST_F(Screenshot, TwoInTheSameSecondGiveTwoFiles) {
    const std::string first = TakeScreenshot(kWidth, kHeight, ImageFileType::Png);
    const std::string second = TakeScreenshot(kWidth, kHeight, ImageFileType::Png);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Holds even if the clock moves on between the calls: the names then differ by time stamp
    // instead of suffix.
    EXPECT_NE(first, second);
    EXPECT_EQ(FileCount(dir.Path()), 2u);
    TImage image;
    EXPECT_EQ(image.LoadFile(first), TImageResult::Ok);
    EXPECT_EQ(image.LoadFile(second), TImageResult::Ok);
}

TEST_F(Screenshot, TgaAndJpegKeepTheirOwnRowOrder) {
    const std::string tga = TakeScreenshot(kWidth, kHeight, ImageFileType::Tga);
    ASSERT_FALSE(tga.empty());
    EXPECT_EQ(tga.substr(tga.size() - 4), ".tga");
    TImage image;
    ASSERT_EQ(image.LoadFile(tga), TImageResult::Ok);
    ASSERT_EQ(image.Width(), static_cast<uint32_t>(kWidth));
    // The reader returns the bottom row first, so the top row starts after kHeight - 1 full rows.
    const uint8_t* topLeft = image.Pixels() + (kHeight - 1) * kWidth * 3;
    EXPECT_EQ(TBytes(topLeft, topLeft + 3), (TBytes{0, 255, 0}));
    EXPECT_EQ(TBytes(image.Pixels(), image.Pixels() + 3), (TBytes{0, 0, 255}));

    const std::string jpeg = TakeScreenshot(kWidth, kHeight, ImageFileType::Jpeg);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(jpeg.substr(jpeg.size() - 4), ".jpg");
    ASSERT_EQ(image.LoadFile(jpeg), TImageResult::Ok);
    ASSERT_EQ(image.Height(), static_cast<uint32_t>(kHeight));
    // The right-hand corner keeps clear of the green patch. JPEG blurs the nearby red and blue
    // edge within its 8 x 8 blocks, so the limits are loose.
    const uint8_t* topRight = image.Pixels() + ((kHeight - 1) * kWidth + kWidth - 1) * 3;
    EXPECT_GT(topRight[0], 200);  // red at the top
    EXPECT_LT(topRight[2], 60);
    EXPECT_GT(image.Pixels()[2], 200);  // blue at the bottom
}

TEST_F(Screenshot, OtherTypesAndSizesWriteNothing) {
    EXPECT_EQ(TakeScreenshot(kWidth, kHeight, ImageFileType::None), "");
    EXPECT_EQ(TakeScreenshot(kWidth, kHeight, ImageFileType::Bmp), "");
    EXPECT_EQ(TakeScreenshot(kWidth, kHeight, ImageFileType::Dds), "");
    EXPECT_EQ(TakeScreenshot(0, kHeight, ImageFileType::Png), "");
    EXPECT_EQ(TakeScreenshot(kWidth, -1, ImageFileType::Png), "");
    // Covers all the calls above: none may leave a file behind under any name.
    EXPECT_EQ(FileCount(dir.Path()), 0u);
}
