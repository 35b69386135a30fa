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

// "settings.ini": every key, with the shipped values (shell/shipped_settings.h).
void WriteSettings(TOutputDir& out);
