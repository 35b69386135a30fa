// JPEG through libjpeg, always delivered as 8-bit RGB. Greyscale files are
// widened to colour; CMYK and YCCK files (as Photoshop writes them) are
// converted, since libjpeg has no conversion of its own from those.
//
// The header's size is no promise that the data follows: the picture grows
// as its rows decode, so a small file claiming a huge picture fails at its
// first missing row instead of costing the whole picture's memory first.
#include <csetjmp>

#include "gfx/binary_file.h"
#include "gfx/image.h"
#include "gfx/jpeg_errors.h"

namespace {
// libjpeg's own working memory (whole-picture coefficient buffers for
// progressive files): beyond this it refuses the file instead of allocating.
// Enough for a progressive picture of about 9000 x 9000 with the usual
// halved colour planes.
constexpr long kMaxDecoderMemory = 256L * 1024 * 1024;

struct TJpegDecoded {
    uint32_t width = 0;
    uint32_t height = 0;
};

void GreyToRgb(const JSAMPLE* grey, uint8_t* target, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x, target += 3) target[0] = target[1] = target[2] = grey[x];
}

// Adobe's files store the inks inverted (255 means no ink).
void CmykToRgb(const JSAMPLE* cmyk, uint8_t* target, uint32_t width, bool inverted) {
    for (uint32_t x = 0; x < width; ++x, cmyk += 4, target += 3) {
        const unsigned black = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int channel = 0; channel < 3; ++channel) {
            const unsigned ink = inverted ? cmyk[channel] : 255u - cmyk[channel];
            target[channel] = static_cast<uint8_t>((ink * black + 127) / 255);
        }
    }
}

// Everything that must survive a jump out of libjpeg lives in the caller.
TImageResult DecodeJpeg(std::FILE* file, std::vector<uint8_t>& pixels, std::vector<uint8_t>& scratch,
                        TJpegDecoded& decoded) {
    jpeg_decompress_struct decompressor{};
    TJpegErrorManager errors;
    decompressor.err = InstallJpegErrorManager(errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&decompressor);
        return TImageResult::JpegError;
    }
    jpeg_create_decompress(&decompressor);
    decompressor.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_stdio_src(&decompressor, file);
    jpeg_read_header(&decompressor, TRUE);

    switch (decompressor.jpeg_color_space) {
        case JCS_GRAYSCALE: decompressor.out_color_space = JCS_GRAYSCALE; break;
        case JCS_CMYK:
        case JCS_YCCK: decompressor.out_color_space = JCS_CMYK; break;
        default:
            // YCbCr and RGB; anything else makes the library refuse.
            decompressor.out_color_space = JCS_RGB;
            break;
    }
    const uint32_t width = decompressor.image_width;
    const uint32_t height = decompressor.image_height;
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        jpeg_destroy_decompress(&decompressor);
        return TImageResult::SizeUnsupported;
    }
    jpeg_start_decompress(&decompressor);
    const int components = decompressor.output_components;
    if (components != 1 && components != 3 && components != 4) {
        jpeg_destroy_decompress(&decompressor);
        return TImageResult::JpegError;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    pixels.clear();
    if (decompressor.output_width != width || decompressor.output_height != height ||
        !TryResize(scratch, static_cast<size_t>(width) * static_cast<size_t>(components))) {
        jpeg_destroy_decompress(&decompressor);
        return TImageResult::OutOfMemory;
    }
    const bool adobeInverted = decompressor.saw_Adobe_marker != 0;
    while (decompressor.output_scanline < height) {
        // Top row first here; the caller turns the picture bottom row first.
        if (!TryResize(pixels, pixels.size() + rowBytes)) {
            jpeg_destroy_decompress(&decompressor);
            return TImageResult::OutOfMemory;
        }
        uint8_t* target = pixels.data() + pixels.size() - rowBytes;
        JSAMPROW row = components == 3 ? target : scratch.data();
        if (jpeg_read_scanlines(&decompressor, &row, 1) != 1) {
            jpeg_destroy_decompress(&decompressor);
            return TImageResult::JpegError;
        }
        if (components == 1) GreyToRgb(scratch.data(), target, width);
        if (components == 4) CmykToRgb(scratch.data(), target, width, adobeInverted);
    }
    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    decoded.width = width;
    decoded.height = height;
    return TImageResult::Ok;
}
}  // namespace

TImageResult TImage::ReadJpeg(const std::string& fileName) {
    TBinaryFile file = TBinaryFile::OpenForReading(fileName);
    if (!file.IsOpen()) return TImageResult::CannotOpen;
    std::vector<uint8_t> scratch;
    TJpegDecoded decoded;
    const TImageResult result = DecodeJpeg(file.Handle(), pixels_, scratch, decoded);
    if (result != TImageResult::Ok) return result;
    SetPixelLayout(decoded.width, decoded.height, 24);
    return FlipRows();
}
