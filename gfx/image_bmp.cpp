// Windows bitmaps: a 14-byte file header, an information header of at least
// 40 bytes, then 24-bit BGR pixels or 8-bit palette indices, rows padded to a
// multiple of four bytes. Rows come out tightly packed, bottom row first.
#include <array>
#include <cstdlib>

#include "gfx/binary_file.h"
#include "gfx/image.h"

namespace {
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;  // BI_RGB

uint64_t BmpRowSize(uint32_t width, uint16_t bitCount) {
    const uint64_t rowBytes = static_cast<uint64_t>(width) * (bitCount / 8);
    return (rowBytes + 3) & ~uint64_t{3};
}
}  // namespace

TImageResult TImage::ReadBmp(const std::string& fileName) {
    TBinaryFile file = TBinaryFile::OpenForReading(fileName);
    if (!file.IsOpen()) return TImageResult::CannotOpen;

    uint8_t fileHeader[kFileHeaderSize] = {};
    const bool fileHeaderRead = file.Read(fileHeader, kFileHeaderSize);
    if (file.Size() < 2 || fileHeader[0] != 'B' || fileHeader[1] != 'M') return TImageResult::NotBmp;
    // The older, shorter headers place the fields elsewhere; only the 40-byte
    // layout and its extensions (which keep the first 40 bytes) are understood.
    uint8_t info[kInfoHeaderSize] = {};
    if (!fileHeaderRead || !file.Read(info, 4)) return TImageResult::DataTruncated;
    const uint32_t infoSize = ReadLe32(info);
    if (infoSize < kInfoHeaderSize) return TImageResult::BmpUnsupported;
    if (!file.Read(info + 4, kInfoHeaderSize - 4)) return TImageResult::DataTruncated;
    const uint16_t bitCount = ReadLe16(info + 14);
    if (bitCount != 24 && bitCount != 8) return TImageResult::BmpBitCount;
    if (ReadLe32(info + 16) != kUncompressed) return TImageResult::BmpUnsupported;

    const int32_t signedWidth = static_cast<int32_t>(ReadLe32(info + 4));
    const int64_t signedHeight = static_cast<int32_t>(ReadLe32(info + 8));
    // A negative height marks a top-down file.
    const bool topDown = signedHeight < 0;
    const uint64_t absoluteHeight = static_cast<uint64_t>(std::llabs(signedHeight));
    if (signedWidth <= 0 || absoluteHeight == 0 || static_cast<uint32_t>(signedWidth) > kMaxPictureSide ||
        absoluteHeight > kMaxPictureSide) {
        return TImageResult::SizeUnsupported;
    }
    const uint32_t width = static_cast<uint32_t>(signedWidth);
    const uint32_t height = static_cast<uint32_t>(absoluteHeight);

    const uint64_t pixelOffset = ReadLe32(fileHeader + 10);
    const uint64_t rowSize = BmpRowSize(width, bitCount);
    if (pixelOffset > file.Size() || rowSize * height > file.Size() - pixelOffset) {
        return TImageResult::DataTruncated;
    }
    const size_t packedRow = static_cast<size_t>(width) * 3;

    if (bitCount == 24) {
        // One bulk read, then BGR → RGB with the padding squeezed out in place:
        // each packed pixel lands at or before where it was read.
        if (!TryResize(pixels_, static_cast<size_t>(rowSize * height))) return TImageResult::OutOfMemory;
        if (!file.Seek(pixelOffset) || !file.Read(pixels_.data(), pixels_.size())) {
            return TImageResult::DataTruncated;
        }
        for (uint32_t row = 0; row < height; ++row) {
            const uint8_t* source = pixels_.data() + row * rowSize;
            uint8_t* target = pixels_.data() + row * packedRow;
            for (uint32_t x = 0; x < width; ++x, source += 3, target += 3) {
                const uint8_t blue = source[0], green = source[1], red = source[2];
                target[0] = red;
                target[1] = green;
                target[2] = blue;
            }
        }
        pixels_.resize(packedRow * height);
    } else {
        // The palette follows the information header, whatever its size; a
        // colour count of 0 means all 256 entries. Missing entries are black.
        uint32_t paletteEntries = ReadLe32(info + 32);
        if (paletteEntries == 0 || paletteEntries > 256) paletteEntries = 256;
        std::array<uint8_t, 256 * 4> palette{};
        if (!file.Seek(kFileHeaderSize + infoSize) || !file.Read(palette.data(), paletteEntries * 4)) {
            return TImageResult::DataTruncated;
        }
        std::vector<uint8_t> indices;
        if (!TryResize(indices, static_cast<size_t>(rowSize * height)) || !TryResize(pixels_, packedRow * height)) {
            return TImageResult::OutOfMemory;
        }
        if (!file.Seek(pixelOffset) || !file.Read(indices.data(), indices.size())) {
            return TImageResult::DataTruncated;
        }
        uint8_t* target = pixels_.data();
        for (uint32_t row = 0; row < height; ++row) {
            const uint8_t* index = indices.data() + row * rowSize;
            for (uint32_t x = 0; x < width; ++x, target += 3) {
                const uint8_t* entry = palette.data() + index[x] * 4;  // blue, green, red, reserved
                target[0] = entry[2];
                target[1] = entry[1];
                target[2] = entry[0];
            }
        }
    }

    SetPixelLayout(width, height, 24);
    if (topDown) return FlipRows();
    return TImageResult::Ok;
}
