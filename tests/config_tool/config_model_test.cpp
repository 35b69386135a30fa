/*
 * Checks the settings tool's model without opening a window. A test fills a temporary folder with
 * settings.ini and the two playlists, lets the model load it, and looks at the settings, lists and
 * notes that come out. The save tests then compare the text left on disk, so line ends, key order
 * and lines the tool does not own count as much as the values. Load has to come before Save, as it
 * is what tells the model which folder to write to. List editing is tested on the bare playlist
 * editor where no file matters, and through the model where a chosen path has to become an entry.
 */
#include "config_tool/config_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// The file must be written before Load, which reads it once into the model. No playlist is made,
// so both lists start empty. The folder stays the caller's: a later Save on the returned model
// writes where the test then reads.
TConfigModel LoadWithSettings(const TTempDir& dir, const std::string& settingsText) {
    dir.Write("settings.ini", settingsText);
    TConfigModel model;
    model.Load(dir.Path().string());
    return model;
}

// Builds entries as they look for levels: "t1" becomes the path "Levels/t1" with the title "t1".
// The 0 is the number a playlist carries after "#EXTINF:".
std::vector<TPlaylistEntry> Entries(std::initializer_list<const char*> titles) {
    std::vector<TPlaylistEntry> entries;
    for (const char* title : titles) entries.push_back({std::string("Levels/") + title, title, 0});
    return entries;
}

// Reduces a list to its titles, so that an expected order can be written as plain strings.
std::vector<std::string> Titles(const TPlaylistEditor& editor) {
    std::vector<std::string> titles;
    for (const TPlaylistEntry& entry : editor.Entries()) titles.push_back(entry.title);
    return titles;
}

}  // namespace

TEST(ConfigModelOpen, MissingFilesGiveTheToolDefaultsAndEmptyLists) {
    TTempDir dir;
    TConfigModel model;
    model.Load(dir.Path().string());
    const TToolSettings& s = model.settings;
    // Compared by text rather than by index, so the test names the size it means. If nothing were
    // selected, the -1 would turn into a huge size_t and at() would throw, which fails the test
    // instead of reading outside the list.
    EXPECT_EQ(model.Resolutions().at(static_cast<size_t>(s.resolution)), "800x600");
    EXPECT_EQ(s.anisoPosition, 0);
    EXPECT_TRUE(s.colour16);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_FALSE(s.texcomp);
    EXPECT_TRUE(s.showFps);
    EXPECT_TRUE(s.vbo);
    EXPECT_TRUE(s.music);
    EXPECT_TRUE(s.effects);
    EXPECT_EQ(s.musicVolume, 1);
    EXPECT_EQ(s.effectVolume, 1);
    EXPECT_TRUE(model.levels.Entries().empty());
    // -1 is how the editor says that no entry is selected, which is the only answer an empty list
    // can give.
    EXPECT_EQ(model.levels.Selected(), -1);
    EXPECT_TRUE(model.tracks.Entries().empty());
    // Compared as paths: Windows takes either separator.
    EXPECT_EQ(std::filesystem::path(model.SettingsFile()), dir.Path() / "settings.ini");
}

// The expected numbers are positions in a list sorted by width and then height: 2 is 800x600, 3 is
// 1024x768, 5 is 1280x800. A new common size placed before one of them shifts these numbers. A
// missing half takes the tool's default, so height=600 alone means 800x600, while width=320 alone
// means 320x600, which is not listed and gives -1. The second row shows that the case of names and
// spaces round the equals sign do not matter.
TEST(ConfigModelOpen, ResolutionIsSelectedOnlyWhenTheListHoldsIt) {
    struct TCase {
        const char* settings;
        int expected;
    } const cases[] = {
        {"[Video]\r\nwidth=1024\r\nheight=768\r\n", 3},
        {"[video]\r\nWIDTH = 1600\r\nheight=1200\r\n", 11},
        {"[Video]\r\nwidth=1280\r\nheight=800\r\n", 5},
        {"[Video]\r\nwidth=1234\r\nheight=567\r\n", -1},
        {"[Video]\r\nwidth=1280\r\nheight=1\r\n", -1},  // a prefix of "1280x1024" is not that entry
        {"[Video]\r\nwidth=320\r\n", -1},               // 320 x the tool's 600
        {"[Video]\r\nheight=600\r\n", 2},
    };
    // A fresh folder for each row keeps one row's file from reaching the next.
    for (const TCase& c : cases) {
        TTempDir dir;
        EXPECT_EQ(LoadWithSettings(dir, c.settings).settings.resolution, c.expected) << c.settings;
    }
}

// The list offers the common sizes and the display's own, by width then
// height, each once; a display mode no window could have is left out.
TEST(ConfigModelOpen, TheResolutionListAddsTheDisplaysModes) {
    TConfigModel model;
    model.SetDisplayModes({{1920, 1080}, {1024, 600}, {100, 100}, {32768, 1080}, {1024, 600}, {3440, 1440}});
    const std::vector<std::string>& list = model.Resolutions();
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        // stoi stops at the "x", so "1024x600" gives 1024 here and 600 from the part after it. The
        // comparison has to be on numbers: as text, "1024x600" would sort before "320x240".
        return std::make_pair(std::stoi(a), std::stoi(a.substr(a.find('x') + 1))) <
               std::make_pair(std::stoi(b), std::stoi(b.substr(b.find('x') + 1)));
    }));
    for (const char* size : {"1024x600", "3440x1440", "1920x1080", "1366x768", "1680x1050", "320x240"}) {
        EXPECT_EQ(std::count(list.begin(), list.end(), size), 1) << size;
    }
    EXPECT_EQ(std::count(list.begin(), list.end(), "100x100"), 0);
    // Six modes go in and two come out as new. 1920x1080 is a common size already, 1024x600 is
    // given twice but counts once, and 100x100 and 32768x1080 are left out. That leaves 1024x600
    // and 3440x1440.
    EXPECT_EQ(list.size(), TConfigModel::CommonResolutions().size() + 2);
}

// The slider's position is the power of two of the filter value: 2 gives 1, 8 gives 3, 16 gives 4.
// A value that is no such power, or no number, gives 0. Only a depth of 16 selects 16-bit colour,
// and volumes are held to 0 to 100, so 250 becomes 100 and -5 becomes 0. Each row sets one key;
// the other columns hold the defaults, which also shows that the key does not disturb the other
// controls.
TEST(ConfigModelOpen, ValuesMapOntoTheControls) {
    struct TCase {
        const char* key;
        const char* value;
        int aniso;
        bool colour16;
        int musicVolume;
    } const cases[] = {
        {"aniso_filter", "2", 1, true, 1},   {"aniso_filter", "8", 3, true, 1},
        {"aniso_filter", "16", 4, true, 1},  {"aniso_filter", "8.0", 3, true, 1},
        {"aniso_filter", "3", 0, true, 1},   {"aniso_filter", "x", 0, true, 1},
        {"bpp", "16", 0, true, 1},           {"bpp", "24", 0, false, 1},
        {"bpp", "32", 0, false, 1},          {"music_vol", "42", 0, true, 42},
        {"music_vol", "250", 0, true, 100},  {"music_vol", "-5", 0, true, 0},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        // The volume belongs to [Sound] and the other keys in the table to [Video], so the section
        // has to follow from the key.
        const char* section = std::string(c.key) == "music_vol" ? "Sound" : "Video";
        const TConfigModel model =
            LoadWithSettings(dir, std::string("[") + section + "]\r\n" + c.key + "=" + c.value + "\r\n");
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        EXPECT_EQ(model.settings.anisoPosition, c.aniso);
        EXPECT_EQ(model.settings.colour16, c.colour16);
        EXPECT_EQ(model.settings.musicVolume, c.musicVolume);
    }
}

// Apart from effects, each key is given the opposite of its default, so a key that was not read
// would show. effects=2 leaves its box ticked, so a value other than 1 does not switch it off. The
// lines end in a bare line feed, which is read as well as the Windows line end.
TEST(ConfigModelOpen, CheckBoxesTakeTheirKeys) {
    TTempDir dir;
    const TConfigModel model = LoadWithSettings(
        dir, "[Video]\nfullscreen=1\ntexcomp=1\nshow_fps=0\nfps_limit=1\nvsync=0\nvbo=0\n[Sound]\nmusic=0\neffects=2\n");
    EXPECT_TRUE(model.settings.fullscreen);
    EXPECT_TRUE(model.settings.texcomp);
    EXPECT_FALSE(model.settings.showFps);
    EXPECT_TRUE(model.settings.fpsLimit);
    EXPECT_FALSE(model.settings.vsync);
    EXPECT_FALSE(model.settings.vbo);
    EXPECT_FALSE(model.settings.music);
    EXPECT_TRUE(model.settings.effects);
}

// Keys the file already has are changed where they stand, and missing ones are added at the end of
// their own section. That is why height follows fps_limit instead of width, and why the new
// [Video] keys come before the blank line that closes the section. The comment, the foreign keys
// and the other sections must come back unchanged.
TEST(ConfigModelSave, WritesTheFourteenKeysAndKeepsEverythingElse) {
    TTempDir dir;
    TConfigModel model = LoadWithSettings(dir,
                                          "; tuned by hand\r\n"
                                          "[Video]\r\n"
                                          "width=640\r\n"
                                          "s_mipmap=0\r\n"
                                          "fps_limit=1\r\n"
                                          "\r\n"
                                          "[Physics]\r\n"
                                          "gravity=-0.5\r\n"
                                          "[Sound]\r\n"
                                          "random=0\r\n"
                                          "music_vol=70\r\n"
                                          "[Keys]\r\n"
                                          "left=75\r\n");
    // A reference, not a copy: what is set through it is what Save writes.
    TToolSettings& s = model.settings;
    // Position 3 in the list is 1024x768, and it is saved as two keys. In the same way slider
    // position 4 is saved as aniso_filter=16, and colour16 switched off as bpp=32.
    s.resolution = 3;
    s.anisoPosition = 4;
    s.colour16 = false;
    s.fullscreen = true;
    s.texcomp = true;
    s.showFps = false;
    s.fpsLimit = false;
    s.vsync = false;
    s.vbo = false;
    s.music = false;
    s.effects = true;
    s.musicVolume = 55;
    s.effectVolume = 100;
    // Save returns one message for each file it could not write, so an empty result means success.
    EXPECT_TRUE(model.Save().empty());
    EXPECT_EQ(dir.Read("settings.ini"),
              "; tuned by hand\r\n"
              "[Video]\r\n"
              "width=1024\r\n"
              "s_mipmap=0\r\n"
              "fps_limit=0\r\n"
              "height=768\r\n"
              "aniso_filter=16\r\n"
              "bpp=32\r\n"
              "fullscreen=1\r\n"
              "texcomp=1\r\n"
              "show_fps=0\r\n"
              "vsync=0\r\n"
              "vbo=0\r\n"
              "\r\n"
              "[Physics]\r\n"
              "gravity=-0.5\r\n"
              "[Sound]\r\n"
              "random=0\r\n"
              "music_vol=55\r\n"
              "music=0\r\n"
              "effects=1\r\n"
              "effect_vol=100\r\n"
              "[Keys]\r\n"
              "left=75\r\n");
}

TEST(ConfigModelSave, WithoutAFileWritesTheToolDefaults) {
    TTempDir dir;
    TConfigModel model;
    model.Load(dir.Path().string());
    EXPECT_TRUE(model.Save().empty());
    // With no file to follow, the sections and keys come in the tool's own order, with Windows
    // line ends and no blank line between sections. There is no [Online] section, since no board
    // was chosen.
    EXPECT_EQ(dir.Read("settings.ini"),
              "[Video]\r\nwidth=800\r\nheight=600\r\naniso_filter=0\r\nbpp=16\r\nfullscreen=0\r\ntexcomp=0\r\n"
              "show_fps=1\r\nfps_limit=0\r\nvsync=1\r\nvbo=1\r\n[Sound]\r\nmusic=1\r\neffects=1\r\nmusic_vol=1\r\neffect_vol=1\r\n");
    // Both lists are written, their folders made.
    EXPECT_EQ(dir.Read("Levels/levels.m3u"), "#EXTM3U\r\n");
    EXPECT_EQ(dir.Read("Music/playlist.m3u"), "#EXTM3U\r\n");
}

TEST(ConfigModelSave, WithoutAResolutionLeavesWidthAndHeightAlone) {
    TTempDir dir;
    TConfigModel model = LoadWithSettings(dir, "[Video]\nwidth=1234\nheight=567\n");
    // The rest of the test only means something if this size is really not in the list, so it
    // stops here otherwise.
    ASSERT_EQ(model.settings.resolution, -1);
    EXPECT_TRUE(model.Save().empty());
    const std::string saved = dir.Read("settings.ini");
    // rfind with position 0 can only match at the very start, which makes it a test for a prefix.
    // The added key ends in a bare line feed, like the lines already in the file.
    EXPECT_EQ(saved.rfind("[Video]\nwidth=1234\nheight=567\naniso_filter=0\n", 0), 0u) << saved;
    // The first "width=" begins at position 8, right after "[Video]" and its line feed. A search
    // from 10 therefore passes it and would find only a second one added by mistake.
    EXPECT_EQ(saved.find("width=", 10), std::string::npos) << saved;
}

TEST(ConfigModelSave, UnchangedListsAreRewrittenAsTheyWere) {
    TTempDir dir;
    // Holds what a careless rewrite would lose: a number of -1, a title with a comma in it that
    // differs from the file's name, and a backslash in a path.
    const std::string levels =
        "#EXTM3U\r\n#EXTINF:0,Level1.DME\r\nLevels/Level1.DME\r\n#EXTINF:-1,Cave, the deep one\r\nLevels\\Cave.DME\r\n";
    const std::string tracks = "#EXTM3U\r\n#EXTINF:8,theme.ogg\r\n/home/me/Music/theme.ogg\r\n";
    dir.Write("Levels/levels.m3u", levels);
    dir.Write("Music/playlist.m3u", tracks);
    TConfigModel model;
    model.Load(dir.Path().string());
    // Loading a list that has entries selects the first one.
    EXPECT_EQ(model.levels.Selected(), 0);
    EXPECT_TRUE(model.Save().empty());
    EXPECT_EQ(dir.Read("Levels/levels.m3u"), levels);
    EXPECT_EQ(dir.Read("Music/playlist.m3u"), tracks);
}

TEST(ConfigModelSave, ReportsEveryFileItCouldNotWrite) {
    TTempDir dir;
    // A plain file with the folder's name means the folder cannot be made, so writing the level
    // list fails without any change of access rights.
    dir.Write("Levels", "a file where the folder should be");
    TConfigModel model;
    model.Load(dir.Path().string());
    const std::vector<std::string> failed = model.Save();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].rfind(model.LevelListFile() + " (", 0), 0u) << failed[0];  // the file, then why
    // The other files are still written.
    EXPECT_FALSE(dir.Read("settings.ini").empty());
    EXPECT_EQ(dir.Read("Music/playlist.m3u"), "#EXTM3U\r\n");
}

// A move swaps the selected entry with its neighbour, and the selection goes with the entry: with
// the second of three selected, up gives t2, t1, t3 and selection 0. At either end, or with
// nothing selected, both the order and the selection must stay as they are.
TEST(ConfigModelEdit, MovingFollowsTheSelectedEntry) {
    struct TCase {
        std::vector<const char*> before;
        int selected;
        bool up;
        std::vector<std::string> after;
        int selectedAfter;
    } const cases[] = {
        {{"t1", "t2", "t3"}, 1, true, {"t2", "t1", "t3"}, 0},
        {{"t1", "t2", "t3"}, 1, false, {"t1", "t3", "t2"}, 2},
        {{"t1", "t2", "t3"}, 0, true, {"t1", "t2", "t3"}, 0},
        {{"t1", "t2", "t3"}, 2, false, {"t1", "t2", "t3"}, 2},
        {{"t1", "t2", "t3"}, -1, false, {"t1", "t2", "t3"}, -1},
        {{"t1", "t2", "t3"}, -1, true, {"t1", "t2", "t3"}, -1},
        {{"t1"}, 0, false, {"t1"}, 0},
        {{}, -1, true, {}, -1},
    };
    for (const TCase& c : cases) {
        TPlaylistEditor editor;
        std::vector<TPlaylistEntry> entries;
        for (const char* title : c.before) entries.push_back({title, title, 0});
        editor.Assign(entries);
        // Selected after Assign, because an index only has a meaning within the entries it was
        // chosen from.
        editor.Select(c.selected);
        c.up ? editor.MoveSelectedUp() : editor.MoveSelectedDown();
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << (c.up ? " up" : " down"));
        EXPECT_EQ(Titles(editor), c.after);
        EXPECT_EQ(editor.Selected(), c.selectedAfter);
    }
}

TEST(ConfigModelEdit, UpThenDownRestoresTheOrder) {
    TPlaylistEditor editor;
    editor.Assign(Entries({"t1", "t2", "t3"}));
    editor.Select(1);
    editor.MoveSelectedUp();
    editor.MoveSelectedDown();
    // Compares whole entries, so a move that carried only the title along and left the path behind
    // would fail.
    EXPECT_EQ(editor.Entries(), Entries({"t1", "t2", "t3"}));
    EXPECT_EQ(editor.Selected(), 1);
}

// After a deletion the selection goes to the first entry and not to a neighbour: removing the last
// of a, b, c selects a. When the deletion empties the list, the selection becomes -1.
TEST(ConfigModelEdit, DeletingRemovesTheSelectedEntryAndSelectsTheFirst) {
    struct TCase {
        std::vector<const char*> before;
        int selected;
        std::vector<std::string> after;
        int selectedAfter;
    } const cases[] = {
        {{"a", "b", "c"}, 1, {"a", "c"}, 0},
        {{"a", "b", "c"}, 2, {"a", "b"}, 0},
        {{"a"}, 0, {}, -1},
        {{"a", "b"}, -1, {"a", "b"}, -1},  // nothing selected: nothing to delete
        {{}, -1, {}, -1},
    };
    for (const TCase& c : cases) {
        TPlaylistEditor editor;
        std::vector<TPlaylistEntry> entries;
        for (const char* title : c.before) entries.push_back({title, title, 0});
        editor.Assign(entries);
        editor.Select(c.selected);
        editor.DeleteSelected();
        SCOPED_TRACE(testing::Message() << c.before.size() << " entries, selected " << c.selected);
        EXPECT_EQ(Titles(editor), c.after);
        EXPECT_EQ(editor.Selected(), c.selectedAfter);
    }
}

TEST(ConfigModelEdit, AddedFilesAreStoredAsTheGameOpensThem) {
    TTempDir dir;
    TConfigModel model;
    model.Load(dir.Path().string());
    model.levels.Assign(Entries({"a", "b"}));

    // A level keeps only its file name, placed under "Levels/", whatever folder it was chosen
    // from. The test creates none of the chosen files, so adding works on the text of the path
    // alone.
    EXPECT_EQ(model.AddLevel("/elsewhere/my levels/Bonus.DME"), TAddResult::Added);
    EXPECT_EQ(model.levels.Entries().back(), (TPlaylistEntry{"Levels/Bonus.DME", "Bonus.DME", 0}));
    // A new entry goes to the end and becomes the selected one: after a and b that is index 2.
    EXPECT_EQ(model.levels.Selected(), 2);

    // A track, unlike a level, keeps its full path, and its entry carries 8 where a level's
    // carries 0.
    EXPECT_EQ(model.AddTrack("/home/me/Music/night drive.ogg"), TAddResult::Added);
    EXPECT_EQ(model.tracks.Entries().back(),
              (TPlaylistEntry{"/home/me/Music/night drive.ogg", "night drive.ogg", 8}));
    EXPECT_EQ(model.tracks.Selected(), 0);
}

// The limit applies to the path as stored, not as chosen. For a level, the seven characters of
// "Levels/" count and the "/x/" does not, so one more "n" is too many. For a track the leading
// slash counts, so kMaxPath - 1 letters fit and kMaxPath do not. A line break is refused because a
// playlist holds one path to a line, and the entry would fall apart when read back.
TEST(ConfigModelEdit, FilesThePlaylistCannotHoldAreRefused) {
    const std::string longest(TPlaylistEntry::kMaxPath - 7, 'n');  // "Levels/" + name fills the path
    struct TCase {
        bool level;
        std::string chosen;
        TAddResult expected;
    } const cases[] = {
        {true, "/x/" + longest, TAddResult::Added},
        {true, "/x/" + longest + "n", TAddResult::PathTooLong},
        {false, "/" + std::string(TPlaylistEntry::kMaxPath - 1, 't'), TAddResult::Added},
        {false, "/" + std::string(TPlaylistEntry::kMaxPath, 't'), TAddResult::PathTooLong},
        {true, "/x/two\nlines.DME", TAddResult::LineBreak},
        {false, "/x/two\rlines.ogg", TAddResult::LineBreak},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        TConfigModel model;
        model.Load(dir.Path().string());
        model.levels.Assign(Entries({"a"}));
        model.tracks.Assign(Entries({"a"}));
        // Clears both selections, so that the check further down can only pass if the call itself
        // selected something.
        model.levels.Select(-1);
        model.tracks.Select(-1);
        const TAddResult result = c.level ? model.AddLevel(c.chosen) : model.AddTrack(c.chosen);
        const TPlaylistEditor& list = c.level ? model.levels : model.tracks;
        SCOPED_TRACE(testing::Message() << c.chosen.size() << " characters");
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(list.Entries().size(), c.expected == TAddResult::Added ? 2u : 1u);
        // The last entry ends up selected whether the file was taken or refused: index 1 after an
        // addition to the single entry, index 0 after a refusal.
        EXPECT_EQ(list.Selected(), static_cast<int>(list.Entries().size()) - 1);
        for (const TPlaylistEntry& entry : list.Entries()) EXPECT_LE(entry.path.size(), TPlaylistEntry::kMaxPath);
    }
}

TEST(ConfigModelEdit, LongTitlesAreCutBetweenCharacters) {
    TTempDir dir;
    TConfigModel model;
    model.Load(dir.Path().string());
    // 126 ASCII bytes, then two-byte characters: byte 127 would split one.
    const std::string name = std::string(126, 'a') + "\xC3\xA9\xC3\xA9.DME";
    ASSERT_EQ(model.AddLevel("/x/" + name), TAddResult::Added);
    // The first two-byte character would end at byte 128, one past the limit, so it is dropped
    // whole and 126 bytes remain. Only the title is cut; the path has to keep the full name or it
    // would no longer lead to the file.
    EXPECT_EQ(model.levels.Entries().back().title, std::string(126, 'a'));
    EXPECT_EQ(model.levels.Entries().back().path, "Levels/" + name);
}

// What the lists hold beyond what the dialog can show is named on opening,
// and the first save keeps each changed file as it was.
// What a save would not keep is named on opening. A list it rewrites is kept
// first as ".bak"; a settings file it cannot read (UTF-16 here) is not
// written over at all, and the save says so.
TEST(ConfigModelOpen, NamesWhatSavingWillNotKeepAndTheFirstSaveKeepsABackup) {
    TTempDir dir;
    // Longer than a playlist path may be, so this entry is dropped on loading: the file names
    // three levels and the list holds two.
    const std::string longPath(269, 'p');
    const std::string levels = "#EXTM3U\r\n# my order\r\n#EXTINF:0,a\r\nLevels\\a.DME\r\n#EXTINF:0,long\r\n" +
                               longPath + "\r\n#EXTINF:0,last\r\nLevels\\last.DME";
    dir.Write("Levels/levels.m3u", levels);
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first one, after three bytes.
    const std::string utf16("\xFF\xFE[\0V\0", 6);
    dir.Write("settings.ini", utf16);
    TConfigModel model;
    model.Load(dir.Path().string());
    // The last entry has no line end but is kept all the same.
    ASSERT_EQ(model.levels.Entries().size(), 2u);
    EXPECT_EQ(model.levels.Entries()[1].path, "Levels\\last.DME");
    const std::vector<std::string>& notes = model.LoadNotes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_NE(notes[0].find("UTF-16"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("will not write over it"), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("line 2: a comment line"), std::string::npos) << notes[1];
    EXPECT_NE(notes[2].find("line 6: a path longer than 255 characters"), std::string::npos) << notes[2];

    // The refused settings file does not stop the save: the level list is still rewritten and its
    // old text kept as ".bak".
    std::vector<std::string> failed = model.Save();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("settings.ini (it cannot be read whole"), std::string::npos) << failed[0];
    EXPECT_EQ(dir.Read("settings.ini"), utf16);
    EXPECT_FALSE(std::filesystem::exists(dir.File("settings.ini.bak")));
    EXPECT_EQ(dir.Read("Levels/levels.m3u.bak"), levels);
    // A second save leaves the first backup alone; an unchanged file gets none.
    model.settings.musicVolume = 33;
    // By now the level list on disk is the rewritten one. A second backup would replace the
    // player's original text with it, and the dropped comment and path would be gone for good.
    failed = model.Save();
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_EQ(dir.Read("Levels/levels.m3u.bak"), levels);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Music/playlist.m3u.bak")));
}

TEST(ConfigModelOnline, TheBoardsKeysAreReadAndWrittenOnlyWhereTheFileHasThemOrTheyWereChosen) {
    TTempDir dir;
    // A file with the board's keys: read, spaces round them left out, written back.
    TConfigModel model = LoadWithSettings(dir, "[Online]\r\nboard= http://127.0.0.1:8080 \r\nname=Ann\r\nsend_records=1\r\n");
    EXPECT_EQ(model.settings.boardAddress, "http://127.0.0.1:8080");
    EXPECT_EQ(model.settings.playerName, "Ann");
    EXPECT_TRUE(model.settings.sendRecords);
    model.settings.playerName = "Anna";
    ASSERT_TRUE(model.Save().empty());
    const std::string saved = dir.Read("settings.ini");
    // The keys keep their places in the section, and the spaces that stood round the address are
    // not written back.
    EXPECT_NE(saved.find("[Online]\r\nboard=http://127.0.0.1:8080\r\nname=Anna\r\nsend_records=1\r\n"), std::string::npos)
        << saved;

    // A file without them keeps without them, unless the player names a board.
    TTempDir other;
    TConfigModel plain = LoadWithSettings(other, "[Video]\r\nwidth=1024\r\n");
    EXPECT_TRUE(plain.settings.boardAddress.empty());
    EXPECT_FALSE(plain.settings.sendRecords);
    ASSERT_TRUE(plain.Save().empty());
    // This save did add the other missing keys to the file, so the board's keys are the exception:
    // left at their defaults, they are not added.
    EXPECT_EQ(other.Read("settings.ini").find("[Online]"), std::string::npos);
    plain.settings.boardAddress = "https://board.example.org";
    ASSERT_TRUE(plain.Save().empty());
    const std::string named = other.Read("settings.ini");
    EXPECT_NE(named.find("[Online]\r\nboard=https://board.example.org\r\n"), std::string::npos) << named;
    // Naming a board does not bring the other keys along. The name is still empty, so it stays out
    // of the file.
    EXPECT_EQ(named.find("name="), std::string::npos) << named;
}

TEST(ConfigModelOnline, AnAddressThatIsNoBoardsAndANameABoardRefusesAreSaid) {
    struct TCase {
        const char* address;
        const char* name;
        const char* problemStart;  // empty: none
    };
    // An address needs http or https and a host, may have a port, and must not have a path or a
    // space. Leaving both fields empty is allowed, since a board is optional. A name may hold
    // punctuation and inner spaces, but no space at either end and no characters outside ASCII;
    // the digits in the row about length make 25, one over the limit.
    const std::vector<TCase> cases = {
        {"", "", ""},
        {"http://127.0.0.1:8080", "Ann", ""},
        {"https://board.example.org", "x'); DROP TABLE runs;--", ""},
        {"board.example.org", "Ann", "The board's address is written as http://host:port"},
        {"ftp://board.example.org", "", "The board's address is written as http://host:port"},
        {"http://", "", "The board's address is written as http://host:port"},
        {"http://board.example.org/path", "", "The board's address is written as http://host:port"},
        {"http://board example", "", "The board's address is written as http://host:port"},
        {"", " Ann", "Your name on the board: A name does not start or end with a space."},
        {"", "0123456789012345678901234", "Your name on the board: A name has at most 24 characters."},
        {"", "Ann\xc3\xa9", "Your name on the board: A name is made of printable characters"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " / " + c.name);
        // No folder is loaded, as the check looks only at the two fields set here.
        TConfigModel model;
        model.settings.boardAddress = c.address;
        model.settings.playerName = c.name;
        EXPECT_EQ(model.OnlineProblem().rfind(c.problemStart, 0), 0u) << model.OnlineProblem();
        // An empty start matches any text in the line above, so the rows without a problem need
        // this check of their own.
        if (!*c.problemStart) {
            EXPECT_TRUE(model.OnlineProblem().empty());
        }
    }
}
