/*
 * Makes a GL texture along one of two paths: S3TC blocks go up with their own mip levels, as they
 * are or decoded, and pixels go up as a single level that the driver may compress and mipmap.
 * Upload tries the precompressed twin first when the flags ask for it, then the picture itself,
 * and UploadImage picks the path by the kind of data. Both paths write the caller's texture name
 * only as their last step. The flag functions at the end turn the context's extensions and the
 * texcomp setting into the bits that steer these choices.
 */
#include "gfx/texture_loader.h"

#include <algorithm>

#include "gfx/dxt_decoder.h"
#include "gfx/gl_extensions.h"
#include "gfx/gl_entry_points.h"
#include "gfx/image.h"
#include "shell/input_file.h"

TTextureLoader::TTextureLoader(uint8_t compressionFlags, bool autoMipmap, uint32_t maxSize)
    : compressionFlags_(compressionFlags), autoMipmap_(autoMipmap), maxSize_(maxSize) {}

namespace {
// "Menu/cursor.png" -> "Menu/cursor.dds"; empty for a DDS or a name without
// an extension.
std::string CompressedTwin(const std::string& fileName) {
    // The last dot counts only when it comes after the last separator, so a dot in a folder name
    // is not taken for an extension: in "a.b/cursor" the dot is at 1 and the slash at 3, and there
    // is no twin.
    const size_t dot = fileName.rfind('.');
    const size_t slash = fileName.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    const std::string extension = fileName.substr(dot);
    if (extension == ".dds" || extension == ".DDS") return {};
    return fileName.substr(0, dot) + ".dds";
}
}  // namespace

bool TTextureLoader::Upload(const std::string& fileName, uint32_t& texture, bool filtered,
                            std::string* problem) const {
    if ((compressionFlags_ & kUseCompressedTwins) != 0) {
        const std::string twin = CompressedTwin(fileName);
        TImage blocks;
        // The tests run left to right and GL is reached last. A failure at any of them falls
        // through to the picture and leaves `problem` unwritten, since a twin that cannot be used
        // is not an error.
        if (!twin.empty() && TInputFile::Open(twin, TFileKind::kPicture) && blocks.LoadFile(twin) == TImageResult::Ok &&
            UploadCompressed(blocks, texture)) {
            return true;
        }
    }
    TImage image;
    const TImageResult result = image.LoadFile(fileName);
    if (result != TImageResult::Ok) {
        if (problem) {
            // The opener knows best why a file would not open (missing, a
            // FIFO, too large); asking it again does not block.
            const TInputFile file =
                result == TImageResult::CannotOpen ? TInputFile::Open(fileName, TFileKind::kPicture) : TInputFile();
            *problem = !file && !file.Problem().empty() ? file.Problem() : DescribeImageResult(result);
        }
        return false;
    }
    if (!UploadImage(image, texture, filtered)) {
        if (problem) *problem = "the graphics driver did not take it";
        return false;
    }
    return true;
}

bool TTextureLoader::UploadImage(TImage& image, uint32_t& texture, bool filtered) const {
    // `filtered` is not passed on: textures made from blocks are set to linear filtering whatever
    // the caller asks.
    if (image.DataKind() == ImageDataKind::S3tcBlocks) return UploadCompressed(image, texture);
    if (!image.HasPixelData()) return false;
    return UploadPixels(image, texture, filtered);
}

bool TTextureLoader::UploadCompressed(const TImage& image, uint32_t& texture) const {
    // Blocks cannot be resampled, and without the extension there is no way
    // to hand them over: refuse before any GL object exists.
    const bool decode = (compressionFlags_ & kDecodeBlocks) != 0;
    // The entry point matters only when blocks go up as they are; decoded levels use plain
    // glTexImage2D. A block image that is too wide is refused here, where UploadPixels would
    // shrink it.
    if ((!decode && glext::glCompressedTexImage2DARB == nullptr) || image.Width() > maxSize_ || image.MipCount() == 0) {
        return false;
    }
    const std::vector<TCompressedLevel> levels =
        CompressedMipChain(image.Format(), image.Width(), image.Height(), image.MipCount());
    // Checked before a pointer is made from an offset, so a file cut short is refused instead of
    // read past its end: a last level of 8 bytes at offset 176 needs at least 184 bytes of data.
    if (levels.empty() || levels.back().offset + levels.back().size > image.DataSize()) return false;

    GLuint name = 0;
    glGenTextures(1, &name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // For decoded levels the filter reads only the nearest mip level, four texels a sample instead
    // of the eight that blending two levels takes, which counts when the processor does the
    // fetching.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLfloat>(decode ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR));
    std::vector<uint8_t> pixels;  // one buffer for every level, the largest first
    for (size_t level = 0; level < levels.size(); ++level) {
        const TCompressedLevel& mip = levels[level];
        if (decode) {
            if (!DecodeDxtLevel(image.Format(), mip.width, mip.height, image.Pixels() + mip.offset, pixels)) {
                // Earlier levels may already be in the texture, so the whole object is deleted
                // before giving up; otherwise its name would be lost with this function.
                glDeleteTextures(1, &name);
                return false;
            }
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, static_cast<GLsizei>(mip.width),
                         static_cast<GLsizei>(mip.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        } else {
            glext::glCompressedTexImage2DARB(GL_TEXTURE_2D, static_cast<GLint>(level), image.Format(),
                                             static_cast<GLsizei>(mip.width), static_cast<GLsizei>(mip.height), 0,
                                             static_cast<GLsizei>(mip.size), image.Pixels() + mip.offset);
        }
    }
    // A file whose chain stops before 1 x 1 still makes a complete texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size() - 1));
    texture = name;
    return true;
}

bool TTextureLoader::UploadPixels(TImage& image, uint32_t& texture, bool filtered) const {
    // Only the width is held to maxSize.
    if (image.Width() > maxSize_ && maxSize_ > 0) {
        // The height is capped separately, so the proportions may change: with a limit of 256, a
        // 1024 x 512 image becomes 256 x 256 and a 1024 x 128 one 256 x 128. A limit of 0 means no
        // resampling.
        if (image.Resample(maxSize_, std::min(maxSize_, image.Height())) != TImageResult::Ok) return false;
    }
    const bool rgba = image.Format() == ImageFormat::Rgba;
    GLint internalFormat = rgba ? GL_RGBA : GL_RGB;
    // These are generic formats: the driver chooses the compression scheme itself, and may store
    // the texture uncompressed.
    if (Compress()) internalFormat = rgba ? GL_COMPRESSED_RGBA_ARB : GL_COMPRESSED_RGB_ARB;

    GLuint name = 0;
    glGenTextures(1, &name);
    // By default GL takes each row to start at a multiple of 4 bytes. A row of five RGB pixels is
    // 15 bytes and would be read as 16, shearing the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The generation mode belongs to the texture unit, not the texture; the
    // world renderer switches generation on where it draws reflections.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    if (filtered && autoMipmap_) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR_MIPMAP_LINEAR));
        // Has to be set before glTexImage2D, because specifying level 0 is what makes the driver
        // build the others.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    } else if (filtered) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Only level 0 is uploaded, so a mipmapping filter here would leave the texture
        // incomplete.
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR));
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_NEAREST));
    }
    // The image's format is handed to GL as the pixel format, so the ImageFormat values must be
    // GL's own constants.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, static_cast<GLsizei>(image.Width()),
                 static_cast<GLsizei>(image.Height()), 0, image.Format(), GL_UNSIGNED_BYTE, image.Pixels());
    texture = name;
    return true;
}

namespace {
// Twins are of use when the driver takes blocks or when they will be decoded here. A software
// renderer gets both bits, 0x0C, even if it reports S3TC.
uint8_t TwinFlags(const TGLExtensions& extensions, bool texcomp) {
    if (!texcomp || !(extensions.hasS3tc || extensions.softwareRenderer)) return 0;
    return static_cast<uint8_t>(kUseCompressedTwins | (extensions.softwareRenderer ? kDecodeBlocks : 0));
}
}  // namespace

// A hardware context with both extensions gives 0x07; a software renderer with neither gives 0x0C.
uint8_t LevelTextureFlags(const TGLExtensions& extensions, bool texcomp) {
    if (!texcomp) return 0;
    return static_cast<uint8_t>((extensions.hasS3tc ? kS3tcAvailable : 0) |
                                (extensions.hasTextureCompression ? kCompressTextures : 0) |
                                TwinFlags(extensions, texcomp));
}

// Twins depend on hasS3tc alone here and kDecodeBlocks is never set, so both extensions together
// give 0x05.
uint8_t MenuTextureFlags(const TGLExtensions& extensions, bool texcomp) {
    if (!texcomp) return 0;
    // The menus' pictures stay blocks even in software: they are drawn a few
    // times a frame at most, and the first frame comes sooner undecoded.
    return static_cast<uint8_t>((extensions.hasTextureCompression ? kCompressTextures : 0) |
                                (extensions.hasS3tc ? kUseCompressedTwins : 0));
}
