// Stored paths (playlists, level names) may use either separator; the game
// and the tool open them through this one mapping.
#pragma once

#include <string>
#include <string_view>

// A path as stored in a file, turned into one this system opens.
std::string ToNativePath(std::string_view storedPath);

// Where the game's files are. The game's own data (levels, textures, sounds,
// music, the lists as shipped) is found beside the program: the programs
// make that folder their current directory when they start
// (player_folders.h). The player's files then follow one rule, the same for
// the game and the settings tool:
// - portable: a "settings.ini" stands in the data folder (the source tree's
//   build/game/, the unzipped Windows folder): every file is kept there;
// - installed: otherwise the settings, the pad mappings and the lists the
//   player edits are kept in the player's configuration folder
//   ($XDG_CONFIG_HOME/vanto, else ~/.config/vanto; %APPDATA%\Vanto on
//   Windows), the records and the screenshots in the player's data folder
//   ($XDG_DATA_HOME/vanto, else ~/.local/share/vanto; %APPDATA%\Vanto).

// The file that makes a data folder portable.
inline constexpr char kSettingsFileName[] = "settings.ini";

// True when the current directory holds a settings.ini.
bool IsPortable();
// The folders of the player's files (the current directory when portable).
std::string ConfigFolder();
std::string PlayerDataFolder();

// The settings file: settings.ini in the configuration folder.
std::string SettingsPath();
// The folder the levels' records are kept in: "Records" in the player's data folder.
std::string RecordsFolder();
// Where screenshots are written: the current directory when portable,
// "Screenshots" in the player's data folder when installed.
std::string ScreenshotFolder();
// The player's own game pad mappings, in SDL's format: "gamecontrollerdb.txt"
// beside the settings file.
std::string PadMappingsPath();
// The level list and the music list the game plays: the player's copy in
// the configuration folder when there is one, else the shipped one
// ("Levels/levels.m3u", "Music/playlist.m3u" in the data folder).
inline constexpr char kLevelListName[] = "Levels/levels.m3u";
inline constexpr char kMusicListName[] = "Music/playlist.m3u";
std::string LevelListPath();
std::string MusicListPath();

// The data folder of a program in `executableFolder`: that folder when it
// holds "Levels" (the build's game/, the Windows folder), else
// "../share/vanto" from it when that does (an installed tree in bin/ or
// games/), else that folder.
std::string DataFolderFor(const std::string& executableFolder);
// The folder of the running program's file; empty when the system cannot tell.
std::string ExecutableFolder();
// `path` written with this system's separators, as the player's file
// manager shows it.
std::string DisplayPath(const std::string& path);

// `directory` joined with `name` using this system's separator.
std::string JoinPath(std::string_view directory, std::string_view name);

// The last part of a stored path (after its last '/' or '\\').
std::string FileNameOf(std::string_view storedPath);
