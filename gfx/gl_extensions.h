// What the GL driver offers: the largest texture, one flag per extension the
// game cares about, and (through Detect) the extension entry points in
// gfx/gl_entry_points.h. Filled once the window's context exists and again
// at every new game. Needs no GL header, so any layer can hold the record.
#pragma once

#include <cstdint>
#include <string_view>

// The platform's way to the GL functions beyond 1.1.
class IGLProcLoader {
public:
    virtual ~IGLProcLoader() = default;
    // The function's address, or null. Some platforms return an address for
    // any name, so Detect asks only for functions of extensions that are present.
    virtual void* GetProcAddress(const char* name) const = 0;
    // The window system's extension string for the current context (WGL's
    // wglGetExtensionsStringARB), or null where there is none.
    virtual const char* WglExtensionsString() const = 0;
};

// Whole-word search of a blank-separated extension list: `name` counts only
// where it is bounded by blanks or the ends of the list. A null list, an
// empty name or a name containing a blank is never present.
bool ExtensionListHas(const char* list, std::string_view name);

struct TGLExtensions {
    int32_t maxTextureSize = 0;
    bool hasGenerateMipmap = false;       // GL_SGIS_generate_mipmap
    bool hasAnisotropic = false;          // GL_EXT_texture_filter_anisotropic
    bool hasS3tc = false;                 // GL_EXT_texture_compression_s3tc
    bool hasTextureCompression = false;   // GL_ARB_texture_compression
    bool hasVertexBufferObject = false;   // GL_ARB_vertex_buffer_object
    bool hasVertexProgram = false;        // GL_ARB_vertex_program
    bool hasFragmentProgram = false;      // GL_ARB_fragment_program
    bool hasMultitexture = false;         // GL_ARB_multitexture
    bool hasWglExtensionsString = false;  // the platform has a WGL extension string
    bool hasPbuffer = false;              // WGL_ARB_pbuffer
    bool hasRenderTexture = false;        // WGL_ARB_render_texture
    // The context draws in software (Mesa's llvmpipe or softpipe, Microsoft's
    // GDI Generic, SwiftShader): every pixel's cost is the CPU's.
    bool softwareRenderer = false;

    // Queries the current context and fetches the entry points of the present
    // extensions through `loader` (kept for HasWglExtension); the entry points
    // of absent extensions become null. Without a usable context (no version
    // string) only maxTextureSize is refreshed. May be called again at any time.
    void Detect(const IGLProcLoader& loader);

    // Whole-word search of GL_EXTENSIONS, queried anew on each call.
    bool HasExtension(std::string_view name) const;
    // Whole-word search of the WGL extension string; false before Detect and
    // where the platform has none.
    bool HasWglExtension(std::string_view name) const;

private:
    const IGLProcLoader* loader_ = nullptr;
};
