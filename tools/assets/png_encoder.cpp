/*
 * Encodes a canvas as PNG bytes by giving libpng an array of row pointers and collecting its
 * output in a vector through a write callback.
 */
#include "tools/assets/png_encoder.h"

#include <png.h>

#include <stdexcept>

namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> EncodePng(const TCanvas& picture, bool withAlpha) {
    // The bleeding step changes pixels, so it works on a copy and leaves the caller's picture
    // alone.
    TCanvas canvas = picture;
    if (withAlpha) BleedIntoTransparent(canvas);
    const std::vector<uint8_t> pixels = canvas.ToBytes(withAlpha);
    const size_t rowBytes = static_cast<size_t>(canvas.Width()) * (withAlpha ? 4 : 3);
    std::vector<png_bytep> rows(static_cast<size_t>(canvas.Height()));
    // The rows point into pixels, which must outlive the write. In an RGBA picture 10 pixels wide,
    // row 2 starts at byte 80.
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(pixels.data() + y * rowBytes);

    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Also frees png when only the info struct could not be made.
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not start");
    }
    // libpng reports an error by jumping back here, where setjmp then returns nonzero. The vectors
    // are built before this point, so the throw still releases them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed to encode a picture");
    }
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.Width()), static_cast<png_uint_32>(canvas.Height()), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
