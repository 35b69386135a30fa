// libjpeg's own error handler ends the process. This one jumps back to the
// setjmp in the function that drives the library, so a bad file becomes a
// result code. That function must hold no object with a destructor.
#pragma once

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <csetjmp>

struct TJpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Installs the handler on `errors` and returns the manager for the library's
// `err` field. Warnings stay silent, except that coded data ending before the
// image is complete (at the file's end or at a marker) counts as an error.
jpeg_error_mgr* InstallJpegErrorManager(TJpegErrorManager& errors);
