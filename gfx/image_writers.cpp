// The screenshot writers: TGA by hand, JPEG through libjpeg, PNG through
// libpng. A file that cannot be written completely is removed again, so a
// failed screenshot leaves nothing behind.
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "gfx/binary_file.h"
#include "gfx/image.h"
#include "gfx/jpeg_errors.h"

namespace {
// Near the fast end of zlib's 0 to 9 scale, trading file size for speed.
constexpr int kPngCompressionLevel = 2;

void RemoveFile(const std::string& fileName) {
    std::remove(fileName.c_str());
}

// ---- JPEG ----

// Everything that must survive a jump out of libjpeg lives in the caller.
bool EncodeJpeg(std::FILE* file, const uint8_t* pixels, uint32_t width, uint32_t height, int quality) {
    // Zeroed before the jump target is armed, so the cleanup below also works when
    // jpeg_create_compress itself fails.
    jpeg_compress_struct compressor{};
    TJpegErrorManager errors;
    compressor.err = InstallJpegErrorManager(errors);
    // Returns 0 when armed and nonzero when the error handler jumps back. It has to precede
    // jpeg_create_compress, which can already raise an error; a short write by libjpeg's stdio
    // destination ends up here too.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&compressor);
        return false;
    }
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, file);
    compressor.image_width = width;
    compressor.image_height = height;
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so the image fields are filled in first. The quality
    // comes after, because the defaults set their own quantisation tables.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // jpeg_write_scanlines advances next_scanline, which drives both the loop and the row choice:
    // a height of 4 sends buffer rows 3, 2, 1, 0.
    while (compressor.next_scanline < height) {
        // The buffer holds the bottom row first; JPEG starts at the top.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + (height - 1 - compressor.next_scanline) * rowBytes);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    // Writes out what the encoder still holds, so it must run before the destroy call; an error
    // here still takes the jump.
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    return true;
}

// ---- PNG ----

[[noreturn]] void OnPngError(png_structp png, png_const_charp /*message*/) {
    // libpng requires that an error handler does not return. The jump lands in EncodePng, which
    // frees the structs and returns false.
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void WriteToFile(png_structp png, png_bytep source, png_size_t count) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    // A short write becomes a libpng error, so a full disk stops the encoding and SavePng removes
    // the partial file.
    if (std::fwrite(source, 1, count, file) != count) png_error(png, "Write Error");
}

void FlushFile(png_structp png) {
    std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png)));
}

// Everything that must survive a jump out of libpng lives in the caller.
bool EncodePng(std::FILE* file, uint32_t width, uint32_t height, int colourType, std::vector<png_bytep>& rows) {
    // The jump buffer is reached through `png`, so setjmp has to wait until the struct exists;
    // failures before that are cleaned up by hand.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // `png` and `info` are not assigned after this point, which keeps their values defined when
    // the jump returns here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, WriteToFile, FlushFile);
    png_set_compression_level(png, kPngCompressionLevel);
    // Eight bits per sample; the colour type must match the rows, 3 bytes per pixel for RGB and 4
    // for RGBA.
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

// Rows go out in buffer order, bottom row first. The header's first 12 bytes equal ReadTga's
// true-colour template and its last byte stays 0, so ReadTga takes the file back without flipping
// it.
TImageWriteResult TImage::SaveTga(const std::string& fileName) const {
    if (!HasPixelData() || width_ > 0xFFFF || height_ > 0xFFFF) return TImageWriteResult::Unsupported;
    TBinaryFile file = TBinaryFile::CreateForWriting(fileName);
    if (!file.IsOpen()) return TImageWriteResult::CannotCreate;

    uint8_t header[18] = {0, 0, 2};
    // Low byte first, as ReadTga expects: a width of 1280 (0x0500) is stored as 0x00, 0x05. Larger
    // sides than 0xFFFF were refused before the file was created.
    header[12] = static_cast<uint8_t>(width_);
    header[13] = static_cast<uint8_t>(width_ >> 8);
    header[14] = static_cast<uint8_t>(height_);
    header[15] = static_cast<uint8_t>(height_ >> 8);
    header[16] = bitsPerPixel_;
    bool written = file.Write(header, sizeof header);

    const size_t pixelBytes = bitsPerPixel_ / 8;
    const size_t rowBytes = RowBytes();
    std::vector<uint8_t> row;
    // A failed allocation skips the loop and is then handled like a failed write.
    if (!TryResize(row, rowBytes)) written = false;
    for (uint32_t y = 0; written && y < height_; ++y) {
        const uint8_t* source = pixels_.data() + y * rowBytes;
        // Red and blue trade places in a scratch row, because the method is const and pixels_ has
        // to stay in RGB order.
        for (size_t offset = 0; offset < rowBytes; offset += pixelBytes) {
            row[offset] = source[offset + 2];
            row[offset + 1] = source[offset + 1];
            row[offset + 2] = source[offset];
            if (pixelBytes == 4) row[offset + 3] = source[offset + 3];
        }
        written = file.Write(row.data(), rowBytes);
    }
    // Close stands first in the condition so that it runs even after a failed write: Windows will
    // not remove an open file. A failing close counts as well, since buffered data may only reach
    // the disk then.
    if (!file.Close() || !written) {
        RemoveFile(fileName);
        return TImageWriteResult::CannotCreate;
    }
    return TImageWriteResult::Ok;
}

// Takes 24-bit pictures only, because EncodeJpeg declares three components per pixel. EncodeJpeg
// reverses the row order itself, so the caller must not flip beforehand.
TImageWriteResult TImage::SaveJpeg(const std::string& fileName) const {
    if (!HasPixelData() || bitsPerPixel_ != 24) return TImageWriteResult::Unsupported;
    TBinaryFile file = TBinaryFile::CreateForWriting(fileName);
    if (!file.IsOpen()) return TImageWriteResult::CannotCreate;
    const bool encoded = EncodeJpeg(file.Handle(), pixels_.data(), width_, height_, quality_);
    const bool closed = file.Close();
    if (!encoded || !closed) {
        RemoveFile(fileName);
        // An encoder failure is reported as Unsupported, a failed close after a good encode as
        // CannotCreate.
        return encoded ? TImageWriteResult::CannotCreate : TImageWriteResult::Unsupported;
    }
    return TImageWriteResult::Ok;
}

// Unlike SaveJpeg, this writes rows in buffer order, so the first buffer row becomes the top of
// the picture and a bottom-up image must be flipped first, as TakeScreenshot does. The row
// pointers are allocated before the file is created, so running out of memory there leaves no file
// to remove.
TImageWriteResult TImage::SavePng(const std::string& fileName) const {
    if (!HasPixelData()) return TImageWriteResult::Unsupported;
    std::vector<png_bytep> rows;
    try {
        rows.resize(height_);
    } catch (const std::bad_alloc&) {
        return TImageWriteResult::Unsupported;
    }
    const size_t rowBytes = RowBytes();
    // libpng takes non-const rows but only reads them when writing.
    for (uint32_t y = 0; y < height_; ++y) rows[y] = const_cast<png_bytep>(pixels_.data() + y * rowBytes);

    TBinaryFile file = TBinaryFile::CreateForWriting(fileName);
    if (!file.IsOpen()) return TImageWriteResult::CannotCreate;
    const int colourType = bitsPerPixel_ == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    const bool encoded = EncodePng(file.Handle(), width_, height_, colourType, rows);
    const bool closed = file.Close();
    if (!encoded || !closed) {
        RemoveFile(fileName);
        return encoded ? TImageWriteResult::CannotCreate : TImageWriteResult::Unsupported;
    }
    return TImageWriteResult::Ok;
}
