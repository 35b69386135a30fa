// "settings.ini": the profile reader with every key the game reads, the
// game's typed readers, and the settings tool's model, which reads the file
// and writes its twelve keys back. The tool must keep every other value as
// the player wrote it, and what it writes must read back as written; a file
// the reader refuses it must leave as it is.
#include <cstdint>
#include <string>
#include <vector>

#include "config_tool/config_model.h"
#include "fuzz/fuzz_workspace.h"
#include "shell/profile_file.h"
#include "shell/settings.h"

namespace {

// The keys the tool writes, all in "Video" and "Sound".
bool ToolWrites(const TSettingKey& k) {
    static const std::vector<std::string> written = {"width",      "height",  "aniso_filter", "bpp",
                                                     "fullscreen", "texcomp", "show_fps",     "fps_limit",
                                                     "vsync",      "vbo",     "music",        "effects",
                                                     "music_vol",  "effect_vol"};
    for (const std::string& name : written) {
        if (name == k.key) return true;
    }
    return false;
}

std::vector<std::string> ReadEveryKey(const TProfileDocument& document) {
    std::vector<std::string> values;
    for (const TSettingKey& k : AllSettingKeys()) {
        std::string value = document.Get(k.section, k.key, k.gameDefault);
        FUZZ_CHECK(value.size() <= TProfileDocument::kMaxValueLength);
        ParseIntLikeAtoi(value);
        ParseDoubleLikeAtof(value);
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TTempDir workspace;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = workspace.Write("settings.ini", text);

    TProfileDocument document;
    document.Parse(text);
    FUZZ_CHECK(document.Text() == text);
    // What the game reads: a file it refuses (UTF-16 text) gives every
    // default, and the tool then leaves the file as it is.
    TProfileDocument asRead;
    const bool readable = asRead.Load(path);
    const std::vector<std::string> before = ReadEveryKey(asRead);

    // The game's readers, each at its own moment.
    ReadVideoSettings(path);
    ReadHudSettings(path);
    ReadSoundSettings(path);
    ReadPhysicsSettings(path);
    ReadCameraSettings(path);
    ReadKeySettings(path);

    // The tool opens the file and saves it unchanged.
    TConfigModel model;
    model.Load(workspace.Path().string());
    FUZZ_CHECK(model.settings.musicVolume >= 0 && model.settings.musicVolume <= TConfigModel::kMaxVolume);
    FUZZ_CHECK(model.settings.effectVolume >= 0 && model.settings.effectVolume <= TConfigModel::kMaxVolume);
    const std::vector<std::string> failed = model.Save();
    if (!readable) {
        // Never written over: what it holds would be lost.
        FUZZ_CHECK(failed.size() == 1);
        FUZZ_CHECK(TTempDir::ReadFile(path) == text);
        return 0;
    }
    FUZZ_CHECK(failed.empty());

    TProfileDocument saved;
    FUZZ_CHECK(saved.Load(path));
    const std::vector<std::string> after = ReadEveryKey(saved);
    const std::vector<TSettingKey>& keys = AllSettingKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!ToolWrites(keys[i])) FUZZ_CHECK(after[i] == before[i]);
    }
    // Opening the saved file shows the same choices.
    TConfigModel reopened;
    reopened.Load(workspace.Path().string());
    FUZZ_CHECK(reopened.settings.resolution == model.settings.resolution);
    FUZZ_CHECK(reopened.settings.anisoPosition == model.settings.anisoPosition);
    FUZZ_CHECK(reopened.settings.colour16 == model.settings.colour16);
    FUZZ_CHECK(reopened.settings.musicVolume == model.settings.musicVolume);
    FUZZ_CHECK(reopened.settings.effectVolume == model.settings.effectVolume);
    FUZZ_CHECK(reopened.settings.showFps == model.settings.showFps);
    return 0;
}
