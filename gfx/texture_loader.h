// Turns one image file into one GL texture object. Needs a current GL
// context; the texture belongs to whoever holds the returned name.
#pragma once

#include <cstdint>
#include <string>

class TImage;
struct TGLExtensions;

// compressionFlags bit 0: upload RGB/RGBA pixels with the generic compressed
// internal formats of GL_ARB_texture_compression.
constexpr uint8_t kCompressTextures = 0x01;
// compressionFlags bit 1: S3TC is available (carried along, not used here).
constexpr uint8_t kS3tcAvailable = 0x02;
// compressionFlags bit 2: a picture "name.ext" with a "name.dds" beside it is
// taken from that precompressed twin (S3TC blocks with their mip levels, made
// when the game directory was built), so nothing is compressed or filtered
// at load; the picture itself is the fallback when the twin cannot be used.
constexpr uint8_t kUseCompressedTwins = 0x04;
// compressionFlags bit 3: S3TC blocks are decoded to pixels before upload,
// each mip level as it is, for a software rasteriser, which would decode a
// compressed texel at every fetch.
constexpr uint8_t kDecodeBlocks = 0x08;

class TTextureLoader {
public:
    // `autoMipmap`: the driver builds mipmaps (GL_SGIS_generate_mipmap);
    // `maxSize`: the widest image uploaded without resampling.
    TTextureLoader(uint8_t compressionFlags, bool autoMipmap, uint32_t maxSize);

    // Decodes the file and uploads it; true with the new texture in `texture`.
    // False, with `texture` untouched and no GL object made, when the file
    // cannot be decoded or the driver cannot take it (a DDS file without
    // GL_ARB_texture_compression, or one wider than maxSize).
    // `filtered`: linear filtering with driver mipmaps when available; else nearest.
    // `problem`, when given, says why a picture was not uploaded.
    bool Upload(const std::string& fileName, uint32_t& texture, bool filtered = true,
                std::string* problem = nullptr) const;

    // The same for an image already in memory. Pixel images wider than
    // maxSize are resampled in place first.
    bool UploadImage(TImage& image, uint32_t& texture, bool filtered = true) const;

    bool Compress() const { return (compressionFlags_ & kCompressTextures) != 0; }
    bool AutoMipmap() const { return autoMipmap_; }
    uint32_t MaxSize() const { return maxSize_; }

private:
    bool UploadCompressed(const TImage& image, uint32_t& texture) const;
    bool UploadPixels(TImage& image, uint32_t& texture, bool filtered) const;

    uint8_t compressionFlags_;
    bool autoMipmap_;
    uint32_t maxSize_;
};

// The upload flags the game gives its caches for a context with these
// extensions and [Video] texcomp: level textures may use S3TC, the menus only
// the generic compression; both take the pictures' precompressed twins when
// texcomp is on, as pixels on a software rasteriser.
uint8_t LevelTextureFlags(const TGLExtensions& extensions, bool texcomp);
uint8_t MenuTextureFlags(const TGLExtensions& extensions, bool texcomp);
