// PNG through libpng. Every colour type and bit depth comes out as 8-bit RGB
// or RGBA: palettes are expanded, transparency chunks become alpha, grey
// becomes colour and 16-bit samples are scaled to 8 bits. Gamma chunks are not
// applied: textures are used as their pixels are stored.
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "gfx/binary_file.h"
#include "gfx/image.h"

namespace {
constexpr size_t kSignatureSize = 8;
// Deflate cannot shrink data by more than about 1032 to 1, so a file that
// would have to inflate further cannot hold the picture its header announces.
constexpr uint64_t kMaxDeflateRatio = 1032;

[[noreturn]] void OnPngError(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void ReadFromFile(png_structp png, png_bytep target, png_size_t count) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fread(target, 1, count, file) != count) png_error(png, "Read Error");
}

struct TPngDecoded {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;
};

// Everything that must survive a jump out of libpng lives in the caller: this
// frame holds no object with a destructor.
TImageResult DecodePng(std::FILE* file, uint64_t fileSize, std::vector<uint8_t>& pixels,
                       std::vector<png_bytep>& rows, TPngDecoded& decoded) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr) return TImageResult::PngError;
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    if (info == nullptr || endInfo == nullptr) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return TImageResult::PngError;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return TImageResult::PngError;
    }

    png_set_read_fn(png, file, ReadFromFile);
    png_set_sig_bytes(png, kSignatureSize);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    TImageResult refusal = TImageResult::Ok;
    const uint64_t storedRowBytes = (static_cast<uint64_t>(width) * png_get_channels(png, info) * bitDepth + 7) / 8;
    if (width > kMaxPictureSide || height > kMaxPictureSide) {
        refusal = TImageResult::SizeUnsupported;
    } else if (storedRowBytes * height > fileSize * kMaxDeflateRatio) {
        refusal = TImageResult::DataTruncated;
    }
    if (refusal != TImageResult::Ok) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return refusal;
    }

    png_set_expand(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if ((channels != 3 && channels != 4) || rowBytes != static_cast<size_t>(width) * channels) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return TImageResult::PngError;
    }
    if (!TryResize(pixels, rowBytes * height)) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return TImageResult::OutOfMemory;
    }
    try {
        rows.resize(height);
    } catch (const std::bad_alloc&) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return TImageResult::OutOfMemory;
    }
    // The first stored row is the top of the picture: it goes last.
    for (png_uint_32 row = 0; row < height; ++row) rows[row] = pixels.data() + (height - 1 - row) * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, endInfo);
    png_destroy_read_struct(&png, &info, &endInfo);

    decoded.width = width;
    decoded.height = height;
    decoded.channels = channels;
    return TImageResult::Ok;
}
}  // namespace

TImageResult TImage::ReadPng(const std::string& fileName) {
    TBinaryFile file = TBinaryFile::OpenForReading(fileName);
    if (!file.IsOpen()) return TImageResult::CannotOpen;
    png_byte signature[kSignatureSize];
    if (!file.Read(signature, kSignatureSize) || png_sig_cmp(signature, 0, kSignatureSize) != 0) {
        return TImageResult::PngError;
    }
    std::vector<png_bytep> rows;
    TPngDecoded decoded;
    const TImageResult result = DecodePng(file.Handle(), file.Size(), pixels_, rows, decoded);
    if (result != TImageResult::Ok) return result;
    SetPixelLayout(decoded.width, decoded.height, decoded.channels == 4 ? 32 : 24);
    return TImageResult::Ok;
}
