/*
 * Holds one picture's bytes together with the fields that describe them, and does the work on them
 * that needs no file format library. LoadFile picks a reader by the file name's ending and clears
 * the picture if that reader fails; SetPixels fills it from memory instead. FlipRows and Resample
 * then work on 24- or 32-bit pixels only, while S3TC data is described by CompressedMipChain.
 * Size, depth, format and data kind must always agree with the buffer, so new contents are built
 * in a separate buffer and swapped in once nothing more can fail.
 */
#include "gfx/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

// A failed resize leaves the buffer as it was. Besides bad_alloc, a size beyond the vector's
// max_size() throws length_error, and both count as lack of memory here.
bool TryResize(std::vector<uint8_t>& buffer, size_t size) {
    try {
        buffer.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

std::vector<TCompressedLevel> CompressedMipChain(uint16_t format, uint32_t width, uint32_t height,
                                                 uint32_t mipCount) {
    const size_t blockSize = format == ImageFormat::Dxt1 ? 8 : 16;
    std::vector<TCompressedLevel> levels;
    size_t offset = 0;
    for (uint32_t level = 0; level < mipCount; ++level) {
        // The raw sizes may reach 0 one at a time, and only both together end the chain. For 8 x 2
        // and a mipCount of 5 the levels are 8 x 2, 4 x 1, 2 x 1 and 1 x 1, four in all.
        if (width == 0 && height == 0) break;
        TCompressedLevel entry;
        entry.width = std::max<uint32_t>(width, 1);
        entry.height = std::max<uint32_t>(height, 1);
        entry.offset = offset;
        // A partly covered block is stored whole, hence the rounding up. For that 8 x 2 chain in
        // DXT1 the sizes are 16, 8, 8 and 8 bytes, at offsets 0, 16, 24 and 32.
        entry.size = static_cast<size_t>((entry.width + 3) / 4) * ((entry.height + 3) / 4) * blockSize;
        offset += entry.size;
        levels.push_back(entry);
        width >>= 1;
        height >>= 1;
    }
    return levels;
}

std::string DescribeImageResult(TImageResult result) {
    switch (result) {
        case TImageResult::Ok: return "it was read";
        case TImageResult::UnknownExtension: return "its name does not end in .bmp, .tga, .jpg, .png or .dds";
        case TImageResult::CannotOpen: return "it cannot be opened";
        case TImageResult::OutOfMemory: return "there is not enough memory for it";
        case TImageResult::DataTruncated:
        case TImageResult::RawPixelMissing:
        case TImageResult::PacketHeaderMissing: return "the file is cut short";
        case TImageResult::NotBmp: return "it is not a BMP picture";
        case TImageResult::BmpBitCount: return "it is a BMP picture of neither 24 nor 8 bits per pixel";
        case TImageResult::TgaHeader: return "it is a TGA picture of a kind the game does not read";
        case TImageResult::PngError: return "it is not a PNG picture, or a damaged one";
        case TImageResult::NotDds: return "it is not a DDS picture";
        case TImageResult::DdsFormat: return "it is a DDS picture neither in DXT1, DXT3 nor DXT5";
        case TImageResult::SizeUnsupported:
            return "it is empty, or wider or taller than " + std::to_string(kMaxPictureSide) + " pixels";
        case TImageResult::BmpUnsupported: return "it is a compressed BMP picture";
        case TImageResult::JpegError: return "it is not a JPEG picture, or a damaged one";
        case TImageResult::NotPixelData: return "it holds no pixels";
    }
    return "it cannot be read";
}

TImageResult TImage::LoadFile(const std::string& fileName) {
    // Free() sets the quality back to 100, so it is carried across the call.
    const int32_t quality = quality_;
    Free();
    quality_ = quality;
    // Keeps size() - 3 from wrapping around, which would make substr throw.
    if (fileName.size() < 3) return TImageResult::UnknownExtension;
    const std::string extension = fileName.substr(fileName.size() - 3);

    struct TFileKind {
        const char* upper;
        const char* lower;
        ImageFileType type;
        ImageDataKind kind;
        TImageResult (TImage::*reader)(const std::string&);
    };
    static const TFileKind kinds[] = {
        {"BMP", "bmp", ImageFileType::Bmp, ImageDataKind::Pixels, &TImage::ReadBmp},
        {"TGA", "tga", ImageFileType::Tga, ImageDataKind::Pixels, &TImage::ReadTga},
        {"JPG", "jpg", ImageFileType::Jpeg, ImageDataKind::Pixels, &TImage::ReadJpeg},
        {"PNG", "png", ImageFileType::Png, ImageDataKind::Pixels, &TImage::ReadPng},
        {"DDS", "dds", ImageFileType::Dds, ImageDataKind::S3tcBlocks, &TImage::ReadDds},
    };
    for (const TFileKind& kind : kinds) {
        if (extension != kind.upper && extension != kind.lower) continue;
        fileType_ = kind.type;
        dataKind_ = kind.kind;
        const TImageResult result = (this->*kind.reader)(fileName);
        if (result != TImageResult::Ok) {
            // Nothing half-read is handed on; the type stays for the caller's diagnosis.
            pixels_ = std::vector<uint8_t>();
            width_ = height_ = 0;
            format_ = ImageFormat::None;
            bitsPerPixel_ = mipCount_ = 0;
        }
        return result;
    }
    return TImageResult::UnknownExtension;
}

size_t TImage::RowBytes() const {
    if (dataKind_ != ImageDataKind::Pixels) return 0;
    // Rows have no padding: 5 pixels of 24 bits take 15 bytes, where GL's default unpack alignment
    // of 4 expects 16.
    return static_cast<size_t>(width_) * (bitsPerPixel_ / 8);
}

// Sets only the description; the caller must see that pixels_ holds matching bytes. Any depth
// other than 32 is labelled RGB.
void TImage::SetPixelLayout(uint32_t width, uint32_t height, uint8_t bitsPerPixel) {
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    format_ = bitsPerPixel == 32 ? ImageFormat::Rgba : ImageFormat::Rgb;
    dataKind_ = ImageDataKind::Pixels;
    mipCount_ = 0;
}

TImageResult TImage::FlipRows() {
    // Also keeps height_ - 1 below from wrapping around at height 0. An empty picture thus gives
    // Ok, not NotPixelData.
    if (height_ <= 1) return TImageResult::Ok;
    if (!HasPixelData()) return TImageResult::NotPixelData;
    const size_t rowBytes = RowBytes();
    for (uint32_t top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        uint8_t* upper = pixels_.data() + top * rowBytes;
        std::swap_ranges(upper, upper + rowBytes, pixels_.data() + bottom * rowBytes);
    }
    return TImageResult::Ok;
}

TImageResult TImage::Resample(uint32_t newWidth, uint32_t newHeight) {
    if (!HasPixelData() || width_ == 0 || height_ == 0) return TImageResult::NotPixelData;
    if (newWidth == 0 || newHeight == 0 || newWidth > kMaxImageSide || newHeight > kMaxImageSide) {
        return TImageResult::SizeUnsupported;
    }
    const size_t pixelBytes = bitsPerPixel_ / 8;
    std::vector<uint8_t> resampled;
    if (!TryResize(resampled, static_cast<size_t>(newWidth) * newHeight * pixelBytes)) {
        return TImageResult::OutOfMemory;
    }
    const double ratioX = static_cast<double>(width_) / newWidth;
    const double ratioY = static_cast<double>(height_) / newHeight;
    const size_t sourceRowBytes = RowBytes();
    uint8_t* target = resampled.data();
    for (uint32_t y = 0; y < newHeight; ++y) {
        // Each target row takes the source row at the rounded-down scaled position: from 5 rows to
        // 3 the ratio is 1.67 and rows 0, 1 and 3 are used; from 2 to 4 they are 0, 0, 1 and 1.
        // The min keeps a rounding error from reaching past the last row.
        const uint32_t sourceY = std::min(static_cast<uint32_t>(std::floor(ratioY * y)), height_ - 1);
        const uint8_t* sourceRow = pixels_.data() + sourceY * sourceRowBytes;
        for (uint32_t x = 0; x < newWidth; ++x) {
            const uint32_t sourceX = std::min(static_cast<uint32_t>(std::floor(ratioX * x)), width_ - 1);
            std::memcpy(target, sourceRow + sourceX * pixelBytes, pixelBytes);
            target += pixelBytes;
        }
    }
    pixels_ = std::move(resampled);
    width_ = newWidth;
    height_ = newHeight;
    return TImageResult::Ok;
}

TImageResult TImage::SetPixels(uint32_t width, uint32_t height, uint8_t bitsPerPixel, const uint8_t* source) {
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || source == nullptr) return TImageResult::NotPixelData;
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
        return TImageResult::SizeUnsupported;
    }
    // At the limits this is 16384 * 16384 * 4, or 2^30 bytes, which fits even a 32-bit size_t.
    const size_t size = static_cast<size_t>(width) * height * (bitsPerPixel / 8);
    std::vector<uint8_t> copy;
    if (!TryResize(copy, size)) return TImageResult::OutOfMemory;
    // `source` must hold `size` bytes, which cannot be checked here. It may point into this
    // image's own pixels, since they are replaced only after the copy.
    std::memcpy(copy.data(), source, size);
    pixels_ = std::move(copy);
    fileType_ = ImageFileType::None;
    SetPixelLayout(width, height, bitsPerPixel);
    return TImageResult::Ok;
}

void TImage::Free() {
    // Assigning a new vector gives the memory back; clear() would keep the capacity.
    pixels_ = std::vector<uint8_t>();
    width_ = height_ = 0;
    format_ = ImageFormat::None;
    bitsPerPixel_ = 0;
    mipCount_ = 0;
    fileType_ = ImageFileType::None;
    dataKind_ = ImageDataKind::None;
    quality_ = 100;
}
