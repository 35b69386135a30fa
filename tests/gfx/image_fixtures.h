// Small image files built byte by byte (BMP, TGA, DDS) or with the
// libraries' own writers (PNG, JPEG), for the reader tests.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "gfx/image.h"

using TBytes = std::vector<uint8_t>;

std::string Le16(uint16_t value);
std::string Le32(uint32_t value);
std::string ToString(const TBytes& bytes);
TBytes ToBytes(const std::string& bytes);

struct TBmpSpec {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t infoSize = 40;    // bytes of information header (extra bytes are zero)
    uint32_t colourCount = 0;  // 0: 256 for 8-bit files
    std::string palette;       // written right after the information header
    std::string pixels;        // written right after the palette
};
std::string MakeBmp(const TBmpSpec& spec);

// `first12`: the header's first 12 bytes; then width, height, depth, descriptor.
std::string MakeTga(const std::string& first12, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
                    const std::string& body);
extern const std::string kTgaTrueColour;
extern const std::string kTgaRunLength;
extern const std::string kTgaColourMapped;

// A DDS header for `fourCc` followed by `dataSize` bytes counting up from 0.
std::string MakeDds(const char* fourCc, uint32_t width, uint32_t height, uint32_t linearSize, uint32_t mipCount,
                    size_t dataSize);

// PNG through libpng's simplified writer. `format` is a PNG_FORMAT_* value;
// rows top first. For colour-mapped formats `colourMap` holds the entries.
std::string MakePng(uint32_t width, uint32_t height, uint32_t format, const TBytes& topFirstRows,
                    const TBytes& colourMap = {}, uint32_t colourMapEntries = 0);

// JPEG through libjpeg: `components` 1 (grey), 3 (RGB) or 4 (CMYK as Adobe
// writes it, inverted); rows top first. Baseline, or progressive.
std::string MakeJpeg(uint32_t width, uint32_t height, int components, const TBytes& topFirstRows, int quality = 95,
                     bool progressive = false);
// The same file with the size in its frame header changed, the data left as it is.
std::string WithJpegSize(std::string jpeg, uint16_t width, uint16_t height);

// width * height pixels of `pixel` (3 or 4 bytes).
TBytes Solid(uint32_t width, uint32_t height, const TBytes& pixel);
// The row order reversed (rows of rowBytes).
TBytes FlipRows(const TBytes& rows, size_t rowBytes);

// Readable codes in test failures.
std::ostream& operator<<(std::ostream& out, TImageResult result);
std::ostream& operator<<(std::ostream& out, TImageWriteResult result);
