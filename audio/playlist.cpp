/*
 * Turns list files into playlist entries and entries back into list text. The numbered
 * ReadM3uLines loads the whole file and calls back for each line after the first, in file order;
 * the views it hands out point into its own buffer and die when it returns. TPlaylist::Read gives
 * it a callback that holds one information line as pending until a path line completes the entry.
 * Writing builds the full text first and passes it on in one piece.
 */
#include "audio/playlist.h"


#include "shell/atomic_file.h"
#include "shell/input_file.h"

namespace {

// Lines longer than this are never valid entries; only the start is kept.
constexpr size_t kLineKeep = 4096;

// Skips leading whitespace, takes one sign, then digits up to the first other character. " 12x"
// gives 12, text without digits gives 0, and numbers out of range are clamped to the int32_t
// limits.
int32_t ParseSecondsLikeAtol(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Pinned one past INT32_MAX, the value cannot overflow int64_t however many digits follow,
        // and a negated 2147483648 still reaches INT32_MIN exactly.
        if (value > INT32_MAX) value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string Shown(std::string_view line) {
    constexpr size_t kShown = 80;
    return line.size() <= kShown ? std::string(line) : std::string(line.substr(0, kShown)) + "...";
}

}  // namespace

bool IsM3uInfoLine(std::string_view line) { return line.substr(0, 8) == "#EXTINF:"; }

bool ReadM3uLines(const std::string& path, const std::function<void(size_t, std::string_view)>& onLine,
                  std::string* problem) {
    std::string content;
    std::string why;
    const auto fail = [&](std::string reason) {
        if (problem) *problem = std::move(reason);
        return false;
    };
    if (!ReadInputFile(path, TFileKind::kList, content, &why)) return fail(why);
    std::string_view text = content;
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        return fail("it is UTF-16 text; a list must be saved as UTF-8 or ANSI text");
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            // CR LF must go as one end; taken singly it would add a blank line and shift the later
            // line numbers.
            const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            text.remove_prefix(end + (crlf ? 2 : 1));
        }
        if (line.size() > kLineKeep) line = line.substr(0, kLineKeep);
        ++number;
        if (number == 1) {
            if (line.substr(0, 7) != "#EXTM3U") return fail("its first line is not \"#EXTM3U\"");
            continue;
        }
        onLine(number, line);
    }
    return true;
}

bool ReadM3uLines(const std::string& path, const std::function<void(std::string_view line)>& onLine,
                  std::string* problem) {
    // The lambda takes two parameters, which selects the numbered overload; with one it would call
    // this function again.
    return ReadM3uLines(path, [&](size_t, std::string_view line) { onLine(line); }, problem);
}

bool TPlaylist::Read(const std::string& path, TPlaylistReport* report) {
    const auto skip = [&](size_t number, std::string_view line, const char* reason) {
        if (report) report->skipped.push_back({number, Shown(line), reason});
    };
    bool pending = false;
    size_t pendingLine = 0;
    std::string pendingText;
    TPlaylistEntry entry;
    std::string problem;
    const bool read = ReadM3uLines(
        path,
        [&](size_t number, std::string_view line) {
            if (IsM3uInfoLine(line)) {
                if (pending) skip(pendingLine, pendingText, "an #EXTINF line without a path line after it");
                const std::string_view info = line.substr(8);
                const size_t comma = info.find(',');
                entry = TPlaylistEntry{};
                // Without a comma, everything is parsed as the seconds and the title stays empty;
                // "12,A,B" gives 12 and "A,B".
                entry.seconds = ParseSecondsLikeAtol(info.substr(0, comma));
                if (comma != std::string_view::npos) {
                    const std::string_view title = info.substr(comma + 1);
                    entry.title = std::string(title.substr(0, TPlaylistEntry::kMaxTitle));
                    if (title.size() > TPlaylistEntry::kMaxTitle) {
                        skip(number, line, "a title longer than 127 characters, cut to them");
                    }
                }
                pending = true;
                pendingLine = number;
                // A copy, since the line's buffer is gone when the check after ReadM3uLines
                // reports it. skip shortens it a second time without changing it: 83 characters
                // are cut to the same 80 plus dots.
                pendingText = Shown(line);
                return;
            }
            // Blank lines are not paths; other comment lines are kept by nobody.
            if (line.empty()) return;
            // pending stays set, so a comment between an information line and its path does not
            // part them.
            if (line.front() == '#') {
                skip(number, line, "a comment line");
                return;
            }
            if (!pending) {
                skip(number, line, "a path line without its #EXTINF line before it");
                return;
            }
            // Cleared before the length check, so a refused path uses up its information line and
            // the next path cannot take it.
            pending = false;
            if (line.size() > TPlaylistEntry::kMaxPath) {
                skip(number, line, "a path longer than 255 characters");
                return;
            }
            entry.path = std::string(line);
            entries.push_back(std::move(entry));
        },
        &problem);
    if (pending) skip(pendingLine, pendingText, "an #EXTINF line without a path line after it");
    if (!read && report) report->problem = problem;
    return read;
}

const TPlaylistEntry* TPlaylist::Current() const {
    if (entries.empty() || current >= entries.size()) return nullptr;
    return &entries[current];
}

void TPlaylist::Advance() {
    // An index already past the end also returns to 0; with three entries the order is 0, 1, 2, 0.
    if (entries.empty() || current + 1 >= entries.size()) {
        current = 0;
    } else {
        current += 1;
    }
}

void TPlaylist::Clear() { entries.clear(); }

std::string PlaylistText(const std::vector<TPlaylistEntry>& entries) {
    std::string text = "#EXTM3U\r\n";
    for (const TPlaylistEntry& entry : entries) {
        text += "#EXTINF:" + std::to_string(entry.seconds) + "," + entry.title + "\r\n";
        text += entry.path + "\r\n";
    }
    return text;
}

bool WritePlaylist(const std::string& path, const std::vector<TPlaylistEntry>& entries, std::string* problem) {
    return WriteFileAtomically(path, PlaylistText(entries), problem);
}
