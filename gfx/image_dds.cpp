// DirectDraw surfaces holding DXT1, DXT3 or DXT5 blocks: "DDS ", a 124-byte
// header, then the main image's blocks followed by its mip levels. The blocks
// are kept as they are; only the levels the chain needs are read.
#include <algorithm>
#include <cstring>

#include "gfx/binary_file.h"
#include "gfx/image.h"

namespace {
constexpr size_t kHeaderSize = 124;
}

TImageResult TImage::ReadDds(const std::string& fileName) {
    TBinaryFile file = TBinaryFile::OpenForReading(fileName);
    if (!file.IsOpen()) return TImageResult::CannotOpen;

    char magic[4] = {};
    if (!file.Read(magic, sizeof magic) || std::memcmp(magic, "DDS ", 4) != 0) return TImageResult::NotDds;
    // Offsets below are from the start of the file; the header starts at 4.
    uint8_t header[kHeaderSize];
    if (!file.Read(header, kHeaderSize)) return TImageResult::DataTruncated;
    const uint8_t* fourCc = header + 84 - 4;
    uint16_t format;
    if (std::memcmp(fourCc, "DXT1", 4) == 0) {
        format = ImageFormat::Dxt1;
    } else if (std::memcmp(fourCc, "DXT3", 4) == 0) {
        format = ImageFormat::Dxt3;
    } else if (std::memcmp(fourCc, "DXT5", 4) == 0) {
        format = ImageFormat::Dxt5;
    } else {
        return TImageResult::DdsFormat;
    }

    const uint32_t height = ReadLe32(header + 12 - 4);
    const uint32_t width = ReadLe32(header + 16 - 4);
    const uint64_t linearSize = ReadLe32(header + 20 - 4);
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        return TImageResult::SizeUnsupported;
    }
    // Files without mip maps often store a count of 0: they still hold the
    // main image.
    const uint32_t mipCount = std::max<uint32_t>(header[28 - 4], 1);
    const std::vector<TCompressedLevel> chain = CompressedMipChain(format, width, height, mipCount);
    const size_t chainSize = chain.back().offset + chain.back().size;
    const uint64_t remaining = file.Remaining();
    if (linearSize > remaining || chainSize > remaining) return TImageResult::DataTruncated;

    if (!TryResize(pixels_, chainSize)) return TImageResult::OutOfMemory;
    if (!file.Read(pixels_.data(), chainSize)) return TImageResult::DataTruncated;
    width_ = width;
    height_ = height;
    format_ = format;
    mipCount_ = static_cast<uint8_t>(chain.size());
    bitsPerPixel_ = 0;
    return TImageResult::Ok;
}
