// Stored paths (playlists, level names) may use either separator; the game
// and the tool open them through this one mapping.
#pragma once

#include <string>
#include <string_view>

// A path as stored in a file, turned into one this system opens.
std::string ToNativePath(std::string_view storedPath);

// The settings file: the current directory joined with "settings.ini".
std::string SettingsPath();
// The folder the levels' records are kept in: "Records" beside the settings file.
std::string RecordsFolder();
// The player's own game pad mappings, in SDL's format: "gamecontrollerdb.txt"
// beside the settings file.
std::string PadMappingsPath();

// `directory` joined with `name` using this system's separator.
std::string JoinPath(std::string_view directory, std::string_view name);

// The last part of a stored path (after its last '/' or '\\').
std::string FileNameOf(std::string_view storedPath);
