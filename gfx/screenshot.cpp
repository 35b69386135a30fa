/*
 * Saves the current OpenGL picture under a name built from the local time. TakeScreenshot makes
 * the folder, asks ScreenshotFileName for an unused name, reads the pixels back, passes them to a
 * TImage and runs the writer for the file type. Both functions return an empty string on failure,
 * and TakeScreenshot also stores a reason if the caller passed `problem`. It needs the OpenGL
 * context to be current on the calling thread.
 */
#include "gfx/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gfx/gl_api.h"
#include "shell/paths.h"

namespace {
// Far more than a player can take in one second.
constexpr int kMaxPicturesPerSecond = 1000;

// Null marks a type that cannot be saved; ScreenshotFileName turns it into an empty name.
const char* ScreenshotExtension(ImageFileType fileType) {
    switch (fileType) {
        case ImageFileType::Tga: return "tga";
        case ImageFileType::Jpeg: return "jpg";
        case ImageFileType::Png: return "png";
        default: return nullptr;
    }
}

// Anything of that name counts, a dangling symbolic link included: a picture
// is only ever written as a new file.
bool FileExists(const std::string& name) {
    // The error_code overload reports failure without throwing. A lookup that fails for another
    // reason than a missing file does not yield not_found, so the name counts as taken.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(name, error);
    return status.type() != std::filesystem::file_type::not_found;
}

std::tm LocalTime(std::time_t when) {
    // The two platform functions take their arguments in opposite order. Both fill `local` instead
    // of the shared buffer behind std::localtime.
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    return local;
}
}  // namespace

std::string ScreenshotFileName(std::time_t when, ImageFileType fileType, const std::string& folder) {
    const char* extension = ScreenshotExtension(fileType);
    if (extension == nullptr) return {};
    const std::tm local = LocalTime(when);
    // Roomy enough for any field values: 10 letters, six ints of at most 11 characters and the
    // terminator make 77.
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "screenshot%.4d%.2d%.2d%.2d%.2d%.2d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    const auto inFolder = [&](const std::string& name) { return folder.empty() ? name : JoinPath(folder, name); };
    std::string name = inFolder(std::string(stamp) + "." + extension);
    // The first picture has no number, later ones run from _2 to _1000, which makes 1000 names per
    // second before the search gives up.
    for (int number = 2; FileExists(name); ++number) {
        if (number > kMaxPicturesPerSecond) return {};
        name = inFolder(std::string(stamp) + "_" + std::to_string(number) + "." + extension);
    }
    return name;
}

std::string TakeScreenshot(int32_t width, int32_t height, ImageFileType fileType, std::string* problem,
                           const std::string& folder) {
    const auto fail = [&](std::string why) {
        if (problem) *problem = std::move(why);
        return std::string();
    };
    // The sign tests come first, so the casts only see positive values.
    if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kMaxImageSide ||
        static_cast<uint32_t>(height) > kMaxImageSide) {
        return fail("the window has no picture to save");
    }
    if (!folder.empty()) {
        std::error_code error;
        // A folder that already exists is not an error here.
        std::filesystem::create_directories(folder, error);
        if (error) return fail("the folder " + DisplayPath(folder) + " cannot be made (" + error.message() + ")");
    }
    const std::string fileName = ScreenshotFileName(std::time(nullptr), fileType, folder);
    if (fileName.empty()) return fail("no free file name for this second");

    std::vector<uint8_t> buffer;
    if (!TryResize(buffer, static_cast<size_t>(width) * height * 3)) return fail("not enough memory");
    // Rows of width * 3 bytes with no padding, whatever the width.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    // With an alignment of 4, a row 5 pixels wide would take 16 bytes instead of 15 and the read
    // would run past the buffer. The old value is restored for other code that reads pixels.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, buffer.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);

    TImage image;
    if (image.SetPixels(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, buffer.data()) !=
        TImageResult::Ok) {
        return fail("not enough memory");
    }
    // Assigning an empty vector gives the memory back before encoding starts; clear() would keep
    // the capacity.
    buffer = std::vector<uint8_t>();
    TImageWriteResult written = TImageWriteResult::Unsupported;
    // Cleared so that an old error is not reported as the cause of this failure.
    errno = 0;
    switch (fileType) {
        case ImageFileType::Tga: written = image.SaveTga(fileName); break;
        case ImageFileType::Jpeg:
            // SaveJpeg takes its quality from the image, so it has to be set beforehand.
            image.SetQuality(100);
            written = image.SaveJpeg(fileName);
            break;
        case ImageFileType::Png:
            // glReadPixels delivers the bottom row first; PNG starts at the top.
            image.FlipRows();
            written = image.SavePng(fileName);
            break;
        default: break;
    }
    if (written != TImageWriteResult::Ok) {
        // The system's own reason, as the failed open or write left it.
        const int cause = errno;
        return fail("cannot write " + DisplayPath(fileName) + " (" +
                    (cause != 0 ? std::string(std::strerror(cause)) : std::string("the picture could not be written")) +
                    ")");
    }
    return fileName;
}
