// GL entry points through SDL, for the extension record's Detect. SDL hands
// out an address for any name, so only present extensions are asked for.
#pragma once

#include "gfx/gl_extensions.h"

class TSdlGLProcLoader final : public IGLProcLoader {
public:
    void* GetProcAddress(const char* name) const override;
    // There is no WGL here.
    const char* WglExtensionsString() const override { return nullptr; }
};
