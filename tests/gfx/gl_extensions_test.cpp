/*
 * Checks the whole-word search in a blank-separated extension list, then the detection of
 * extensions against a live GL context. The fixture's detected flags are compared with name
 * lookups and with the global entry points in glext. A recording loader wraps the context's own
 * loader, so a test can see which names Detect asks for and that a repeated Detect changes
 * nothing.
 */
#include "gfx/gl_extensions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gfx/gl_entry_points.h"
#include "tests/support/gl_test_context.h"

TEST(ExtensionList, WholeWordsOnly) {
    struct TCase {
        const char* list;
        const char* name;
        bool present;
    };
    const TCase cases[] = {
        {"GL_ARB_multitexture", "GL_ARB_multitexture", true},
        {"GL_EXT_a GL_ARB_multitexture", "GL_ARB_multitexture", true},
        {"GL_ARB_multitexture GL_EXT_a", "GL_ARB_multitexture", true},
        {"GL_ARB_multitextureX GL_EXT_a", "GL_ARB_multitexture", false},
        {"GL_ARB_multitextureX GL_ARB_multitexture", "GL_ARB_multitexture", true},  // a later whole word counts
        {"XGL_ARB_multitexture", "GL_ARB_multitexture", false},
        {"GL_ARB_multitexture_more", "GL_ARB_multitexture", false},
        {"GL_EXT_a  GL_EXT_b ", "GL_EXT_b", true},
        {"GL_EXT_a GL_EXT_b", "GL_EXT_a GL_EXT_b", false},  // a name with a blank is never present
        {"GL_EXT_a", "", false},
        {"", "GL_EXT_a", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ExtensionListHas(c.list, c.name), c.present) << c.list << " / " << c.name;
    // A null list counts as an empty one. glGetString returns null when no context is current, so
    // the search has to cope with it.
    EXPECT_FALSE(ExtensionListHas(nullptr, "GL_EXT_a"));
}

namespace {
// Hands out the real entry points and remembers what was asked for.
class TRecordingLoader final : public IGLProcLoader {
public:
    // Keeps a reference, so the wrapped loader must outlive this one.
    explicit TRecordingLoader(const IGLProcLoader& real) : real_(real) {}
    void* GetProcAddress(const char* name) const override {
        // The interface method is const, which is why the set is mutable.
        asked.insert(name);
        return real_.GetProcAddress(name);
    }
    const char* WglExtensionsString() const override { return nullptr; }
    mutable std::set<std::string> asked;

private:
    const IGLProcLoader& real_;
};

// Compares field by field: a flag added to TGLExtensions has to be added here too, or a difference
// in it goes unnoticed.
bool SameFlags(const TGLExtensions& a, const TGLExtensions& b) {
    return a.maxTextureSize == b.maxTextureSize && a.hasGenerateMipmap == b.hasGenerateMipmap &&
           a.hasAnisotropic == b.hasAnisotropic && a.hasS3tc == b.hasS3tc &&
           a.hasTextureCompression == b.hasTextureCompression &&
           a.hasVertexBufferObject == b.hasVertexBufferObject && a.hasVertexProgram == b.hasVertexProgram &&
           a.hasFragmentProgram == b.hasFragmentProgram && a.hasMultitexture == b.hasMultitexture &&
           a.hasWglExtensionsString == b.hasWglExtensionsString && a.hasPbuffer == b.hasPbuffer &&
           a.hasRenderTexture == b.hasRenderTexture;
}
}  // namespace

class GLExtensions : public TGLTest {};

TEST_F(GLExtensions, DetectReadsTheDriver) {
    EXPECT_GE(extensions_.maxTextureSize, 64);
    EXPECT_EQ(extensions_.hasMultitexture, extensions_.HasExtension("GL_ARB_multitexture"));
    EXPECT_EQ(extensions_.hasS3tc, extensions_.HasExtension("GL_EXT_texture_compression_s3tc"));
    // A prefix of a real name, which a plain substring search would find.
    EXPECT_FALSE(extensions_.HasExtension("GL_ARB_multitex"));
    // No WGL on this platform.
    EXPECT_FALSE(extensions_.hasWglExtensionsString);
    EXPECT_FALSE(extensions_.hasPbuffer);
    EXPECT_FALSE(extensions_.hasRenderTexture);
    EXPECT_FALSE(extensions_.HasWglExtension("WGL_ARB_pbuffer"));
    // The pointer is null exactly when the flag is false, so callers may test either.
    EXPECT_EQ(glext::glActiveTextureARB != nullptr, extensions_.hasMultitexture);
    EXPECT_EQ(glext::glCompressedTexImage2DARB != nullptr, extensions_.hasTextureCompression);
}

TEST_F(GLExtensions, OnlyPresentExtensionsAreAskedForAndDetectRepeats) {
    TRecordingLoader loader(context_->Loader());
    TGLExtensions first;
    first.Detect(loader);
    const std::set<std::string> askedFirst = loader.asked;
    // A set counts a name as 0 or 1, so each comparison says: asked for if and only if the flag is
    // set.
    EXPECT_EQ(askedFirst.count("glActiveTextureARB") == 1, first.hasMultitexture);
    EXPECT_EQ(askedFirst.count("glCompressedTexImage2DARB") == 1, first.hasTextureCompression);
    EXPECT_EQ(askedFirst.count("glBindBufferARB") == 1, first.hasVertexBufferObject);
    EXPECT_EQ(askedFirst.count("glVertexAttrib4NuivARB") == 1, first.hasVertexProgram);
    // Both program extensions share this entry point, so either one is reason enough to ask.
    EXPECT_EQ(askedFirst.count("glProgramStringARB") == 1, first.hasVertexProgram || first.hasFragmentProgram);
    const auto activeTexture = glext::glActiveTextureARB;

    // Emptied so that the next comparison sees the second object's requests alone.
    loader.asked.clear();
    TGLExtensions second;
    second.Detect(loader);
    second.Detect(loader);
    EXPECT_TRUE(SameFlags(first, second));
    // The set drops duplicates, so two Detect calls must leave the same names as one.
    EXPECT_EQ(loader.asked, askedFirst);
    EXPECT_EQ(glext::glActiveTextureARB, activeTexture);
}
