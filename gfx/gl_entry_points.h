// The process-wide entry points of the GL extensions the game knows,
// fetched by TGLExtensions::Detect only when their extension is present and
// null otherwise. Some platforms hand out an address for any name, so a
// pointer is only trusted after Detect has seen its extension.
// The pointers live in the namespace glext because the system headers may
// already declare functions of the same names.
#pragma once

#include "gfx/gl_api.h"

// Each list is an X-macro: it takes another macro's name and applies it to one (pointer type,
// function name) pair per row, so declaration, definition and lookup cannot drift apart. The row
// for glActiveTextureARB becomes an extern variable in this header, a null-initialised one in
// gfx/gl_extensions.cpp and a lookup of the string "glActiveTextureARB" there. The type must match
// the function, because the fetch casts the address to it unchecked, and a wrong pair would
// compile and then call with the wrong signature. Every row but a list's last needs its trailing
// backslash.
#define VANTO_GL_MULTITEXTURE_ENTRY_POINTS(X)                    \
    X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB)             \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB) \
    X(PFNGLMULTITEXCOORD1DARBPROC, glMultiTexCoord1dARB)         \
    X(PFNGLMULTITEXCOORD1DVARBPROC, glMultiTexCoord1dvARB)       \
    X(PFNGLMULTITEXCOORD1FARBPROC, glMultiTexCoord1fARB)         \
    X(PFNGLMULTITEXCOORD1FVARBPROC, glMultiTexCoord1fvARB)       \
    X(PFNGLMULTITEXCOORD1IARBPROC, glMultiTexCoord1iARB)         \
    X(PFNGLMULTITEXCOORD1IVARBPROC, glMultiTexCoord1ivARB)       \
    X(PFNGLMULTITEXCOORD1SARBPROC, glMultiTexCoord1sARB)         \
    X(PFNGLMULTITEXCOORD1SVARBPROC, glMultiTexCoord1svARB)       \
    X(PFNGLMULTITEXCOORD2DARBPROC, glMultiTexCoord2dARB)         \
    X(PFNGLMULTITEXCOORD2DVARBPROC, glMultiTexCoord2dvARB)       \
    X(PFNGLMULTITEXCOORD2FARBPROC, glMultiTexCoord2fARB)         \
    X(PFNGLMULTITEXCOORD2FVARBPROC, glMultiTexCoord2fvARB)       \
    X(PFNGLMULTITEXCOORD2IARBPROC, glMultiTexCoord2iARB)         \
    X(PFNGLMULTITEXCOORD2IVARBPROC, glMultiTexCoord2ivARB)       \
    X(PFNGLMULTITEXCOORD2SARBPROC, glMultiTexCoord2sARB)         \
    X(PFNGLMULTITEXCOORD2SVARBPROC, glMultiTexCoord2svARB)       \
    X(PFNGLMULTITEXCOORD3DARBPROC, glMultiTexCoord3dARB)         \
    X(PFNGLMULTITEXCOORD3DVARBPROC, glMultiTexCoord3dvARB)       \
    X(PFNGLMULTITEXCOORD3FARBPROC, glMultiTexCoord3fARB)         \
    X(PFNGLMULTITEXCOORD3FVARBPROC, glMultiTexCoord3fvARB)       \
    X(PFNGLMULTITEXCOORD3IARBPROC, glMultiTexCoord3iARB)         \
    X(PFNGLMULTITEXCOORD3IVARBPROC, glMultiTexCoord3ivARB)       \
    X(PFNGLMULTITEXCOORD3SARBPROC, glMultiTexCoord3sARB)         \
    X(PFNGLMULTITEXCOORD3SVARBPROC, glMultiTexCoord3svARB)       \
    X(PFNGLMULTITEXCOORD4DARBPROC, glMultiTexCoord4dARB)         \
    X(PFNGLMULTITEXCOORD4DVARBPROC, glMultiTexCoord4dvARB)       \
    X(PFNGLMULTITEXCOORD4FARBPROC, glMultiTexCoord4fARB)         \
    X(PFNGLMULTITEXCOORD4FVARBPROC, glMultiTexCoord4fvARB)       \
    X(PFNGLMULTITEXCOORD4IARBPROC, glMultiTexCoord4iARB)         \
    X(PFNGLMULTITEXCOORD4IVARBPROC, glMultiTexCoord4ivARB)       \
    X(PFNGLMULTITEXCOORD4SARBPROC, glMultiTexCoord4sARB)         \
    X(PFNGLMULTITEXCOORD4SVARBPROC, glMultiTexCoord4svARB)

// This group depends on hasTextureCompression, not on hasS3tc. The S3TC extension only adds
// formats, while the functions that take compressed data come from GL_ARB_texture_compression.
// Code that uploads DXT blocks through glCompressedTexImage2DARB therefore needs both flags: with
// hasS3tc alone the pointer is null.
#define VANTO_GL_TEXTURE_COMPRESSION_ENTRY_POINTS(X)                     \
    X(PFNGLCOMPRESSEDTEXIMAGE3DARBPROC, glCompressedTexImage3DARB)       \
    X(PFNGLCOMPRESSEDTEXIMAGE2DARBPROC, glCompressedTexImage2DARB)       \
    X(PFNGLCOMPRESSEDTEXIMAGE1DARBPROC, glCompressedTexImage1DARB)       \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC, glCompressedTexSubImage3DARB) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC, glCompressedTexSubImage2DARB) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC, glCompressedTexSubImage1DARB) \
    X(PFNGLGETCOMPRESSEDTEXIMAGEARBPROC, glGetCompressedTexImageARB)

// One flag, hasVertexBufferObject, decides for the whole group, but each address is looked up by
// itself and stored as the loader returns it, so a single name the loader does not know stays null
// even with the flag set. The names are looked up exactly as spelled, with the ARB suffix. A
// driver that offers buffers only under the core names, such as glBindBuffer, and does not list
// the extension leaves this group null.
#define VANTO_GL_VERTEX_BUFFER_OBJECT_ENTRY_POINTS(X)              \
    X(PFNGLBINDBUFFERARBPROC, glBindBufferARB)                     \
    X(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB)               \
    X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB)                     \
    X(PFNGLISBUFFERARBPROC, glIsBufferARB)                         \
    X(PFNGLBUFFERDATAARBPROC, glBufferDataARB)                     \
    X(PFNGLBUFFERSUBDATAARBPROC, glBufferSubDataARB)               \
    X(PFNGLGETBUFFERSUBDATAARBPROC, glGetBufferSubDataARB)         \
    X(PFNGLMAPBUFFERARBPROC, glMapBufferARB)                       \
    X(PFNGLUNMAPBUFFERARBPROC, glUnmapBufferARB)                   \
    X(PFNGLGETBUFFERPARAMETERIVARBPROC, glGetBufferParameterivARB) \
    X(PFNGLGETBUFFERPOINTERVARBPROC, glGetBufferPointervARB)

// GL_ARB_vertex_program's own functions; it also brings the program functions
// below, which it shares with GL_ARB_fragment_program.
#define VANTO_GL_VERTEX_PROGRAM_ENTRY_POINTS(X)                            \
    X(PFNGLVERTEXATTRIB1DARBPROC, glVertexAttrib1dARB)                     \
    X(PFNGLVERTEXATTRIB1DVARBPROC, glVertexAttrib1dvARB)                   \
    X(PFNGLVERTEXATTRIB1FARBPROC, glVertexAttrib1fARB)                     \
    X(PFNGLVERTEXATTRIB1FVARBPROC, glVertexAttrib1fvARB)                   \
    X(PFNGLVERTEXATTRIB1SARBPROC, glVertexAttrib1sARB)                     \
    X(PFNGLVERTEXATTRIB1SVARBPROC, glVertexAttrib1svARB)                   \
    X(PFNGLVERTEXATTRIB2DARBPROC, glVertexAttrib2dARB)                     \
    X(PFNGLVERTEXATTRIB2DVARBPROC, glVertexAttrib2dvARB)                   \
    X(PFNGLVERTEXATTRIB2FARBPROC, glVertexAttrib2fARB)                     \
    X(PFNGLVERTEXATTRIB2FVARBPROC, glVertexAttrib2fvARB)                   \
    X(PFNGLVERTEXATTRIB2SARBPROC, glVertexAttrib2sARB)                     \
    X(PFNGLVERTEXATTRIB2SVARBPROC, glVertexAttrib2svARB)                   \
    X(PFNGLVERTEXATTRIB3DARBPROC, glVertexAttrib3dARB)                     \
    X(PFNGLVERTEXATTRIB3DVARBPROC, glVertexAttrib3dvARB)                   \
    X(PFNGLVERTEXATTRIB3FARBPROC, glVertexAttrib3fARB)                     \
    X(PFNGLVERTEXATTRIB3FVARBPROC, glVertexAttrib3fvARB)                   \
    X(PFNGLVERTEXATTRIB3SARBPROC, glVertexAttrib3sARB)                     \
    X(PFNGLVERTEXATTRIB3SVARBPROC, glVertexAttrib3svARB)                   \
    X(PFNGLVERTEXATTRIB4NBVARBPROC, glVertexAttrib4NbvARB)                 \
    X(PFNGLVERTEXATTRIB4NIVARBPROC, glVertexAttrib4NivARB)                 \
    X(PFNGLVERTEXATTRIB4NSVARBPROC, glVertexAttrib4NsvARB)                 \
    X(PFNGLVERTEXATTRIB4NUBARBPROC, glVertexAttrib4NubARB)                 \
    X(PFNGLVERTEXATTRIB4NUBVARBPROC, glVertexAttrib4NubvARB)               \
    X(PFNGLVERTEXATTRIB4NUIVARBPROC, glVertexAttrib4NuivARB)               \
    X(PFNGLVERTEXATTRIB4NUSVARBPROC, glVertexAttrib4NusvARB)               \
    X(PFNGLVERTEXATTRIB4BVARBPROC, glVertexAttrib4bvARB)                   \
    X(PFNGLVERTEXATTRIB4DARBPROC, glVertexAttrib4dARB)                     \
    X(PFNGLVERTEXATTRIB4DVARBPROC, glVertexAttrib4dvARB)                   \
    X(PFNGLVERTEXATTRIB4FARBPROC, glVertexAttrib4fARB)                     \
    X(PFNGLVERTEXATTRIB4FVARBPROC, glVertexAttrib4fvARB)                   \
    X(PFNGLVERTEXATTRIB4IVARBPROC, glVertexAttrib4ivARB)                   \
    X(PFNGLVERTEXATTRIB4SARBPROC, glVertexAttrib4sARB)                     \
    X(PFNGLVERTEXATTRIB4SVARBPROC, glVertexAttrib4svARB)                   \
    X(PFNGLVERTEXATTRIB4UBVARBPROC, glVertexAttrib4ubvARB)                 \
    X(PFNGLVERTEXATTRIB4UIVARBPROC, glVertexAttrib4uivARB)                 \
    X(PFNGLVERTEXATTRIB4USVARBPROC, glVertexAttrib4usvARB)                 \
    X(PFNGLVERTEXATTRIBPOINTERARBPROC, glVertexAttribPointerARB)           \
    X(PFNGLENABLEVERTEXATTRIBARRAYARBPROC, glEnableVertexAttribArrayARB)   \
    X(PFNGLDISABLEVERTEXATTRIBARRAYARBPROC, glDisableVertexAttribArrayARB) \
    X(PFNGLGETVERTEXATTRIBDVARBPROC, glGetVertexAttribdvARB)               \
    X(PFNGLGETVERTEXATTRIBFVARBPROC, glGetVertexAttribfvARB)               \
    X(PFNGLGETVERTEXATTRIBIVARBPROC, glGetVertexAttribivARB)               \
    X(PFNGLGETVERTEXATTRIBPOINTERVARBPROC, glGetVertexAttribPointervARB)

// These rows stand in a list of their own because two extensions bring them and each row creates
// one variable; repeating them in a second list would define the variables twice. Detect fetches
// them when either program flag is set. With only GL_ARB_fragment_program present,
// glBindProgramARB is looked up while glVertexAttribPointerARB stays null, so a non-null
// glBindProgramARB does not tell which kind of program can be used: ask the flags for that.
#define VANTO_GL_PROGRAM_ENTRY_POINTS(X)                                       \
    X(PFNGLPROGRAMSTRINGARBPROC, glProgramStringARB)                           \
    X(PFNGLBINDPROGRAMARBPROC, glBindProgramARB)                               \
    X(PFNGLDELETEPROGRAMSARBPROC, glDeleteProgramsARB)                         \
    X(PFNGLGENPROGRAMSARBPROC, glGenProgramsARB)                               \
    X(PFNGLPROGRAMENVPARAMETER4DARBPROC, glProgramEnvParameter4dARB)           \
    X(PFNGLPROGRAMENVPARAMETER4DVARBPROC, glProgramEnvParameter4dvARB)         \
    X(PFNGLPROGRAMENVPARAMETER4FARBPROC, glProgramEnvParameter4fARB)           \
    X(PFNGLPROGRAMENVPARAMETER4FVARBPROC, glProgramEnvParameter4fvARB)         \
    X(PFNGLPROGRAMLOCALPARAMETER4DARBPROC, glProgramLocalParameter4dARB)       \
    X(PFNGLPROGRAMLOCALPARAMETER4DVARBPROC, glProgramLocalParameter4dvARB)     \
    X(PFNGLPROGRAMLOCALPARAMETER4FARBPROC, glProgramLocalParameter4fARB)       \
    X(PFNGLPROGRAMLOCALPARAMETER4FVARBPROC, glProgramLocalParameter4fvARB)     \
    X(PFNGLGETPROGRAMENVPARAMETERDVARBPROC, glGetProgramEnvParameterdvARB)     \
    X(PFNGLGETPROGRAMENVPARAMETERFVARBPROC, glGetProgramEnvParameterfvARB)     \
    X(PFNGLGETPROGRAMLOCALPARAMETERDVARBPROC, glGetProgramLocalParameterdvARB) \
    X(PFNGLGETPROGRAMLOCALPARAMETERFVARBPROC, glGetProgramLocalParameterfvARB) \
    X(PFNGLGETPROGRAMIVARBPROC, glGetProgramivARB)                             \
    X(PFNGLGETPROGRAMSTRINGARBPROC, glGetProgramStringARB)                     \
    X(PFNGLISPROGRAMARBPROC, glIsProgramARB)

// The union serves the declarations and definitions, which are the same whatever the driver
// offers. Fetching goes group by group instead, since each group has its own condition. A new
// group has to be added here and also needs a fetch function and a call in Detect; without those
// its pointers exist but stay null. A name may stand in only one group: a repeated extern
// declaration would pass, but the second definition in gfx/gl_extensions.cpp would not compile.
#define VANTO_GL_ENTRY_POINTS(X)                  \
    VANTO_GL_MULTITEXTURE_ENTRY_POINTS(X)         \
    VANTO_GL_TEXTURE_COMPRESSION_ENTRY_POINTS(X)  \
    VANTO_GL_VERTEX_BUFFER_OBJECT_ENTRY_POINTS(X) \
    VANTO_GL_VERTEX_PROGRAM_ENTRY_POINTS(X)       \
    VANTO_GL_PROGRAM_ENTRY_POINTS(X)

namespace glext {
// Extern keeps this a declaration, so many source files can include the header and still share one
// variable per function. The semicolon belongs to the macro because the lists put no separator
// between rows. The helper is undefined after use, while the list macros stay defined for
// gfx/gl_extensions.cpp to expand again.
#define VANTO_DECLARE_ENTRY_POINT(type, name) extern type name;
// Callers write glext::glGenBuffersARB(...), and a using-directive for the namespace could make
// such a name ambiguous where the system headers declare it too. These are plain variables that
// Detect overwrites, so Detect must not run while another thread calls through them, and a copy of
// a pointer kept from before a later Detect may be out of date.
VANTO_GL_ENTRY_POINTS(VANTO_DECLARE_ENTRY_POINT)
#undef VANTO_DECLARE_ENTRY_POINT
}  // namespace glext
