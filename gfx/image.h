// One picture in memory, in the layout the texture upload hands to OpenGL:
// 8 bits per channel, red first, rows tightly packed from the bottom of the
// picture to the top; or, for DDS files, the file's S3TC blocks unchanged.
// Pure code: no GL call, so the readers can be tested and fuzzed anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The values are the GL enumerants, so `Format()` can go straight to GL.
namespace ImageFormat {
constexpr uint16_t None = 0;
constexpr uint16_t Rgb = 0x1907;   // GL_RGB
constexpr uint16_t Rgba = 0x1908;  // GL_RGBA
constexpr uint16_t Dxt1 = 0x83F1;  // GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
constexpr uint16_t Dxt3 = 0x83F2;  // GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
constexpr uint16_t Dxt5 = 0x83F3;  // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
}  // namespace ImageFormat

enum class ImageFileType : uint8_t { None = 0, Bmp = 1, Tga = 2, Jpeg = 3, Png = 4, Dds = 5 };
enum class ImageDataKind : uint8_t { None = 0, Pixels = 1, S3tcBlocks = 2 };

// Results of the readers and pixel operations; 1 is success. Nothing shows
// them to the player; the texture cache treats every other value as failure.
enum class TImageResult : int32_t {
    Ok = 1,
    UnknownExtension = 2,  // the last three letters name no known type
    CannotOpen = 3,
    OutOfMemory = 4,
    DataTruncated = 5,        // the file holds less data than its header announces
    RawPixelMissing = 6,      // RLE TGA: a raw pixel is missing, or the packets overrun the image
    PacketHeaderMissing = 7,  // RLE TGA: the data ends before the image is complete
    NotBmp = 10,
    BmpBitCount = 11,  // neither 24 nor 8 bits per pixel
    TgaHeader = 12,    // not one of the three accepted TGA forms, a zero size or a bad depth
    PngError = 13,     // not a PNG signature, or libpng reported an error
    NotDds = 14,
    DdsFormat = 15,        // not DXT1, DXT3 or DXT5
    SizeUnsupported = 16,  // wider or taller than kMaxPictureSide, or a BMP/DDS/JPEG of zero size
    BmpUnsupported = 17,   // a compressed BMP, or one with an information header shorter than 40 bytes
    JpegError = 18,        // libjpeg reported an error, or the file ends early
    NotPixelData = 19,     // the operation needs 24- or 32-bit pixels (not S3TC blocks, not empty)
};

// Results of the writers.
enum class TImageWriteResult : int32_t {
    Ok = 1,
    Unsupported = 2,   // the image's layout cannot be written in this format, or the library failed
    CannotCreate = 3,  // the file cannot be created or written
};

// No reader accepts a picture wider or taller than this, whatever its header
// says: larger than any texture the game draws, it would cost seconds and
// hundreds of megabytes to decode and scale on a machine without a GPU.
constexpr uint32_t kMaxPictureSide = 4096;
// Pixels made in memory (a screenshot of the window) may be this large.
constexpr uint32_t kMaxImageSide = 16384;

// Why a picture could not be read, as the end of a sentence
// ("it is wider or taller than 4096 pixels").
std::string DescribeImageResult(TImageResult result);

// One level of an S3TC mip chain inside the image data.
struct TCompressedLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    size_t offset = 0;  // from the start of the data
    size_t size = 0;    // ((width + 3) / 4) * ((height + 3) / 4) * block size
};

// The levels of an S3TC chain of at most `mipCount` levels: each level halves
// the previous one (a 0 dimension counts as 1) and the chain stops when both
// dimensions reach 0. Blocks are 8 bytes for DXT1 and 16 for DXT3 and DXT5.
std::vector<TCompressedLevel> CompressedMipChain(uint16_t format, uint32_t width, uint32_t height,
                                                 uint32_t mipCount);

class TImage {
public:
    TImage() = default;
    TImage(TImage&&) = default;
    TImage& operator=(TImage&&) = default;
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    // Empties the image (but keeps the JPEG quality) and reads the file with
    // the reader its last three letters name, upper case then lower case, in
    // the order BMP, TGA, JPG, PNG, DDS. A mixed-case extension is unknown.
    TImageResult LoadFile(const std::string& fileName);

    // Reverses the row order in place.
    TImageResult FlipRows();
    // Nearest-neighbour resize of pixel data.
    TImageResult Resample(uint32_t newWidth, uint32_t newHeight);
    // Copies width * height * bitsPerPixel / 8 bytes from `source`; 24 bits
    // give RGB, 32 bits RGBA, rows in the source's order.
    TImageResult SetPixels(uint32_t width, uint32_t height, uint8_t bitsPerPixel, const uint8_t* source);
    // Releases the data; the quality goes back to 100.
    void Free();

    // JPEG quality for SaveJpeg, 0 to 100.
    void SetQuality(int32_t quality) { quality_ = quality; }

    // 18-byte header, then the pixels in row order as blue, green, red (alpha).
    // 24- or 32-bit images only.
    TImageWriteResult SaveTga(const std::string& fileName) const;
    // Baseline JPEG at Quality(), top row first (the image itself is not
    // changed). 24-bit images only.
    TImageWriteResult SaveJpeg(const std::string& fileName) const;
    // 8-bit RGB (24-bit images) or RGBA (32-bit images), zlib level 2, rows
    // in buffer order: the caller puts the top row first.
    TImageWriteResult SavePng(const std::string& fileName) const;

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    int32_t Quality() const { return quality_; }
    uint16_t Format() const { return format_; }
    uint8_t MipCount() const { return mipCount_; }
    uint8_t BitsPerPixel() const { return bitsPerPixel_; }
    ImageFileType FileType() const { return fileType_; }
    ImageDataKind DataKind() const { return dataKind_; }
    // Null when the image is empty.
    const uint8_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    uint8_t* Pixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
    size_t DataSize() const { return pixels_.size(); }
    // Bytes per row of pixel data (0 for S3TC blocks).
    size_t RowBytes() const;
    bool HasPixelData() const {
        return dataKind_ == ImageDataKind::Pixels && (bitsPerPixel_ == 24 || bitsPerPixel_ == 32) &&
               !pixels_.empty();
    }

private:
    TImageResult ReadBmp(const std::string& fileName);
    TImageResult ReadTga(const std::string& fileName);
    TImageResult ReadJpeg(const std::string& fileName);
    TImageResult ReadPng(const std::string& fileName);
    TImageResult ReadDds(const std::string& fileName);
    void SetPixelLayout(uint32_t width, uint32_t height, uint8_t bitsPerPixel);

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int32_t quality_ = 100;
    uint16_t format_ = ImageFormat::None;
    uint8_t mipCount_ = 0;
    uint8_t bitsPerPixel_ = 0;
    ImageFileType fileType_ = ImageFileType::None;
    ImageDataKind dataKind_ = ImageDataKind::None;
    std::vector<uint8_t> pixels_;
};

// Resizes `buffer` to `size` bytes; false instead of an exception when the
// memory is not there.
bool TryResize(std::vector<uint8_t>& buffer, size_t size);
