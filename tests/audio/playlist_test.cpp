/*
 * Checks how M3U text becomes playlist entries and how entries become text again. Most tests write
 * exact bytes into a temporary folder, read them with TPlaylist::Read and compare entries, the
 * result and, where asked for, the report of skipped lines. Reading adds to the list, while
 * Current and Advance walk it in a circle. The last two tests cover WritePlaylist, whose output
 * must read back unchanged, and ReadM3uLines, which hands over lines without pairing them.
 */
#include "audio/playlist.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {
// Each call uses a new list and a new folder, so cases cannot affect one another. The entries come
// back even when the read failed, which lets callers check that a refused file added nothing.
std::vector<TPlaylistEntry> ReadText(const std::string& bytes, bool* ok = nullptr) {
    TTempDir dir;
    TPlaylist list;
    const bool read = list.Read(dir.Write("list.m3u", bytes));
    if (ok) *ok = read;
    return list.entries;
}
}  // namespace

TEST(Playlist, ReadsEntriesInFileOrder) {
    bool ok = false;
    // The backslash in the path is expected back unchanged: the reader does not turn paths into
    // native ones.
    const auto entries = ReadText(
        "#EXTM3U\r\n#EXTINF:8,theme.mp3\r\nMusic\\theme.mp3\r\n#EXTINF:-1,a, b\r\nb.ogg\r\n", &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (TPlaylistEntry{"Music\\theme.mp3", "theme.mp3", 8}));
    EXPECT_EQ(entries[1], (TPlaylistEntry{"b.ogg", "a, b", -1}));  // only the first comma separates
}

TEST(Playlist, LineRules) {
    struct TCase {
        const char* name;
        std::string bytes;
        bool ok;
        std::vector<TPlaylistEntry> entries;
    };
    // One character over the limit of 255, so the path is dropped together with its information
    // line. The title below is treated differently: 200 characters are cut to 127 and the entry
    // stays.
    const std::string longPath(256, 'p');
    const std::string longTitle(200, 't');
    // The result and the entries are checked apart, since a file can be read well and still give
    // none: an empty file is a valid empty list, while a wrong first line is a failure. The UTF-16
    // case passes its length of 6, because the text holds zero bytes at which a plain literal
    // would end.
    const TCase cases[] = {
        {"last line without its end is read", "#EXTM3U\r\n#EXTINF:1,a\r\na\r\n#EXTINF:2,b\r\nb", true,
         {{"a", "a", 1}, {"b", "b", 2}}},
        {"header with more words", "#EXTM3U extended list\r\n#EXTINF:1,a\r\na\r\n", true, {{"a", "a", 1}}},
        {"six header characters", "#EXTM3\r\n", false, {}},
        {"blank before the header", " #EXTM3U\r\n", false, {}},
        {"empty first line", "\r\n#EXTM3U\r\n", false, {}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,a\r\na\r\n", true, {{"a", "a", 1}}},
        {"UTF-16", std::string("\xFF\xFE#\0E\0", 6), false, {}},
        {"CR line ends", "#EXTM3U\r#EXTINF:3,c\rc.ogg\r", true, {{"c.ogg", "c", 3}}},
        {"letters instead of seconds", "#EXTM3U\r\n#EXTINF:abc,t\r\nx\r\n", true, {{"x", "t", 0}}},
        {"empty file", "", true, {}},
        {"header only, no line end", "#EXTM3U", true, {}},
        {"LF line ends", "#EXTM3U\n#EXTINF:3,c\nc.ogg\n", true, {{"c.ogg", "c", 3}}},
        {"path without an information line is skipped",
         "#EXTM3U\r\nstray\r\n#EXTINF:1,a\r\na\r\nsecond\r\n", true, {{"a", "a", 1}}},
        {"comments and blank lines between", "#EXTM3U\r\n#EXTINF:1,a\r\n\r\n#EXTVLCOPT:x\r\na\r\n", true,
         {{"a", "a", 1}}},
        {"no comma: seconds and an empty title", "#EXTM3U\r\n#EXTINF:12\r\nx\r\n", true, {{"x", "", 12}}},
        {"too long path is skipped", "#EXTM3U\r\n#EXTINF:1,a\r\n" + longPath + "\r\n#EXTINF:2,b\r\nb\r\n", true,
         {{"b", "b", 2}}},
        {"long title is cut", "#EXTM3U\r\n#EXTINF:1," + longTitle + "\r\nx\r\n", true,
         {{"x", std::string(127, 't'), 1}}},
    };
    for (const TCase& c : cases) {
        // Starts as the opposite of the expected value, so a result that was never stored cannot
        // pass.
        bool ok = !c.ok;
        const auto entries = ReadText(c.bytes, &ok);
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(entries, c.entries) << c.name;
    }
}

// What the reader leaves out is reported, so that a tool rewriting the list
// can say what it will not keep.
TEST(Playlist, TheReportNamesEveryLineLeftOutAndWhy) {
    TTempDir dir;
    const std::string longPath(269, 'p');
    const std::string path = dir.Write("l.m3u", "#EXTM3U\r\n# my favourites\r\n#EXTINF:1,a\r\n" + longPath +
                                                    "\r\nstray.ogg\r\n\r\n#EXTINF:2,b\r\nb\r\n#EXTINF:3,c\r\n");
    TPlaylist list;
    TPlaylistReport report;
    ASSERT_TRUE(list.Read(path, &report));
    EXPECT_EQ(list.entries, (std::vector<TPlaylistEntry>{{"b", "b", 2}}));
    std::vector<std::pair<size_t, std::string>> lines;
    for (const TPlaylistReport::TLine& line : report.skipped) lines.emplace_back(line.number, line.reason);
    EXPECT_EQ(lines, (std::vector<std::pair<size_t, std::string>>{
                         {2, "a comment line"},
                         {4, "a path longer than 255 characters"},
                         {5, "a path line without its #EXTINF line before it"},
                         {9, "an #EXTINF line without a path line after it"}}));
    EXPECT_TRUE(report.problem.empty());
}

TEST(Playlist, FilesThatAreNoListSayWhy) {
    TTempDir dir;
    struct TCase {
        std::string path;
        const char* problem;
    };
    std::vector<TCase> cases = {
        {dir.File("missing.m3u"), "no such file"},
        {dir.Write("wide.m3u", std::string("\xFE\xFF\0#", 4)), "UTF-16"},
        {dir.Write("plain.m3u", "a.ogg\r\n"), "first line is not"},
    };
    const std::vector<std::string> special = NotRegularFiles(dir, "pipe.m3u");
    // An empty list here would silently drop the "not a regular file" cases from the loop.
    ASSERT_FALSE(special.empty());
    for (const std::string& path : special) cases.push_back({path, "not a regular file"});
    for (const TCase& c : cases) {
        TPlaylist list;
        TPlaylistReport report;
        EXPECT_FALSE(list.Read(c.path, &report)) << c.path;
        // Only part of the message is looked for, so its wording around that part may change.
        EXPECT_NE(report.problem.find(c.problem), std::string::npos) << c.path << ": " << report.problem;
    }
}

TEST(Playlist, ReadAppendsAndMissingFileFails) {
    TTempDir dir;
    const std::string path = dir.Write("l.m3u", "#EXTM3U\r\n#EXTINF:0,a\r\na\r\n");
    TPlaylist list;
    EXPECT_TRUE(list.Read(path));
    // The same file read twice gives two equal entries: nothing is cleared first and duplicates
    // are kept. The failed read afterwards leaves both in place.
    EXPECT_TRUE(list.Read(path));
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_FALSE(list.Read(dir.File("missing.m3u")));
    EXPECT_EQ(list.Count(), 2u);
}

TEST(Playlist, CurrentAndAdvanceWrap) {
    TPlaylist list;
    EXPECT_EQ(list.Current(), nullptr);
    // With no entries there is nothing to wrap around, so the index has to stay 0.
    list.Advance();
    EXPECT_EQ(list.current, 0u);
    list.entries = {{"a", "", 0}, {"b", "", 0}, {"c", "", 0}};
    EXPECT_EQ(list.Current()->path, "a");
    // With three entries the index goes 0, 1, 2 and then back to 0.
    list.Advance();
    list.Advance();
    EXPECT_EQ(list.Current()->path, "c");
    list.Advance();
    EXPECT_EQ(list.Current()->path, "a");
    list.Clear();
    EXPECT_EQ(list.Current(), nullptr);
}

TEST(Playlist, WriterProducesTheExactFormat) {
    TTempDir dir;
    const std::string path = dir.File("levels.m3u");
    const std::vector<TPlaylistEntry> entries = {{"Levels\\Level1.DME", "Level1.DME", 0}};
    ASSERT_TRUE(WritePlaylist(path, entries));
    // Compared byte for byte, so the CR LF ends, the header and the end of the last line are all
    // fixed by this test.
    EXPECT_EQ(dir.Read("levels.m3u"), "#EXTM3U\r\n#EXTINF:0,Level1.DME\r\nLevels\\Level1.DME\r\n");
    TPlaylist list;
    ASSERT_TRUE(list.Read(path));
    EXPECT_EQ(list.entries, entries);
}

TEST(Playlist, EffectLinesSeeEveryNonInfoLine) {
    TTempDir dir;
    // "release.wav" has no information line of its own. TPlaylist::Read would skip it, but effects
    // are numbered by line, so it must come through here.
    const std::string path = dir.Write("effects.m3u", "#EXTM3U\r\n#EXTINF:1,x\r\nhit.wav\r\nrelease.wav\r\n");
    std::vector<std::string> effects;
    ASSERT_TRUE(ReadM3uLines(path, [&](std::string_view line) {
        if (!IsM3uInfoLine(line)) effects.emplace_back(line);
    }));
    EXPECT_EQ(effects, (std::vector<std::string>{"hit.wav", "release.wav"}));
}
