// Extended M3U lists: the level order, the music tracks and the effect
// lists. Written with CR LF line ends; read with CR LF, LF or CR alone, with
// or without a UTF-8 byte-order mark and a final line end.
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
// line (without its end) to `onLine` with its line number (the header is
// line 1). False when the file cannot be opened (it is not a regular file,
// or larger than a list may be), is UTF-16 text, or its first line is not
// the header; `problem` then says which, as the end of a sentence.
bool ReadM3uLines(const std::string& path, const std::function<void(std::string_view line)>& onLine,
                  std::string* problem = nullptr);
bool ReadM3uLines(const std::string& path,
                  const std::function<void(size_t lineNumber, std::string_view line)>& onLine,
                  std::string* problem = nullptr);

// True for an "#EXTINF:" information line.
bool IsM3uInfoLine(std::string_view line);

// What reading a list left out or changed, for whoever must tell the user.
struct TPlaylistReport {
    struct TLine {
        size_t number = 0;  // 1 is the header
        std::string text;   // at most its first 80 characters
        std::string reason;
    };
    std::string problem;        // why the file could not be read at all
    std::vector<TLine> skipped;  // lines that are in no entry, or only in part
};

class TPlaylist {
public:
    // Appends the file's entries; existing entries stay. An entry is a path
    // line right after its information line; other lines are skipped, as are
    // entries whose path is longer than kMaxPath. Titles are cut to kMaxTitle.
    // Blank lines are skipped silently; every other line left out, and every
    // title cut, goes into `report` when given.
    bool Read(const std::string& path, TPlaylistReport* report = nullptr);

    // The entry at `current`, or null when the list is empty.
    const TPlaylistEntry* Current() const;
    // Moves to the next entry, wrapping from the last to the first.
    void Advance();
    void Clear();

    size_t Count() const { return entries.size(); }

    std::vector<TPlaylistEntry> entries;
    uint32_t current = 0;
};

// "#EXTM3U", then "#EXTINF:<seconds>,<title>" and the path for each entry,
// every line ended by CR LF.
std::string PlaylistText(const std::vector<TPlaylistEntry>& entries);
// Writes PlaylistText through a temporary file renamed over `path` (see
// WriteFileAtomically). False when the file could not be written, with the
// reason in `problem` when given.
bool WritePlaylist(const std::string& path, const std::vector<TPlaylistEntry>& entries,
                   std::string* problem = nullptr);
