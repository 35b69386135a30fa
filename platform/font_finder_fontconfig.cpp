// Finding the text font where fontconfig knows the system's faces.
#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/font_rasteriser.h"

namespace {
struct TFcPatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using TFcPatternPtr = std::unique_ptr<FcPattern, TFcPatternDeleter>;
}  // namespace

bool FindFontFile(const std::string& pattern, TFontFile& file) {
    if (!FcInit()) return false;
    TFcPatternPtr request(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
    if (!request) return false;
    FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    TFcPatternPtr match(FcFontMatch(nullptr, request.get(), &result));
    if (!match || result != FcResultMatch) return false;

    FcChar8* path = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || path == nullptr) return false;
    int index = 0;
    // One file can hold several faces; a match without an index means the first.
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    // The string belongs to the match, which is freed on return, so it is copied here.
    file.path = reinterpret_cast<const char*>(path);
    file.faceIndex = index;
    return true;
}

