// The lists and the settings file of the game directory.
#pragma once

#include <string>
#include <vector>

#include "audio/playlist.h"
#include "tools/assets/output_dir.h"

// Writes a list through the playlist writer; throws std::runtime_error when
// it cannot be written.
void WriteList(TOutputDir& out, const std::string& relative, const std::vector<TPlaylistEntry>& entries);

// The entry of a file of the game directory: its path as the game opens it
// (relative to the game directory, '/' separated), the title and the length.
TPlaylistEntry ListEntry(const std::string& relative, const std::string& title, double seconds);

// "Levels/levels.m3u": the campaign in playing order; `levelFiles` are paths
// relative to the game directory, for example "Levels/01_first_swing.DME".
void WriteLevelList(TOutputDir& out, const std::vector<std::string>& levelFiles);

// A value the shipped "settings.ini" sets differently from the game's
// built-in default.
struct TShippedSetting {
    const char* section;
    const char* key;
    const char* value;
};

// The shipped values: the two volumes, which the game would read as 1 of 100
// (all but silent) when missing, and the physics and camera tuned for people
// (the built-in defaults run about five times too fast for a person at the
// game's 320 physics steps a second; content/README.md gives the measured
// figures, tools/tuning measures them).
const std::vector<TShippedSetting>& ShippedSettings();

// The text the shipped file gives `key` of `section`: its shipped value, else
// the game's default.
std::string ShippedSettingText(const std::string& section, const std::string& key);

// "settings.ini": every key, with the shipped values above and the game's
// defaults elsewhere.
std::string DefaultSettingsText();
void WriteSettings(TOutputDir& out);
