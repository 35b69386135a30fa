// Playlists (levels, music, effects): the line reader and TPlaylist::Read.
// Whatever the reader takes from a file, the writer must store so that the
// reader gets the same entries back (the settings tool rewrites the lists).
#include <cstdint>
#include <string_view>

#include "audio/playlist.h"
#include "fuzz/fuzz_workspace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TTempDir workspace;
    const std::string path = WriteInput(workspace, "input.m3u", data, size);

    size_t lines = 0;
    const bool headerRead = ReadM3uLines(path, [&](std::string_view line) {
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos);
        ++lines;
    });
    FUZZ_CHECK(headerRead || lines == 0);

    TPlaylist list;
    FUZZ_CHECK(list.Read(path) == headerRead);
    for (const TPlaylistEntry& entry : list.entries) {
        FUZZ_CHECK(!entry.path.empty() && entry.path.size() <= TPlaylistEntry::kMaxPath);
        FUZZ_CHECK(entry.title.size() <= TPlaylistEntry::kMaxTitle);
    }
    list.current = static_cast<uint32_t>(size);
    for (size_t i = 0; i <= list.Count(); ++i) {
        FUZZ_CHECK(list.Current() == nullptr || list.Current() == &list.entries[list.current]);
        list.Advance();
    }

    const std::string copy = (workspace.Path() / "copy.m3u").string();
    FUZZ_CHECK(WritePlaylist(copy, list.entries));
    TPlaylist again;
    FUZZ_CHECK(again.Read(copy));
    FUZZ_CHECK(again.entries == list.entries);
    return 0;
}
