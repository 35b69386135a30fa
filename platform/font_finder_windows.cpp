// Finding the text font on Windows, which has no fontconfig: the face's file
// in the system's Fonts folder or, where the system lacks it (Wine has no
// Arial), the free face the game ships in its own Fonts folder: Liberation
// Sans, drawn to Arial's metrics, the face Debian offers for Arial too.
#include <windows.h>
#include <shlobj.h>

#include <filesystem>

#include "platform/font_rasteriser.h"

namespace {
struct TKnownFace {
    const char* family;
    bool bold;
    const char* systemFile;
    const char* shippedFile;
};
constexpr TKnownFace kKnownFaces[] = {
    {"Arial", true, "arialbd.ttf", "Fonts\\LiberationSans-Bold.ttf"},
    {"Arial", false, "arial.ttf", "Fonts\\LiberationSans-Regular.ttf"},
};

std::string SystemFontsFolder() {
    char folder[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK) return folder;
    if (GetWindowsDirectoryA(folder, MAX_PATH) > 0) return std::string(folder) + "\\Fonts";
    return {};
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}
}  // namespace

// `pattern` is fontconfig's "Family[:bold]".
bool FindFontFile(const std::string& pattern, TFontFile& file) {
    const std::string family = pattern.substr(0, pattern.find(':'));
    const bool bold = pattern.find(":bold") != std::string::npos;
    for (const TKnownFace& face : kKnownFaces) {
        if (family != face.family || bold != face.bold) continue;
        const std::string fonts = SystemFontsFolder();
        for (const std::string& candidate : {fonts.empty() ? std::string() : fonts + "\\" + face.systemFile,
                                              std::string(face.shippedFile)}) {
            if (candidate.empty() || !IsFile(candidate)) continue;
            file.path = candidate;
            file.faceIndex = 0;
            return true;
        }
    }
    return false;
}
