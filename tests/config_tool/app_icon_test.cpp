// The Windows build carries the icon as a file in the source tree; it must
// still show what the icon's drawing code draws.
#include "config_tool/app_icon.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <QFile>
#include <QImage>

namespace {

// Reads a little-endian number of size bytes, the highest byte first: 0x10 0x01 gives 1, then 1 <<
// 8 | 0x10, which is 272. The cast keeps bytes above 127 from turning negative.
uint32_t Read(const QByteArray& bytes, int at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

TEST(AppIcon, TheWindowsIconFileShowsWhatTheCodeDraws) {
    QFile file(VANTO_SOURCE_DIR "/config_tool/vanto_config.ico");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 6);
    ASSERT_EQ(Read(bytes, 2, 2), 1u) << "not an icon file";
    ASSERT_EQ(Read(bytes, 4, 2), kIconFileSizes.size())
        << "remake it: vanto_config_icon config_tool/vanto_config.ico";
    for (size_t i = 0; i < kIconFileSizes.size(); ++i) {
        // The directory follows the 6 byte header in entries of 16 bytes, so the third one starts
        // at 38.
        const int entry = 6 + 16 * static_cast<int>(i);
        const int size = kIconFileSizes[i];
        // The width has a single byte, in which the format writes 256 as 0.
        EXPECT_EQ(Read(bytes, entry, 1), static_cast<uint32_t>(size >= 256 ? 0 : size));
        // An entry holds its picture's length at 8 and its place in the file at 12.
        const QImage stored = QImage::fromData(bytes.mid(static_cast<int>(Read(bytes, entry + 12, 4)),
                                                         static_cast<int>(Read(bytes, entry + 8, 4))));
        ASSERT_FALSE(stored.isNull()) << "the picture of size " << size;
        // Both are brought to one format, so that only the pixels can differ.
        EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32), DrawVantoIcon(size).convertToFormat(QImage::Format_ARGB32))
            << "the picture of size " << size << " differs; remake it: vanto_config_icon config_tool/vanto_config.ico";
    }
}

}  // namespace
