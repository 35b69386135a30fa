/*
 * Builds image files in memory for the reader tests and offers small helpers for rows of pixels.
 * BMP, TGA and DDS headers are put together from little-endian fields, so a test can write values
 * a normal encoder would refuse. PNG and JPEG go through libpng and libjpeg, and WithJpegSize then
 * alters a finished file. Files travel as std::string, which may hold zero bytes, and pixels as
 * TBytes.
 */
#include "tests/gfx/image_fixtures.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <stdexcept>

#include <jpeglib.h>

// Low byte first: 0x1234 gives 34 12. The braces make a string of exactly two characters, so zero
// bytes are kept.
std::string Le16(uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Le32(uint32_t value) {
    return Le16(static_cast<uint16_t>(value)) + Le16(static_cast<uint16_t>(value >> 16));
}

std::string ToString(const TBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
TBytes ToBytes(const std::string& bytes) {
    return TBytes(bytes.begin(), bytes.end());
}

std::string MakeBmp(const TBmpSpec& spec) {
    // The file header takes 14 bytes: with the default 40-byte information header and no palette
    // the pixels start at 54, with a 1024-byte palette at 1078.
    const uint32_t pixelOffset = 14 + spec.infoSize + static_cast<uint32_t>(spec.palette.size());
    // The fields add up to 40 bytes. A negative height wraps in the cast to its two's complement
    // form, so -2 is written as FE FF FF FF.
    std::string info = Le32(spec.infoSize) + Le32(static_cast<uint32_t>(spec.width)) +
                       Le32(static_cast<uint32_t>(spec.height)) + Le16(1) + Le16(spec.bitCount) +
                       Le32(spec.compression) + Le32(static_cast<uint32_t>(spec.pixels.size())) + Le32(2835) +
                       Le32(2835) + Le32(spec.colourCount) + Le32(0);
    // Pads a longer header with zeros or cuts a shorter one, so the header's real length matches
    // the size it states.
    info.resize(spec.infoSize, '\0');
    const std::string fileHeader = std::string("BM") +
                                   Le32(pixelOffset + static_cast<uint32_t>(spec.pixels.size())) + Le32(0) +
                                   Le32(pixelOffset);
    return fileHeader + info + spec.palette + spec.pixels;
}

// The explicit length is needed: without it the string would end at the first zero byte and be
// empty.
const std::string kTgaTrueColour("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
const std::string kTgaRunLength("\x00\x00\x0A\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
const std::string kTgaColourMapped("\x00\x01\x01\x00\x00\x00\x01\x18\x00\x00\x00\x00", 12);

std::string MakeTga(const std::string& first12, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
                    const std::string& body) {
    return first12 + Le16(width) + Le16(height) + static_cast<char>(depth) + static_cast<char>(descriptor) + body;
}

std::string MakeDds(const char* fourCc, uint32_t width, uint32_t height, uint32_t linearSize, uint32_t mipCount,
                    size_t dataSize) {
    // Four bytes of magic and 124 of header. Each replace below swaps four bytes for four, so the
    // length stays 128 and fields not named stay zero.
    std::string header(128, '\0');
    header.replace(0, 4, "DDS ");
    header.replace(4, 4, Le32(124));
    header.replace(12, 4, Le32(height));
    header.replace(16, 4, Le32(width));
    header.replace(20, 4, Le32(linearSize));
    header.replace(28, 4, Le32(mipCount));
    header.replace(76, 4, Le32(32));
    header.replace(80, 4, Le32(4));  // DDPF_FOURCC
    header.replace(84, 4, std::string(fourCc, 4));
    std::string data(dataSize, '\0');
    // Byte i holds i modulo 256, so a shifted copy shows: byte 1000 must be 232.
    for (size_t i = 0; i < dataSize; ++i) data[i] = static_cast<char>(i & 0xFF);
    return header + data;
}

std::string MakePng(uint32_t width, uint32_t height, uint32_t format, const TBytes& topFirstRows,
                    const TBytes& colourMap, uint32_t colourMapEntries) {
    png_image image{};
    // libpng rejects the structure unless the version is set.
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    image.colormap_entries = colourMapEntries;
    png_alloc_size_t size = 0;
    const void* map = colourMap.empty() ? nullptr : colourMap.data();
    // With no memory given, this call just works out the size. The row stride of 0 means tightly
    // packed rows, top first.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, topFirstRows.data(), 0, map)) {
        throw std::runtime_error("png size");
    }
    std::string bytes(size, '\0');
    // `size` goes in as the capacity and comes back as the bytes written, hence the resize after
    // it.
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, topFirstRows.data(), 0, map)) {
        throw std::runtime_error(image.message);
    }
    bytes.resize(size);
    return bytes;
}

std::string MakeJpeg(uint32_t width, uint32_t height, int components, const TBytes& topFirstRows, int quality,
                     bool progressive) {
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    // The standard error handler ends the process on a fatal error, so callers must pass sizes and
    // components libjpeg accepts.
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    // Starting from null makes libjpeg allocate the buffer with malloc; it is ours to free at the
    // end.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = width;
    compressor.image_height = height;
    compressor.input_components = components;
    compressor.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on the input colour space, so that is set first; quality and progression
    // come after, or the defaults would overwrite them.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    if (progressive) jpeg_simple_progression(&compressor);
    jpeg_start_compress(&compressor, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * components;
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (compressor.next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPROW>(topFirstRows.data() + compressor.next_scanline * rowBytes);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    // The buffer and size are final once compression has finished, so the copy comes after it.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

std::string WithJpegSize(std::string jpeg, uint16_t width, uint16_t height) {
    // The frame header: FF C0 (baseline) or FF C2 (progressive), length, precision, height, width.
    for (size_t i = 0; i + 9 <= jpeg.size(); ++i) {
        // Compared as char literals: where char is signed, a comparison with the integer 0xFF
        // would never match.
        if (jpeg[i] != '\xFF' || (jpeg[i + 1] != '\xC0' && jpeg[i + 1] != '\xC2')) continue;
        // From the marker at i: two bytes of marker, two of length, one of precision, so the
        // height is at i + 5 and the width at i + 7. The loop's bound keeps i + 8 inside the file.
        jpeg[i + 5] = static_cast<char>(height >> 8);
        jpeg[i + 6] = static_cast<char>(height & 0xFF);
        jpeg[i + 7] = static_cast<char>(width >> 8);
        jpeg[i + 8] = static_cast<char>(width & 0xFF);
        return jpeg;
    }
    throw std::runtime_error("no JPEG frame header");
}

TBytes Solid(uint32_t width, uint32_t height, const TBytes& pixel) {
    TBytes result;
    for (uint32_t i = 0; i < width * height; ++i) result.insert(result.end(), pixel.begin(), pixel.end());
    return result;
}

TBytes FlipRows(const TBytes& rows, size_t rowBytes) {
    TBytes result;
    // The test comes before the decrement, so row 0 is still copied and the unsigned counter ends
    // the loop there. rowBytes must not be 0, and a partial last row is dropped.
    for (size_t row = rows.size() / rowBytes; row-- > 0;) {
        result.insert(result.end(), rows.begin() + row * rowBytes, rows.begin() + (row + 1) * rowBytes);
    }
    return result;
}

std::ostream& operator<<(std::ostream& out, TImageResult result) {
    return out << "result " << static_cast<int>(result);
}

std::ostream& operator<<(std::ostream& out, TImageWriteResult result) {
    return out << "write result " << static_cast<int>(result);
}
