/*
 * Works out where the player's files and the shipped data are. Where the player's files go hangs
 * on IsPortable: with the settings file in the current folder, settings and player data stay
 * there; without it they go to folders that environment variables name, or to set places under the
 * home folder. Nothing is cached, so the answers follow the current folder and the variables at
 * the moment of the call.
 */
#include "shell/paths.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string ToNativePath(std::string_view storedPath) {
    std::string path(storedPath);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// An empty directory adds no slash, so the name stays relative instead of landing at the root.
std::string JoinPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

namespace {

std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    return error ? std::string() : cwd.generic_string();
}

// The error_code form returns false where the other would throw, as on a folder that may not be
// searched.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The player's folder `xdgVariable` names, else `fallback` under the home
// folder, with "vanto" in it; %APPDATA%\Vanto on Windows.
std::string PlayerFolder([[maybe_unused]] const char* xdgVariable, [[maybe_unused]] const char* fallback) {
#ifdef _WIN32
    const std::string appData = Variable("APPDATA");
    // Slashes are turned first because JoinPath knows only '/' as an ending.
    if (!appData.empty()) return JoinPath(ToNativePath(appData), "Vanto");
    const std::string profile = Variable("USERPROFILE");
    return JoinPath(JoinPath(ToNativePath(profile.empty() ? "." : profile), "AppData/Roaming"), "Vanto");
#else
    // The XDG rule: a variable that is not an absolute path is ignored.
    const std::string xdg = Variable(xdgVariable);
    if (!xdg.empty() && xdg.front() == '/') return JoinPath(xdg, "vanto");
    const std::string home = Variable("HOME");
    // Without HOME the path starts at the current folder, as in ./.config/vanto.
    return JoinPath(JoinPath(home.empty() ? "." : home, fallback), "vanto");
#endif
}

std::string InConfigFolder(std::string_view name) { return JoinPath(ConfigFolder(), name); }

// The player's copy of a list when there is one, else the shipped one.
std::string ListPath(const char* name) {
    if (IsPortable()) return name;
    const std::string own = InConfigFolder(name);
    return Exists(own) ? own : std::string(name);
}

}  // namespace

bool IsPortable() { return Exists(kSettingsFileName); }

std::string ConfigFolder() { return IsPortable() ? CurrentFolder() : PlayerFolder("XDG_CONFIG_HOME", ".config"); }

std::string PlayerDataFolder() {
    return IsPortable() ? CurrentFolder() : PlayerFolder("XDG_DATA_HOME", ".local/share");
}

std::string RecordsFolder() { return JoinPath(PlayerDataFolder(), "Records"); }

std::string ScreenshotFolder() { return IsPortable() ? std::string() : JoinPath(PlayerDataFolder(), "Screenshots"); }

std::string PadMappingsPath() { return InConfigFolder("gamecontrollerdb.txt"); }

std::string SettingsPath() {
    const std::string folder = ConfigFolder();
    return folder.empty() ? std::string(kSettingsFileName) : JoinPath(folder, kSettingsFileName);
}

std::string LevelListPath() { return ListPath(kLevelListName); }

std::string MusicListPath() { return ListPath(kMusicListName); }

std::string DataFolderFor(const std::string& executableFolder) {
    std::error_code error;
    if (std::filesystem::is_directory(JoinPath(executableFolder, "Levels"), error)) return executableFolder;
    // An executable in /usr/bin gives /usr/share/vanto; the ".." is removed from the text without
    // asking the disk.
    const std::string installed =
        std::filesystem::path(JoinPath(executableFolder, "../share/vanto")).lexically_normal().generic_string();
    if (std::filesystem::is_directory(JoinPath(installed, "Levels"), error)) return installed;
    // With no Levels folder in either place the executable's own folder is still returned, so a
    // result is no proof of data.
    return executableFolder;
}

std::string ExecutableFolder() {
#ifdef _WIN32
    std::wstring name(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    // A length equal to the buffer's means the name was cut short, so it counts as failure like 0.
    if (length == 0 || length >= name.size()) return {};
    name.resize(length);
    return std::filesystem::path(name).parent_path().generic_string();
#else
    std::error_code error;
    // The link leads to the running file itself, so starting through a symbolic link still gives
    // the real folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().generic_string();
#endif
}

std::string DisplayPath(const std::string& path) {
    std::string shown = path;
#ifdef _WIN32
    for (char& c : shown) {
        if (c == '/') c = '\\';
    }
#endif
    return shown;
}

std::string FileNameOf(std::string_view storedPath) {
    // Both separators count on every platform: "Levels\a.bmp" gives "a.bmp", and a path ending in
    // one gives empty text.
    const size_t slash = storedPath.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? storedPath : storedPath.substr(slash + 1));
}
