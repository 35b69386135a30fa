// Textures and menu pictures: TImage::LoadFile on a file whose name ends in
// VANTO_FUZZ_IMAGE_EXTENSION, so one reader is fuzzed per build of this file.
// An accepted image must hold exactly the data its size and format say,
// because the texture upload hands that many bytes to OpenGL; then the pixel
// operations of the upload run on it.
#include <algorithm>
#include <cstdint>

#include "fuzz/fuzz_workspace.h"
#include "gfx/image.h"

#ifndef VANTO_FUZZ_IMAGE_EXTENSION
#error "VANTO_FUZZ_IMAGE_EXTENSION names the reader, e.g. \"png\""
#endif

namespace {

void CheckPixelImage(TImage& image) {
    FUZZ_CHECK(image.DataKind() == ImageDataKind::Pixels);
    FUZZ_CHECK(image.HasPixelData());
    FUZZ_CHECK(image.Format() == (image.BitsPerPixel() == 32 ? ImageFormat::Rgba : ImageFormat::Rgb));
    FUZZ_CHECK(image.DataSize() == image.RowBytes() * image.Height());

    FUZZ_CHECK(image.FlipRows() == TImageResult::Ok);
    // What the upload does with a picture wider than the driver takes.
    const uint32_t width = std::max<uint32_t>(image.Width() / 3, 1);
    const uint32_t height = std::max<uint32_t>(image.Height() / 2, 1);
    FUZZ_CHECK(image.Resample(width, height) == TImageResult::Ok);
    FUZZ_CHECK(image.DataSize() == image.RowBytes() * height);
}

void CheckCompressedImage(const TImage& image) {
    FUZZ_CHECK(image.DataKind() == ImageDataKind::S3tcBlocks);
    FUZZ_CHECK(image.Format() == ImageFormat::Dxt1 || image.Format() == ImageFormat::Dxt3 ||
               image.Format() == ImageFormat::Dxt5);
    FUZZ_CHECK(image.MipCount() >= 1);
    const std::vector<TCompressedLevel> chain =
        CompressedMipChain(image.Format(), image.Width(), image.Height(), image.MipCount());
    FUZZ_CHECK(!chain.empty());
    FUZZ_CHECK(chain.back().offset + chain.back().size <= image.DataSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TTempDir workspace;
    const std::string path = WriteInput(workspace, "input." VANTO_FUZZ_IMAGE_EXTENSION, data, size);

    TImage image;
    const TImageResult result = image.LoadFile(path);
    if (result != TImageResult::Ok) {
        // Nothing half-read is handed on.
        FUZZ_CHECK(image.Pixels() == nullptr && image.Width() == 0 && image.Height() == 0);
        return 0;
    }
    FUZZ_CHECK(image.Width() > 0 && image.Height() > 0);
    FUZZ_CHECK(image.Width() <= kMaxImageSide && image.Height() <= kMaxImageSide);
    if (image.DataKind() == ImageDataKind::S3tcBlocks) {
        CheckCompressedImage(image);
    } else {
        CheckPixelImage(image);
    }
    return 0;
}
