/*
 * Checks, through GL queries, what reaches the driver when image files are uploaded and when a
 * cache hands the uploads out. Each test writes small images into its own temporary directory,
 * passes the path to a loader or manager, and reads back sizes, formats, filters and pixels. The
 * query helpers ask about whatever texture is bound to GL_TEXTURE_2D, so many checks rely on an
 * upload leaving its texture bound. Failure tests preset the output handle to an odd value and
 * expect it untouched.
 */
#include <png.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/gl_api.h"
#include "gfx/gl_entry_points.h"
#include "gfx/image.h"
#include "gfx/texture_loader.h"
#include "gfx/texture_manager.h"
#include "level/name_hash.h"
#include "tests/gfx/image_fixtures.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/temp_dir.h"

namespace {
// GL writes nothing when a query fails, so the -1 start shows up as a wrong value instead of an
// uninitialised one.
GLint LevelParameter(GLint level, GLenum name) {
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

GLint TextureParameter(GLenum name) {
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// The bound texture's level 0 as RGB bytes.
TBytes TexturePixels(uint32_t texture) {
    // The binding is left in place, so parameter checks that follow a call read this same texture.
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint width = LevelParameter(0, GL_TEXTURE_WIDTH);
    const GLint height = LevelParameter(0, GL_TEXTURE_HEIGHT);
    TBytes pixels(static_cast<size_t>(width) * height * 3);
    // With the default alignment of 4, the 9-byte rows of a 3-pixel-wide image would be padded to
    // 12, and the second row would run past the 18-byte buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The pixel string must hold exactly three bytes, blue first, to match the 24-bit depth. Widening
// to uint32_t keeps the product of two 16-bit sizes from overflowing int.
std::string SolidTga(uint16_t width, uint16_t height, const std::string& bgr) {
    std::string body;
    for (uint32_t i = 0; i < uint32_t{width} * height; ++i) body += bgr;
    return MakeTga(kTgaTrueColour, width, height, 24, 0, body);
}

// The explicit length matters: built from the bare literal, the string would end at the first zero
// byte, leaving red empty and blue one byte long.
const std::string kRedBgr("\x00\x00\xFF", 3);
const std::string kBlueBgr("\xFF\x00\x00", 3);
}  // namespace

class TextureUpload : public TGLTest {
protected:
    TTempDir dir;
};

TEST_F(TextureUpload, PixelsArriveWithWrapTexGenAndFilters) {
    // 3 x 2: a width whose rows are not a multiple of four bytes.
    const TBytes topFirst = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::string file = dir.Write("a.png", MakePng(3, 2, PNG_FORMAT_RGB, topFirst));
    struct TCase {
        bool filtered;
        bool autoMipmap;
        GLint minFilter;
        GLint magFilter;
        GLint generateMipmap;
    };
    // Mipmaps need both switches: the third case asks for them without filtering and still gets
    // plain nearest sampling with generation off.
    const TCase cases[] = {
        {true, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_TRUE},
        {true, false, GL_LINEAR, GL_LINEAR, GL_FALSE},
        {false, true, GL_NEAREST, GL_NEAREST, GL_FALSE},
    };
    for (const TCase& c : cases) {
        // Puts a different mode in place before each upload, so the sphere map found below must
        // have been set by this upload and not left by the previous case.
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        const TTextureLoader loader(0, c.autoMipmap, 256);
        uint32_t texture = 0;
        ASSERT_TRUE(loader.Upload(file, texture, c.filtered));
        ASSERT_NE(texture, 0u);
        // The PNG stores its top row first while GL's first row is the bottom one, so the bytes
        // come back with the 9-byte rows swapped: 1, 2, 3 leads.
        EXPECT_EQ(TexturePixels(texture), FlipRows(topFirst, 9));
        EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_MAG_FILTER), c.magFilter);
        // Without the extension the enum is unknown, and the query itself would raise an error
        // that the glGetError check below would catch.
        if (extensions_.hasGenerateMipmap) {
            EXPECT_EQ(TextureParameter(GL_GENERATE_MIPMAP_SGIS), c.generateMipmap);
        }
        EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
        GLint genMode = 0;
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &genMode);
        EXPECT_EQ(genMode, GL_SPHERE_MAP);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const GLuint name = texture;
        glDeleteTextures(1, &name);
    }
}

TEST_F(TextureUpload, AlphaAndCompressedInternalFormats) {
    const std::string file = dir.Write("a.png", MakePng(4, 4, PNG_FORMAT_RGBA, Solid(4, 4, {10, 20, 30, 40})));
    uint32_t plain = 0;
    ASSERT_TRUE(TTextureLoader(0, false, 256).Upload(file, plain));
    EXPECT_EQ(LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(LevelParameter(0, GL_TEXTURE_ALPHA_SIZE), 8);

    // The skip stands after the uncompressed half, so that part is still checked on drivers
    // without compression.
    if (!extensions_.hasTextureCompression) GTEST_SKIP() << "no texture compression";
    uint32_t compressed = 0;
    ASSERT_TRUE(TTextureLoader(kCompressTextures, false, 256).Upload(file, compressed));
    // The driver picks the compressed format, so the test only requires that it is no longer plain
    // GL_RGBA.
    EXPECT_NE(LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureUpload, OnlyTheWidthIsHeldToMaxSize) {
    struct TCase {
        uint16_t width, height;
        GLint uploadedWidth, uploadedHeight;
    };
    // A width of exactly 256 passes unchanged. A height of 512 is reduced when the width is too
    // large as well, but 128 x 512 keeps its full height, and 512 x 128 loses its proportions.
    const TCase cases[] = {{512, 512, 256, 256}, {512, 128, 256, 128}, {128, 512, 128, 512}, {256, 256, 256, 256}};
    const TTextureLoader loader(0, true, 256);
    for (const TCase& c : cases) {
        uint32_t texture = 0;
        ASSERT_TRUE(loader.Upload(dir.Write("big.tga", SolidTga(c.width, c.height, kRedBgr)), texture));
        EXPECT_EQ(LevelParameter(0, GL_TEXTURE_WIDTH), c.uploadedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(LevelParameter(0, GL_TEXTURE_HEIGHT), c.uploadedHeight) << c.width << "x" << c.height;
    }
}

TEST_F(TextureUpload, DdsUploadsItsMipChainWithTheBlockSizes) {
    if (!extensions_.hasTextureCompression || !extensions_.hasS3tc) GTEST_SKIP() << "no S3TC";
    struct TCase {
        const char* fourCc;
        std::vector<GLint> sizes;
    };
    // Each 4 x 4 block takes 8 bytes in DXT1 and 16 in DXT5, so level 0 of DXT1 is 64 * 64 * 8 =
    // 32768. The 2 x 2 and 1 x 1 levels still occupy a whole block, which is why the last three
    // sizes are equal.
    const TCase cases[] = {
        {"DXT1", {32768, 8192, 2048, 512, 128, 32, 8, 8, 8}},
        {"DXT5", {65536, 16384, 4096, 1024, 256, 64, 16, 16, 16}},
    };
    const TTextureLoader loader(0, true, 256);
    for (const TCase& c : cases) {
        size_t total = 0;
        for (const GLint size : c.sizes) total += static_cast<size_t>(size);
        uint32_t texture = 0;
        // Nine levels, because 256 halves to 1 in eight steps. The payload is the sum of all of
        // them, 43704 bytes for DXT1.
        ASSERT_TRUE(loader.Upload(dir.Write("a.dds", MakeDds(c.fourCc, 256, 256, c.sizes[0], 9, total)), texture));
        for (size_t level = 0; level < c.sizes.size(); ++level) {
            EXPECT_EQ(LevelParameter(static_cast<GLint>(level), GL_TEXTURE_COMPRESSED_IMAGE_SIZE), c.sizes[level])
                << c.fourCc << " level " << level;
        }
        EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.fourCc;
    }
}

TEST_F(TextureUpload, DdsWithoutAChainStillMakesACompleteTexture) {
    if (!extensions_.hasTextureCompression || !extensions_.hasS3tc) GTEST_SKIP() << "no S3TC";
    uint32_t texture = 0;
    ASSERT_TRUE(TTextureLoader(0, true, 256).Upload(dir.Write("a.dds", MakeDds("DXT1", 8, 8, 32, 0, 32)), texture));
    // GL's default maximum level is 1000, which would make a mipmapping filter demand levels the
    // file does not have; a maximum of 0 makes the single level complete.
    EXPECT_EQ(TextureParameter(GL_TEXTURE_MAX_LEVEL), 0);
    EXPECT_EQ(LevelParameter(0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), 32);
}

TEST_F(TextureUpload, DdsThatTheDriverCannotTakeFailsWithoutAnUpload) {
    const std::string file = dir.Write("a.dds", MakeDds("DXT1", 512, 8, 2048, 1, 2048));
    uint32_t texture = 99;
    // An oversized TGA is shrunk, but a DDS that is too wide is refused.
    EXPECT_FALSE(TTextureLoader(0, true, 256).Upload(file, texture));  // wider than maxSize
    EXPECT_EQ(texture, 99u);

    // A driver without GL_ARB_texture_compression leaves the entry point null.
    const auto saved = glext::glCompressedTexImage2DARB;
    glext::glCompressedTexImage2DARB = nullptr;
    // The limit is raised to 1024 so that the width of 512 cannot be the reason for the failure.
    // The entry point is shared by the whole process, so it is restored before the result is
    // checked.
    const bool uploaded = TTextureLoader(0, true, 1024).Upload(file, texture);
    glext::glCompressedTexImage2DARB = saved;
    EXPECT_FALSE(uploaded);
    EXPECT_EQ(texture, 99u);
}

// Covers a file that does not exist, one whose content contradicts its extension, and a GIF; in
// each case the handle keeps its 5.
TEST_F(TextureUpload, UndecodableFileMakesNoTexture) {
    uint32_t texture = 5;
    const TTextureLoader loader(0, true, 256);
    EXPECT_FALSE(loader.Upload(dir.File("missing.png"), texture));
    EXPECT_FALSE(loader.Upload(dir.Write("bad.png", "not a png"), texture));
    EXPECT_FALSE(loader.Upload(dir.Write("pic.gif", "GIF89a"), texture));
    EXPECT_EQ(texture, 5u);
}

class TextureCache : public TGLTest {
protected:
    TTempDir dir;
    TRecordingMessageBox messages;
};

TEST_F(TextureCache, TwoMaterialsNamingOneFileShareOneUpload) {
    const std::string file = dir.Write("stone.tga", SolidTga(2, 2, kRedBgr));
    TTextureManager cache(messages);
    cache.Init(0, true, 256);
    TTextureHandle first = 0, second = 0;
    ASSERT_TRUE(cache.Get(file, first));
    // The second request must not read the file again.
    std::filesystem::remove(file);
    ASSERT_TRUE(cache.Get(file, second));
    EXPECT_EQ(first, second);
    ASSERT_EQ(cache.Entries().size(), 1u);
    EXPECT_EQ(cache.Entries()[0].name, file);
    EXPECT_EQ(cache.Entries()[0].hash, NameHash(file));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TextureCache, ClearDeletesTheTexturesAndTheNextGetUploadsAgain) {
    const std::string file = dir.Write("stone.tga", SolidTga(2, 2, kRedBgr));
    TTextureManager cache(messages);
    cache.Init(0, true, 256);
    TTextureHandle before = 0;
    ASSERT_TRUE(cache.Get(file, before));
    cache.Clear();
    EXPECT_TRUE(cache.Entries().empty());
    // An empty entry list would not show that the GL object is gone too, so the driver is asked.
    EXPECT_FALSE(glIsTexture(before));
    EXPECT_EQ(cache.MaxSize(), 256u);  // the settings stay

    // GL may hand out the same texture number again, so comparing handles would prove nothing; the
    // changed colour shows that the file was read anew.
    dir.Write("stone.tga", SolidTga(2, 2, kBlueBgr));
    TTextureHandle after = 0;
    ASSERT_TRUE(cache.Get(file, after));
    EXPECT_EQ(TexturePixels(after), Solid(2, 2, {0, 0, 255}));
    EXPECT_EQ(cache.Entries().size(), 1u);
}

TEST_F(TextureCache, NamesAreComparedWholeAndCaseSensitively) {
    // Same NameHash: the bytes at positions 0 and 4 trade places.
    const std::string a = "a000b.tga", b = "b000a.tga";
    // The test is only about colliding hashes if these two really collide, so a change to NameHash
    // stops it here.
    ASSERT_EQ(NameHash(a), NameHash(b));
    // The collision holds for the bare names, so the files are requested relative to the temporary
    // directory.
    TScopedCurrentDir inDir(dir.Path());
    dir.Write(a, SolidTga(1, 1, kRedBgr));
    dir.Write(b, SolidTga(1, 1, kBlueBgr));
    // Red like a000b.tga, so the pixel checks also hold on a file system that ignores case, where
    // this write replaces that file.
    dir.Write("A000b.tga", SolidTga(1, 1, kRedBgr));
    TTextureManager cache(messages);
    TTextureHandle red = 0, blue = 0, upper = 0;
    ASSERT_TRUE(cache.Get(a, red));
    ASSERT_TRUE(cache.Get(b, blue));
    ASSERT_TRUE(cache.Get("A000b.tga", upper));
    EXPECT_NE(red, blue);
    EXPECT_NE(red, upper);
    EXPECT_EQ(TexturePixels(red), (TBytes{255, 0, 0}));
    EXPECT_EQ(TexturePixels(blue), (TBytes{0, 0, 255}));
    EXPECT_EQ(cache.Entries().size(), 3u);
    TTextureHandle found = 0;
    EXPECT_TRUE(cache.Find(b, found));
    EXPECT_EQ(found, blue);
    EXPECT_FALSE(cache.Find("a000b.TGA", found));
}

// A failure leaves no entry behind, so each of the three requests tries again and shows its own
// message box.
TEST_F(TextureCache, MissingTextureIsReportedOnEveryRequest) {
    TTextureManager cache(messages);
    const std::string file = dir.File("Textures/missing.png");
    TTextureHandle texture = 77;
    for (int request = 0; request < 3; ++request) EXPECT_FALSE(cache.Get(file, texture));
    EXPECT_EQ(texture, 77u);
    EXPECT_TRUE(cache.Entries().empty());
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[0].text, file + ": no such file or directory");
    EXPECT_EQ(messages.shown[0].caption, "Texture not found!");
    EXPECT_EQ(messages.shown[0].buttons, TMessageButtons::Ok);
    EXPECT_EQ(messages.shown[0].icon, TMessageIcon::Error);
}

TEST_F(TextureCache, DestructionDeletesTheTextures) {
    const std::string file = dir.Write("stone.tga", SolidTga(2, 2, kRedBgr));
    TTextureHandle texture = 0;
    {
        // The inner block ends the manager's life while the GL context still exists, so the
        // texture can be queried afterwards.
        TTextureManager cache(messages);
        ASSERT_TRUE(cache.Get(file, texture));
        EXPECT_TRUE(glIsTexture(texture));
    }
    EXPECT_FALSE(glIsTexture(texture));
}
