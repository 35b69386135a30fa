// Truevision TGA in the three forms the game's art uses: uncompressed true
// colour, run-length encoded true colour, and 8-bit indices into a 256-entry
// 24-bit colour map. The first 12 header bytes must match one form exactly.
#include <algorithm>
#include <array>
#include <cstring>

#include "gfx/binary_file.h"
#include "gfx/image.h"

namespace {
constexpr size_t kHeaderSize = 18;
// The prefix compared byte for byte. Width, height, depth and descriptor follow at offsets 12, 14,
// 16 and 17 and are checked on their own.
constexpr size_t kTemplateSize = 12;
constexpr size_t kColourMapBytes = 256 * 3;
// Descriptor bit 5: the first row in the file is the top of the picture.
constexpr uint8_t kTopLeftOrigin = 0x20;

// Settled once from the header prefix; it then decides the accepted depth, the bytes per output
// pixel and the decoding loop.
enum class TTgaForm { TrueColour, RunLength, ColourMapped };

const uint8_t kTrueColourTemplate[kTemplateSize] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const uint8_t kRunLengthTemplate[kTemplateSize] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const uint8_t kColourMappedTemplate[kTemplateSize] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0};

// Writes `pixel` (file order: blue, green, red, alpha) as red, green, blue, alpha.
void StorePixel(uint8_t* target, const uint8_t* pixel, size_t pixelBytes) {
    // The two buffers must not overlap, since target[0] is written before pixel[0] is read. Stored
    // bytes 10, 20, 30 come out as 30, 20, 10.
    target[0] = pixel[2];
    target[1] = pixel[1];
    target[2] = pixel[0];
    if (pixelBytes == 4) target[3] = pixel[3];
}
}  // namespace

// Each form is tested against the bytes left before its buffers are allocated, so a short file
// announcing a large picture is refused early. The layout is set only after the last pixel has
// been decoded.
TImageResult TImage::ReadTga(const std::string& fileName) {
    TBinaryFile file = TBinaryFile::OpenForReading(fileName);
    if (!file.IsOpen()) return TImageResult::CannotOpen;

    uint8_t header[kHeaderSize];
    if (!file.Read(header, kHeaderSize)) return TImageResult::TgaHeader;
    TTgaForm form;
    if (std::memcmp(header, kTrueColourTemplate, kTemplateSize) == 0) {
        form = TTgaForm::TrueColour;
    } else if (std::memcmp(header, kRunLengthTemplate, kTemplateSize) == 0) {
        form = TTgaForm::RunLength;
    } else if (std::memcmp(header, kColourMappedTemplate, kTemplateSize) == 0) {
        form = TTgaForm::ColourMapped;
    } else {
        return TImageResult::TgaHeader;
    }

    const uint32_t width = ReadLe16(header + 12);
    const uint32_t height = ReadLe16(header + 14);
    const uint8_t depth = header[16];
    const bool topDown = (header[17] & kTopLeftOrigin) != 0;
    if (width == 0 || height == 0) return TImageResult::TgaHeader;
    // The depth lies outside the compared prefix, so it needs this test. StorePixel and the `depth
    // / 8` below rely on 3 or 4 bytes per colour pixel.
    if (form == TTgaForm::ColourMapped ? depth != 8 : (depth != 24 && depth != 32)) {
        return TImageResult::TgaHeader;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide) return TImageResult::SizeUnsupported;

    // Widened before multiplying: two 16-bit sides could give 4,294,836,225 pixels, which fits 32
    // bits, but the byte count would not.
    const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
    const size_t pixelBytes = form == TTgaForm::ColourMapped ? 3 : depth / 8;
    const size_t outputSize = static_cast<size_t>(pixelCount * pixelBytes);
    const uint64_t remaining = file.Remaining();

    if (form == TTgaForm::TrueColour) {
        if (pixelCount * pixelBytes > remaining) return TImageResult::DataTruncated;
        if (!TryResize(pixels_, outputSize)) return TImageResult::OutOfMemory;
        if (!file.Read(pixels_.data(), outputSize)) return TImageResult::DataTruncated;
        // Swapped in place: only bytes 0 and 2 of a pixel trade places, so green and any alpha
        // stay put.
        for (size_t offset = 0; offset < outputSize; offset += pixelBytes) {
            std::swap(pixels_[offset], pixels_[offset + 2]);
        }
    } else if (form == TTgaForm::RunLength) {
        // A packet costs at least a header byte and one pixel and gives at most
        // 128 pixels: a file too short for that cannot hold the picture.
        if (pixelCount > remaining / (1 + pixelBytes) * 128) return TImageResult::DataTruncated;
        // The test above counts whole packets: with 403 bytes left, 24-bit data has room for 100
        // packets, so at most 12,800 pixels. It only limits the allocation; the loop still checks
        // its reads.
        if (!TryResize(pixels_, outputSize)) return TImageResult::OutOfMemory;
        uint64_t decoded = 0;
        uint8_t pixel[4];
        while (decoded < pixelCount) {
            uint8_t packet;
            if (!file.Read(&packet, 1)) return TImageResult::PacketHeaderMissing;
            if (packet & 0x80) {
                // One subtraction drops the high bit and adds the implied one: 0x80 gives 1, 0xFF
                // gives 128.
                const uint32_t count = packet - 127u;
                if (!file.Read(pixel, pixelBytes)) return TImageResult::DataTruncated;
                // Tested before anything is stored, so an overlong run is refused rather than
                // clipped: with 95 of 100 pixels done, a run of 6 fails.
                if (decoded + count > pixelCount) return TImageResult::RawPixelMissing;
                for (uint32_t i = 0; i < count; ++i, ++decoded) {
                    StorePixel(pixels_.data() + decoded * pixelBytes, pixel, pixelBytes);
                }
            } else {
                const uint32_t count = packet + 1u;
                for (uint32_t i = 0; i < count; ++i, ++decoded) {
                    // Raw pixels each have their own bytes, so reading and bounds are checked per
                    // pixel, ahead of the store.
                    if (!file.Read(pixel, pixelBytes) || decoded >= pixelCount) {
                        return TImageResult::RawPixelMissing;
                    }
                    StorePixel(pixels_.data() + decoded * pixelBytes, pixel, pixelBytes);
                }
            }
        }
    } else {
        // An index takes one byte, so the pixel count is also a byte count: 64 x 64 needs 768 +
        // 4096 bytes.
        if (kColourMapBytes + pixelCount > remaining) return TImageResult::DataTruncated;
        std::array<uint8_t, kColourMapBytes> colourMap;
        std::vector<uint8_t> indices;
        if (!file.Read(colourMap.data(), colourMap.size())) return TImageResult::DataTruncated;
        if (!TryResize(indices, static_cast<size_t>(pixelCount)) || !TryResize(pixels_, outputSize)) {
            return TImageResult::OutOfMemory;
        }
        if (!file.Read(indices.data(), indices.size())) return TImageResult::DataTruncated;
        uint8_t* target = pixels_.data();
        // No range check is needed: the highest index, 255, starts at byte 765 and ends at 767,
        // the map's last byte.
        for (const uint8_t index : indices) {
            StorePixel(target, colourMap.data() + index * 3, 3);
            target += 3;
        }
    }

    // For the colour-mapped form `depth` is the index width, 8, while the output has 24 bits.
    // FlipRows is passed no sizes, so the layout comes first.
    SetPixelLayout(width, height, form == TTgaForm::ColourMapped ? 24 : depth);
    if (topDown) return FlipRows();
    return TImageResult::Ok;
}
