// Saves the frame just drawn (before the buffers are swapped) as
// "screenshotYYYYMMDDhhmmss.<ext>" in the current directory.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "gfx/image.h"

// "screenshot%.4d%.2d%.2d%.2d%.2d%.2d.%s" for the local time `when`; a file
// of that name already there (a second picture within the same second) gets
// "_2", "_3", ... before the extension instead of being replaced. Empty for
// a type other than TGA, JPEG or PNG, or when no free name is found.
std::string ScreenshotFileName(std::time_t when, ImageFileType fileType, const std::string& folder = {});

// Reads width x height pixels of the colour buffer and writes them as TGA,
// JPEG (quality 100) or PNG, always into a new file. Returns the name of the
// file written, or an empty string when nothing was written (another type, a
// zero size, no memory, a file that cannot be created), with the reason in
// `problem`. The file goes into `folder`, made when missing (empty: the
// current directory). Needs a current GL context.
std::string TakeScreenshot(int32_t width, int32_t height, ImageFileType fileType, std::string* problem = nullptr,
                           const std::string& folder = {});
