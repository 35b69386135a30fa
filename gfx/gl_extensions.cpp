/*
 * Asks the current GL context what it offers and turns the answers into flags and callable
 * pointers. Detect reads the extension list first and then passes each group's flag to its fetch
 * function, which looks the group's names up or clears them, so the flags must be set before the
 * fetches. The pointers are shared by all TGLExtensions records: the last Detect that got past its
 * version check decides them for the whole process.
 */
#include "gfx/gl_extensions.h"

#include <cstring>

#include "gfx/gl_entry_points.h"

namespace glext {
#define VANTO_DEFINE_ENTRY_POINT(type, name) type name = nullptr;
VANTO_GL_ENTRY_POINTS(VANTO_DEFINE_ENTRY_POINT)
#undef VANTO_DEFINE_ENTRY_POINT
}  // namespace glext

namespace {
// #name turns the variable's own name into the lookup string. Without the extension the loader is
// not asked, and an address left from an earlier Detect is overwritten with null.
#define VANTO_FETCH_ENTRY_POINT(type, name) \
    glext::name = present ? reinterpret_cast<type>(loader.GetProcAddress(#name)) : nullptr;

void FetchMultitexture(const IGLProcLoader& loader, bool present) {
    VANTO_GL_MULTITEXTURE_ENTRY_POINTS(VANTO_FETCH_ENTRY_POINT)
}
void FetchTextureCompression(const IGLProcLoader& loader, bool present) {
    VANTO_GL_TEXTURE_COMPRESSION_ENTRY_POINTS(VANTO_FETCH_ENTRY_POINT)
}
void FetchVertexBufferObject(const IGLProcLoader& loader, bool present) {
    VANTO_GL_VERTEX_BUFFER_OBJECT_ENTRY_POINTS(VANTO_FETCH_ENTRY_POINT)
}
void FetchVertexProgram(const IGLProcLoader& loader, bool present) {
    VANTO_GL_VERTEX_PROGRAM_ENTRY_POINTS(VANTO_FETCH_ENTRY_POINT)
}
void FetchPrograms(const IGLProcLoader& loader, bool present) {
    VANTO_GL_PROGRAM_ENTRY_POINTS(VANTO_FETCH_ENTRY_POINT)
}
#undef VANTO_FETCH_ENTRY_POINT
}  // namespace

bool ExtensionListHas(const char* list, std::string_view name) {
    if (list == nullptr || name.empty() || name.find(' ') != std::string_view::npos) return false;
    const std::string_view extensions(list);
    size_t from = 0;
    while (true) {
        const size_t at = extensions.find(name, from);
        if (at == std::string_view::npos) return false;
        const size_t end = at + name.size();
        const bool startsWord = at == 0 || extensions[at - 1] == ' ';
        const bool endsWord = end == extensions.size() || extensions[end] == ' ';
        if (startsWord && endsWord) return true;
        // Going on behind the failed match loses nothing, as a name without blanks cannot start a
        // word inside it. Searching "GL_EXT_texture3D GL_EXT_texture" for "GL_EXT_texture" hits at
        // 0, fails on the '3', resumes at 14 and succeeds at 17.
        from = end;
    }
}

bool TGLExtensions::HasExtension(std::string_view name) const {
    return ExtensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

bool TGLExtensions::HasWglExtension(std::string_view name) const {
    if (loader_ == nullptr) return false;
    return ExtensionListHas(loader_->WglExtensionsString(), name);
}

void TGLExtensions::Detect(const IGLProcLoader& loader) {
    // Only the address is kept, so the loader must outlive every later HasWglExtension call on
    // this record or a copy of it.
    loader_ = &loader;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTextureSize = maxSize;
    if (glGetString(GL_VERSION) == nullptr) return;

    hasGenerateMipmap = HasExtension("GL_SGIS_generate_mipmap");
    hasAnisotropic = HasExtension("GL_EXT_texture_filter_anisotropic");
    hasS3tc = HasExtension("GL_EXT_texture_compression_s3tc");
    hasTextureCompression = HasExtension("GL_ARB_texture_compression");
    hasVertexBufferObject = HasExtension("GL_ARB_vertex_buffer_object");
    hasVertexProgram = HasExtension("GL_ARB_vertex_program");
    hasFragmentProgram = HasExtension("GL_ARB_fragment_program");
    hasMultitexture = HasExtension("GL_ARB_multitexture");
    if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
        const std::string_view name(renderer);
        for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "GDI Generic", "SwiftShader"}) {
            if (name.find(software) != std::string_view::npos) softwareRenderer = true;
        }
    }

    FetchMultitexture(loader, hasMultitexture);
    FetchTextureCompression(loader, hasTextureCompression);
    FetchVertexBufferObject(loader, hasVertexBufferObject);
    FetchVertexProgram(loader, hasVertexProgram);
    FetchPrograms(loader, hasVertexProgram || hasFragmentProgram);

    hasWglExtensionsString = loader.WglExtensionsString() != nullptr;
    hasPbuffer = HasWglExtension("WGL_ARB_pbuffer");
    hasRenderTexture = HasWglExtension("WGL_ARB_render_texture");
}
