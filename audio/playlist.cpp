#include "audio/playlist.h"

#include <cstdio>
#include <memory>

#include "shell/atomic_file.h"

namespace {

// Lines longer than this are never valid entries; only the start is kept,
// so a huge line cannot take memory without bound.
constexpr size_t kLineKeep = 4096;

int32_t ParseSecondsLikeAtol(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX) value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

bool IsM3uInfoLine(std::string_view line) { return line.substr(0, 8) == "#EXTINF:"; }

bool ReadM3uLines(const std::string& path, const std::function<void(std::string_view line)>& onLine) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return false;

    std::string line;
    bool header = true;
    int c;
    while ((c = std::fgetc(file.get())) != EOF) {
        if (c != '\r' && c != '\n') {
            if (line.size() < kLineKeep) line.push_back(static_cast<char>(c));
            continue;
        }
        if (c == '\r') {
            const int next = std::fgetc(file.get());
            if (next != '\n' && next != EOF) std::ungetc(next, file.get());
        }
        if (header) {
            if (line.substr(0, 7) != "#EXTM3U") return false;
            header = false;
        } else {
            onLine(line);
        }
        line.clear();
    }
    return true;
}

bool TPlaylist::Read(const std::string& path) {
    bool pending = false;
    TPlaylistEntry entry;
    return ReadM3uLines(path, [&](std::string_view line) {
        if (IsM3uInfoLine(line)) {
            const std::string_view info = line.substr(8);
            const size_t comma = info.find(',');
            entry = TPlaylistEntry{};
            entry.seconds = ParseSecondsLikeAtol(info.substr(0, comma));
            if (comma != std::string_view::npos) {
                entry.title = std::string(info.substr(comma + 1, TPlaylistEntry::kMaxTitle));
            }
            pending = true;
            return;
        }
        // Blank lines and other comment lines are not paths.
        if (line.empty() || line.front() == '#') return;
        if (!pending) return;
        pending = false;
        if (line.size() > TPlaylistEntry::kMaxPath) return;
        entry.path = std::string(line);
        entries.push_back(std::move(entry));
    });
}

const TPlaylistEntry* TPlaylist::Current() const {
    if (entries.empty() || current >= entries.size()) return nullptr;
    return &entries[current];
}

void TPlaylist::Advance() {
    if (entries.empty() || current + 1 >= entries.size()) {
        current = 0;
    } else {
        current += 1;
    }
}

void TPlaylist::Clear() { entries.clear(); }

bool WritePlaylist(const std::string& path, const std::vector<TPlaylistEntry>& entries) {
    std::string text = "#EXTM3U\r\n";
    for (const TPlaylistEntry& entry : entries) {
        text += "#EXTINF:" + std::to_string(entry.seconds) + "," + entry.title + "\r\n";
        text += entry.path + "\r\n";
    }
    return WriteFileAtomically(path, text);
}
