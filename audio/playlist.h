// Extended M3U lists: the level order, the music tracks and the effect
// lists. Written with CR LF line ends; read with CR LF or LF alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TPlaylistEntry {
    static constexpr size_t kMaxPath = 255;
    static constexpr size_t kMaxTitle = 127;

    std::string path;   // the path line, at most kMaxPath characters
    std::string title;  // text after the first comma of the information line
    int32_t seconds = 0;

    bool operator==(const TPlaylistEntry& other) const {
        return path == other.path && title == other.title && seconds == other.seconds;
    }
};

// Reads the lines of an M3U file after its "#EXTM3U" header and hands each
// complete line (without its end) to `onLine`. A last line without a line
// end is ignored. False when the file cannot be opened or the first line is
// not the header.
bool ReadM3uLines(const std::string& path, const std::function<void(std::string_view line)>& onLine);

// True for an "#EXTINF:" information line.
bool IsM3uInfoLine(std::string_view line);

class TPlaylist {
public:
    // Appends the file's entries; existing entries stay. An entry is a path
    // line right after its information line; other lines are skipped, as are
    // entries whose path is longer than kMaxPath. Titles are cut to kMaxTitle.
    bool Read(const std::string& path);

    // The entry at `current`, or null when the list is empty.
    const TPlaylistEntry* Current() const;
    // Moves to the next entry, wrapping from the last to the first.
    void Advance();
    void Clear();

    size_t Count() const { return entries.size(); }

    std::vector<TPlaylistEntry> entries;
    uint32_t current = 0;
};

// Writes "#EXTM3U", then "#EXTINF:<seconds>,<title>" and the path for each
// entry, every line ended by CR LF, through a temporary file renamed over
// `path`. False when the file could not be written.
bool WritePlaylist(const std::string& path, const std::vector<TPlaylistEntry>& entries);
