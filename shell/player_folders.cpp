/*
 * Readies the folders a program works in, in two steps whose order matters. EnterDataFolder moves
 * the process into the data folder; PreparePlayerFolders relies on that, because the portable test
 * and the relative names of the shipped lists are both looked up in the current directory. What
 * fails on the way comes back to the caller as text, and a list or settings file the player
 * already has is left alone.
 */
#include "shell/player_folders.h"

#include <filesystem>
#include <system_error>

#include "shell/atomic_file.h"
#include "shell/paths.h"
#include "shell/shipped_settings.h"

namespace fs = std::filesystem;

namespace {

// Makes `folder`; the reason it cannot be, or empty.
std::string MadeFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // A folder that already exists is no error for create_directories, so later starts pass here
    // too.
    if (!error && fs::is_directory(folder, error)) return {};
    return "The folder " + DisplayPath(folder) + " cannot be made: " +
           (error ? error.message() : std::string("a file of that name is in the way")) + ".";
}

// Adds `sentence` to `problems` on a line of its own.
void Add(std::string& problems, const std::string& sentence) {
    if (sentence.empty()) return;
    problems += (problems.empty() ? "" : "\n") + sentence;
}

// Copies the shipped list `name` into the configuration folder when the
// player has none.
std::string CopiedList(const std::string& configFolder, const char* name) {
    const std::string target = JoinPath(configFolder, name);
    std::error_code error;
    // A list already there is the player's own and must not be overwritten; without a shipped list
    // there is nothing to copy. Neither counts as a problem.
    if (fs::exists(target, error) || !fs::exists(name, error)) return {};
    // The name carries a subfolder: for "Levels/levels.m3u", "Levels" inside the configuration
    // folder has to exist before the copy.
    if (std::string made = MadeFolder(fs::path(target).parent_path().generic_string()); !made.empty()) return made;
    if (fs::copy_file(name, target, error) && !error) {
        // The player's own copy, to edit: never the read-only rights of an
        // installed tree's file.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
        if (!error) return {};
    }
    return "The list " + DisplayPath(target) + " cannot be written: " + error.message() + ".";
}

}  // namespace

bool EnterDataFolder(std::string& problem) {
    const std::string executable = ExecutableFolder();
    if (executable.empty()) {
        problem = "the system does not tell where the program is";
        return false;
    }
    const std::string data = DataFolderFor(executable);
    std::error_code error;
    fs::current_path(data, error);
    if (!error) return true;
    problem = DisplayPath(data) + ": " + error.message();
    return false;
}

std::string PreparePlayerFolders() {
    if (IsPortable()) return {};
    std::string problems;
    const std::string config = ConfigFolder();
    const std::string configMade = MadeFolder(config);
    Add(problems, configMade);
    Add(problems, MadeFolder(PlayerDataFolder()));
    // Without the configuration folder the settings and both lists would fail for the same reason,
    // so its one sentence stands for them all.
    if (!configMade.empty()) return problems;
    std::error_code error;
    const std::string settings = SettingsPath();
    if (!fs::exists(settings, error)) {
        std::string why;
        if (!WriteFileAtomically(settings, ShippedSettingsText(), &why)) {
            Add(problems, "The settings " + DisplayPath(settings) + " cannot be written: " + why + ".");
        }
    }
    Add(problems, CopiedList(config, kLevelListName));
    Add(problems, CopiedList(config, kMusicListName));
    return problems;
}
