/*
 * Writes the playlists and the settings file into the output directory; a playlist is recorded
 * only after its write has succeeded.
 */
#include "tools/assets/game_files.h"

#include "shell/shipped_settings.h"

#include <cmath>
#include <stdexcept>

#include "shell/settings.h"

void WriteList(TOutputDir& out, const std::string& relative, const std::vector<TPlaylistEntry>& entries) {
    // The playlist writer receives a plain path, so the parent folder has to be there first.
    out.MakeParent(relative);
    if (!WritePlaylist(out.PathOf(relative), entries)) throw std::runtime_error("cannot write " + out.PathOf(relative));
    out.Record(relative);
}

TPlaylistEntry ListEntry(const std::string& relative, const std::string& title, double seconds) {
    TPlaylistEntry entry;
    entry.path = relative;
    entry.title = title;
    entry.seconds = static_cast<int32_t>(std::lround(seconds));
    return entry;
}

void WriteLevelList(TOutputDir& out, const std::vector<std::string>& levelFiles) {
    std::vector<TPlaylistEntry> entries;
    for (const std::string& file : levelFiles) {
        // "Levels/01_first_swing.DME" gets the title "01_first_swing.DME"; a name without a slash
        // is used whole.
        const size_t slash = file.find_last_of("/\\");
        entries.push_back(ListEntry(file, slash == std::string::npos ? file : file.substr(slash + 1), 0.0));
    }
    WriteList(out, "Levels/levels.m3u", entries);
}

void WriteSettings(TOutputDir& out) { out.Write("settings.ini", ShippedSettingsText()); }
