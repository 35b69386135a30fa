#include "shell/paths.h"

#include <filesystem>
#include <system_error>

std::string ToNativePath(std::string_view storedPath) {
    std::string path(storedPath);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

namespace {
std::string BesideTheSettings(std::string_view name) {
    const std::string folder = std::filesystem::path(SettingsPath()).parent_path().string();
    return folder.empty() ? std::string(name) : JoinPath(folder, name);
}
}  // namespace

std::string RecordsFolder() { return BesideTheSettings("Records"); }

std::string PadMappingsPath() { return BesideTheSettings("gamecontrollerdb.txt"); }

std::string SettingsPath() {
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error) return "settings.ini";
    return JoinPath(cwd.string(), "settings.ini");
}

std::string FileNameOf(std::string_view storedPath) {
    const size_t slash = storedPath.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? storedPath : storedPath.substr(slash + 1));
}
