// Drives the real dialog from its resources: controls are clicked and
// notified as Windows does when a user works them.
#include "config_tool/win32_config_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <commctrl.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config_tool/config_resources.h"
#include "tests/config_tool/config_files.h"
#include "tests/support/temp_dir.h"

namespace {

// Answers file choices from a script instead of opening a file dialog.
class TScriptedFileChooser final : public IWin32FileChooser {
public:
    // Notes what the dialog asked for before it answers, so a cancelled choice is recorded too.
    // With no answer left it returns an empty string, which the dialog takes as the user
    // cancelling.
    std::string ChooseFile(HWND, const char* title, const char* filter) override {
        titles.push_back(title);
        // The filter's parts, up to the empty one that ends the list.
        std::vector<std::string> parts;
        // The filter is a run of strings, each ended by a zero byte, with an empty string at the
        // end. Each step skips the part just stored and its zero: "Levels (*.DME)" is 14
        // characters, so the next part starts 15 further on.
        for (const char* part = filter; *part != '\0'; part += parts.back().size() + 1) parts.push_back(part);
        filters.push_back(parts);
        if (answers.empty()) return {};
        const std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Taken from the front, one for each call, so a test queues its answers before the click that
    // needs them. The two lists below grow by one entry a call and share the same index.
    std::deque<std::string> answers;
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> filters;
};

using config_files::kThreeLevels;
// The titles differ from the file names, so a test can tell which of the two the dialog shows.
const char kThreeTracks[] =
    "#EXTM3U\r\n#EXTINF:8,t1\r\nC:\\music\\t1.ogg\r\n#EXTINF:8,t2\r\nC:\\music\\t2.ogg\r\n#EXTINF:8,t3\r\n"
    "C:\\music\\t3.mp3\r\n";

// Holds one dialog with everything it works on. Playlists have to be written to dir_ before Open,
// since that is when the model reads them. The helpers either act as a user would, by sending the
// messages Windows sends, or read back what a control shows. All of it runs on the test's own
// thread, so a sent message has been handled by the time the helper returns.
class Win32ConfigDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The slider and up-down classes must be registered before a dialog that uses them is
        // created, or its creation fails. Once for the whole suite is enough, as the registration
        // belongs to the process.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&controls);
    }

    void Open(const std::string& settings) {
        // An empty text writes no file at all, so the model starts from the tool's defaults.
        if (!settings.empty()) dir_.Write("settings.ini", settings);
        model_.Load(dir_.Path().string());
        dialog_ = std::make_unique<TWin32ConfigDialog>(model_, chooser_, messages_);
        window_ = dialog_->Open();
        ASSERT_NE(window_, nullptr) << "the dialog resource did not load";
        Pump();
    }

    // Delivers what is posted, as the tool's message loop would.
    static void Pump() {
        MSG message;
        // PeekMessage returns at once when the queue is empty, which ends the loop; GetMessage
        // would wait there and hang the test. The null window takes in messages for every window
        // of the thread.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    // The handle is kept after the dialog closes, so asking Windows is what tells whether the
    // window still exists.
    bool IsOpen() const { return IsWindow(window_) != FALSE; }

    void Click(int id) {
        // The button itself tells the dialog that it was clicked, so no separate notification is
        // needed here, unlike in Choose and Slide.
        SendDlgItemMessageA(window_, id, BM_CLICK, 0, 0);
        Pump();
    }
    bool Checked(int id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }

    // A user's choice in the list `id`: the selection moves and the list
    // tells its dialog.
    void Choose(int id, int index) {
        const UINT message = id == IDC_RESOLUTION ? CB_SETCURSEL : LB_SETCURSEL;
        const WORD code = id == IDC_RESOLUTION ? CBN_SELCHANGE : LBN_SELCHANGE;
        SendDlgItemMessageA(window_, id, message, static_cast<WPARAM>(index), 0);
        // Moving a selection by message does not notify the parent as a user's choice does.
        // Without this line the dialog would show the new choice but never hear of it.
        SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(window_, id)));
    }
    // Gives -1 when nothing is selected, for the combo box and the list boxes alike.
    int Selected(int id) const {
        const UINT message = id == IDC_RESOLUTION ? CB_GETCURSEL : LB_GETCURSEL;
        return static_cast<int>(SendDlgItemMessageA(window_, id, message, 0, 0));
    }
    std::vector<std::string> Items(int id) const {
        std::vector<std::string> items;
        const int count = static_cast<int>(SendDlgItemMessageA(window_, id, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // The length leaves out the closing zero that LB_GETTEXT also writes. That zero lands
            // on the string's own terminator, so the size needs no extra character.
            std::string text(static_cast<size_t>(SendDlgItemMessageA(window_, id, LB_GETTEXTLEN, i, 0)), '\0');
            SendDlgItemMessageA(window_, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            items.push_back(text);
        }
        return items;
    }

    // A slider dragged to `position`: it moves and tells its dialog.
    void Slide(int id, int position) {
        const HWND slider = GetDlgItem(window_, id);
        SendMessageA(slider, TBM_SETPOS, TRUE, position);
        // Setting the position by message is silent too, so the scroll message a drag would cause
        // is sent by hand. It names the slider in its last argument, since sliders have no command
        // id there.
        SendMessageA(window_, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
    }
    int Position(int id) const { return static_cast<int>(SendDlgItemMessageA(window_, id, TBM_GETPOS, 0, 0)); }

    // An arrow of the up-down control `id` pressed: -1 above, +1 below.
    void Arrow(int id, int delta) {
        // Windows sends this notice before an up-down control changes its value, with the
        // direction in iDelta. Sending it directly stands in for pressing the arrow.
        NMUPDOWN change{};
        change.hdr.hwndFrom = GetDlgItem(window_, id);
        change.hdr.idFrom = static_cast<UINT_PTR>(id);
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = delta;
        SendMessageA(window_, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&change));
    }

    // The order matters: members are destroyed from the last to the first, so the dialog goes
    // before the model, the chooser and the message box it was given.
    TTempDir dir_;
    TConfigModel model_;
    TScriptedFileChooser chooser_;
    TRecordingMessageBox messages_;
    std::unique_ptr<TWin32ConfigDialog> dialog_;
    HWND window_ = nullptr;
};

TEST_F(Win32ConfigDialogTest, OpensWithTheToolDefaultsWithoutASettingsFile) {
    Open("");
    char caption[64] = {};
    GetWindowTextA(window_, caption, sizeof(caption));
    EXPECT_STREQ(caption, "V.A.N.T.O Config");
    EXPECT_NE(SendMessageA(window_, WM_GETICON, ICON_BIG, 0), 0);
    // The low word is the id of the default button, so this checks that Enter means saving.
    EXPECT_EQ(LOWORD(SendMessageA(window_, DM_GETDEFID, 0, 0)), IDOK);
    EXPECT_EQ(Selected(IDC_RESOLUTION), 2) << "800x600";
    EXPECT_TRUE(Checked(IDC_COLOUR_16));
    EXPECT_FALSE(Checked(IDC_COLOUR_32));
    for (int id : {IDC_FULLSCREEN, IDC_TEXCOMP, IDC_FPS_LIMIT}) EXPECT_FALSE(Checked(id)) << id;
    for (int id : {IDC_SHOW_FPS, IDC_VSYNC, IDC_VBO, IDC_MUSIC, IDC_EFFECTS}) EXPECT_TRUE(Checked(id)) << id;
    EXPECT_EQ(Position(IDC_MUSIC_VOLUME), 1);
    EXPECT_EQ(Position(IDC_EFFECT_VOLUME), 1);
    EXPECT_EQ(Position(IDC_ANISO_FILTER), 0);
    EXPECT_TRUE(Items(IDC_LEVEL_LIST).empty());
    // With no files there is nothing a save would lose, so opening must not bring up a message.
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(Win32ConfigDialogTest, OpensShowingTheFiles) {
    dir_.Write("Levels/levels.m3u", kThreeLevels);
    dir_.Write("Music/playlist.m3u", kThreeTracks);
    Open("[Video]\r\nwidth=1024\r\nheight=768\r\naniso_filter=8\r\nbpp=24\r\nvsync=0\r\n"
         "[Sound]\r\nmusic_vol=70\r\neffect_vol=100\r\n");
    EXPECT_EQ(Selected(IDC_RESOLUTION), 3) << "1024x768";
    // aniso_filter=8 is two to the power of 3, hence the third step of the slider.
    EXPECT_EQ(Position(IDC_ANISO_FILTER), 3);
    EXPECT_TRUE(Checked(IDC_COLOUR_32)) << "any depth but 16 is 32";
    EXPECT_FALSE(Checked(IDC_VSYNC));
    EXPECT_EQ(Position(IDC_MUSIC_VOLUME), 70);
    EXPECT_EQ(Position(IDC_EFFECT_VOLUME), 100);
    EXPECT_EQ(Items(IDC_LEVEL_LIST), (std::vector<std::string>{"one.DME", "two.DME", "three.DME"}));
    EXPECT_EQ(Items(IDC_TRACK_LIST), (std::vector<std::string>{"t1", "t2", "t3"}));
    EXPECT_EQ(Selected(IDC_LEVEL_LIST), 0);
    EXPECT_EQ(Selected(IDC_TRACK_LIST), 0);
}

TEST_F(Win32ConfigDialogTest, SaveAndExitChangesOnlyWhatWasEdited) {
    // Every key the tool edits is already in this text, so the save has nothing to add, and one
    // changed box may change only one line.
    const std::string settings = config_files::kEveryKeyChanged;
    dir_.Write("Levels/levels.m3u", kThreeLevels);
    dir_.Write("Music/playlist.m3u", kThreeTracks);
    Open(settings);
    Click(IDC_FULLSCREEN);
    Click(IDOK);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(dialog_->Result(), IDOK);
    std::string expected = settings;
    // "fullscreen=1" is 12 characters long. The click turns the ticked box off, so the 1 becomes
    // 0.
    expected.replace(expected.find("fullscreen=1"), 12, "fullscreen=0");
    EXPECT_EQ(dir_.Read("settings.ini"), expected);
    EXPECT_EQ(dir_.Read("Levels/levels.m3u"), kThreeLevels);
    EXPECT_EQ(dir_.Read("Music/playlist.m3u"), kThreeTracks);
}

TEST_F(Win32ConfigDialogTest, EveryControlChangesWhatIsSaved) {
    Open("");
    const std::vector<std::string>& sizes = model_.Resolutions();
    // Looked up by its text in the model's list, whose order the combo box shares, so the index
    // need not be known here.
    Choose(IDC_RESOLUTION, static_cast<int>(std::find(sizes.begin(), sizes.end(), "1600x1200") - sizes.begin()));
    Click(IDC_COLOUR_32);
    // Each click turns a default round: fullscreen and the frame limit go on; the frame counter,
    // vsync and effects go off. Boxes left alone keep their defaults, which is why texcomp=0,
    // vbo=1 and music=1 are expected below.
    for (int id : {IDC_FULLSCREEN, IDC_SHOW_FPS, IDC_FPS_LIMIT, IDC_VSYNC, IDC_EFFECTS}) Click(id);
    Slide(IDC_ANISO_FILTER, 4);
    Slide(IDC_MUSIC_VOLUME, 80);
    Click(IDOK);
    EXPECT_EQ(dir_.Read("settings.ini"),
              "[Video]\r\nwidth=1600\r\nheight=1200\r\naniso_filter=16\r\nbpp=32\r\nfullscreen=1\r\ntexcomp=0\r\n"
              "show_fps=0\r\nfps_limit=1\r\nvsync=0\r\nvbo=1\r\n[Sound]\r\nmusic=1\r\neffects=0\r\nmusic_vol=80\r\n"
              "effect_vol=1\r\n");
}

TEST_F(Win32ConfigDialogTest, ExitAndEscapeDiscardEveryChange) {
    // Each way out gets its own folder, model and dialog, since leaving destroys the window and
    // the first round must not affect the second.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Exit");
        TTempDir dir;
        dir.Write("settings.ini", "[Video]\r\nfullscreen=0\r\n");
        dir.Write("Levels/levels.m3u", kThreeLevels);
        TConfigModel model;
        model.Load(dir.Path().string());
        TWin32ConfigDialog dialog(model, chooser_, messages_);
        const HWND window = dialog.Open();
        ASSERT_NE(window, nullptr);
        SendDlgItemMessageA(window, IDC_FULLSCREEN, BM_CLICK, 0, 0);
        // Deletes the selected level, so there is a changed list to discard as well as a changed
        // setting.
        SendDlgItemMessageA(window, IDC_DELETE_LEVEL, BM_CLICK, 0, 0);
        if (escape) {
            // What the dialog manager makes of the Escape key.
            SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        } else {
            SendDlgItemMessageA(window, IDCANCEL, BM_CLICK, 0, 0);
        }
        EXPECT_EQ(dialog.Result(), IDCANCEL);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(dir.Read("settings.ini"), "[Video]\r\nfullscreen=0\r\n");
        EXPECT_EQ(dir.Read("Levels/levels.m3u"), kThreeLevels);
        // A save makes this folder for the track list, so its absence shows that nothing was
        // written at all.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Music"));
    }
}

TEST_F(Win32ConfigDialogTest, ALevelChosenElsewhereIsStoredInTheLevelsFolder) {
    dir_.Write("Levels/levels.m3u", kThreeLevels);
    Open("");
    // The file lies outside the Levels folder and is not created; only its name ends up in the
    // list.
    chooser_.answers.push_back((dir_.Path() / "my maps" / "Bonus.DME").string());
    Click(IDC_ADD_LEVEL);
    EXPECT_EQ(chooser_.titles, std::vector<std::string>{"Level file choosing"});
    EXPECT_EQ(chooser_.filters.at(0), (std::vector<std::string>{"Levels (*.DME)", "*.DME"}));
    EXPECT_EQ(Items(IDC_LEVEL_LIST), (std::vector<std::string>{"one.DME", "two.DME", "three.DME", "Bonus.DME"}));
    EXPECT_EQ(Selected(IDC_LEVEL_LIST), 3);
    Click(IDOK);
    // The three old entries come back exactly as they were, and the new one follows them.
    EXPECT_EQ(dir_.Read("Levels/levels.m3u"),
              std::string(kThreeLevels) + "#EXTINF:0,Bonus.DME\r\nLevels/Bonus.DME\r\n");
}

TEST_F(Win32ConfigDialogTest, ATrackKeepsItsFullPath) {
    Open("");
    // Backslashes and drive letter must come through untouched; only the title is cut down to the
    // file's name.
    chooser_.answers.push_back("D:\\Music\\theme.mp3");
    Click(IDC_ADD_TRACK);
    EXPECT_EQ(chooser_.titles, std::vector<std::string>{"Track file choosing"});
    // Two kinds of file, each given as a label followed by its pattern.
    EXPECT_EQ(chooser_.filters.at(0), (std::vector<std::string>{"mp3 (*.MP3)", "*.MP3", "ogg (*.OGG)", "*.OGG"}));
    Click(IDOK);
    EXPECT_EQ(dir_.Read("Music/playlist.m3u"), "#EXTM3U\r\n#EXTINF:8,theme.mp3\r\nD:\\Music\\theme.mp3\r\n");
}

TEST_F(Win32ConfigDialogTest, CancellingTheChoiceSelectsTheLastEntry) {
    dir_.Write("Levels/levels.m3u", kThreeLevels);
    Open("");
    // The chooser has no answer queued, so this click is a cancelled choice. The list stays at
    // three entries, but the selection moves from the first to the last.
    Click(IDC_ADD_LEVEL);
    EXPECT_EQ(Items(IDC_LEVEL_LIST).size(), 3u);
    EXPECT_EQ(Selected(IDC_LEVEL_LIST), 2);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(Win32ConfigDialogTest, AFileWhosePathIsTooLongIsRefusedWithAMessage) {
    Open("");
    // The run of x alone fills the longest path allowed, and the folder and the ending take it
    // over the limit.
    chooser_.answers.push_back("C:\\music\\" + std::string(TPlaylistEntry::kMaxPath, 'x') + ".ogg");
    Click(IDC_ADD_TRACK);
    EXPECT_TRUE(Items(IDC_TRACK_LIST).empty());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("longer than 255 characters"), std::string::npos);
    EXPECT_EQ(messages_.shown[0].caption, "V.A.N.T.O Config");
}

TEST_F(Win32ConfigDialogTest, ArrowsMoveTheSelectedTrackAndDeleteSelectsTheFirst) {
    dir_.Write("Music/playlist.m3u", kThreeTracks);
    Open("");
    // Selects t2. The first press up makes it t2, t1, t3 with selection 0, the second changes
    // nothing, and the press down brings back the old order with selection 1.
    Choose(IDC_TRACK_LIST, 1);
    Arrow(IDC_MOVE_TRACK, -1);
    EXPECT_EQ(Items(IDC_TRACK_LIST), (std::vector<std::string>{"t2", "t1", "t3"}));
    EXPECT_EQ(Selected(IDC_TRACK_LIST), 0);
    Arrow(IDC_MOVE_TRACK, -1);  // at the top already
    EXPECT_EQ(Items(IDC_TRACK_LIST), (std::vector<std::string>{"t2", "t1", "t3"}));
    Arrow(IDC_MOVE_TRACK, +1);
    EXPECT_EQ(Items(IDC_TRACK_LIST), (std::vector<std::string>{"t1", "t2", "t3"}));
    EXPECT_EQ(Selected(IDC_TRACK_LIST), 1);

    // t2 is selected again after the moves, so it is the one removed, and the selection goes to
    // the first entry.
    Click(IDC_DELETE_TRACK);
    EXPECT_EQ(Items(IDC_TRACK_LIST), (std::vector<std::string>{"t1", "t3"}));
    EXPECT_EQ(Selected(IDC_TRACK_LIST), 0);
    Click(IDOK);
    EXPECT_EQ(dir_.Read("Music/playlist.m3u"),
              "#EXTM3U\r\n#EXTINF:8,t1\r\nC:\\music\\t1.ogg\r\n#EXTINF:8,t3\r\nC:\\music\\t3.mp3\r\n");
}

TEST_F(Win32ConfigDialogTest, ControlsShowsTheBindingsTheSettingsHold) {
    Open(config_files::kBindingsChanged);
    Click(IDC_CONTROLS);
    ASSERT_EQ(messages_.shown.size(), 1u);
    const std::string& text = messages_.shown[0].text;
    // Each line is looked for on its own, so other text and the order of the lines are left free.
    // The settings change only some bindings: left=44 shows as Z and ghost=none as "-", while the
    // rest show what the game uses by itself.
    for (const char* line : config_files::kBindingsShown) EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_TRUE(IsOpen());
}

TEST_F(Win32ConfigDialogTest, AFailedSaveSaysSoAndKeepsTheDialogOpen) {
    // A file in the folder's place keeps the track list from being written.
    dir_.Write("Music", "a file where the folder should be");
    Open("");
    Click(IDOK);
    EXPECT_TRUE(IsOpen());
    // The result stays 0 until the dialog ends, so a failed save must leave it there; the user can
    // then try again or exit.
    EXPECT_EQ(dialog_->Result(), 0);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("playlist.m3u"), std::string::npos) << messages_.shown[0].text;
}

TEST_F(Win32ConfigDialogTest, SaysWhatSavingWillNotKeepOnceItShows) {
    // The fourth line is neither an entry nor the title of one, so a rewritten list would lose it.
    dir_.Write("Music/playlist.m3u", "#EXTM3U\r\n#EXTINF:8,a\r\na.ogg\r\n#EXTVLCOPT:start-time=3\r\n");
    Open("");
    // The message has come up by the end of Open, before any button is clicked, so the user can
    // still leave without saving.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("line 4: a comment line"), std::string::npos) << messages_.shown[0].text;
    EXPECT_NE(messages_.shown[0].text.find(".bak"), std::string::npos);
}

// The about box runs modally; a timer reads it and closes it from inside its
// own message loop.
struct TAboutSeen {
    std::string caption;
    std::string text;
};
// Global because a timer's callback is handed no pointer of the caller's own. The test clears it
// before each use.
TAboutSeen aboutSeen;

void CALLBACK CloseAboutBox(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND about = FindWindowA(nullptr, "About V.A.N.T.O Config");
    // The timer can fire before the box is on screen. Returning without stopping it means the next
    // tick simply looks again.
    if (about == nullptr) return;
    KillTimer(nullptr, timer);
    char text[128] = {};
    GetWindowTextA(about, text, sizeof(text));
    aboutSeen.caption = text;
    // The text is the about box's only static text with words in it.
    for (HWND child = GetWindow(about, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char line[128] = {};
        GetWindowTextA(child, line, sizeof(line));
        if (std::string(line).find("Version") != std::string::npos) aboutSeen.text = line;
    }
    // Posted rather than sent, so the box closes from its own loop after this callback has
    // returned. It is what a click on OK would send.
    PostMessageA(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(Win32ConfigDialogTest, TheSystemMenuOpensTheAboutBox) {
    Open("");
    // FALSE asks for the window's own copy of the system menu, the one the dialog adds its item
    // to; TRUE would reset the menu.
    const HMENU system = GetSystemMenu(window_, FALSE);
    char item[64] = {};
    GetMenuStringA(system, IDM_ABOUTBOX, item, sizeof(item), MF_BYCOMMAND);
    EXPECT_STREQ(item, "&About vanto_config...");

    aboutSeen = {};
    // Set before the box opens, because the next call does not return until the box is closed.
    // With no window given, Windows picks the id, and the callback runs from whichever loop is
    // handling messages, here the about box's.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, CloseAboutBox);
    SendMessageA(window_, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    // Stops the timer in case the box never appeared and the callback never got as far as stopping
    // it.
    KillTimer(nullptr, timer);
    EXPECT_EQ(aboutSeen.caption, "About V.A.N.T.O Config");
    EXPECT_EQ(aboutSeen.text, "V.A.N.T.O Config Version 1.0");
    EXPECT_TRUE(IsOpen());
}

}  // namespace

TEST_F(Win32ConfigDialogTest, TheBoardsAddressAndNameAreTypedInAndAnAddressThatIsNoBoardsIsSaid) {
    Open("[Online]\r\nboard=\r\nname=Ann\r\nsend_records=1\r\n");
    EXPECT_EQ(IsDlgButtonChecked(window_, IDC_SEND_RECORDS), BST_CHECKED);
    char name[64] = {};
    GetDlgItemTextA(window_, IDC_BOARD_NAME, name, sizeof name);
    EXPECT_STREQ(name, "Ann");
    // Typed into the line: the control tells the dialog of each change.
    SetDlgItemTextA(window_, IDC_BOARD_ADDRESS, "board.example.org");
    Click(IDOK);
    EXPECT_TRUE(IsOpen());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text.rfind("The board's address is written as http://host:port", 0), 0u)
        << messages_.shown[0].text;
    SetDlgItemTextA(window_, IDC_BOARD_ADDRESS, "https://board.example.org:8080");
    SetDlgItemTextA(window_, IDC_BOARD_NAME, "Anna");
    // The box was ticked from the file, so one click clears it and the save must write 0.
    Click(IDC_SEND_RECORDS);
    Click(IDOK);
    EXPECT_FALSE(IsOpen());
    const std::string saved = dir_.Read("settings.ini");
    // The section the file already had stays first, and the missing [Video] section is added after
    // it.
    EXPECT_EQ(saved.rfind("[Online]\r\nboard=https://board.example.org:8080\r\nname=Anna\r\nsend_records=0\r\n[Video]", 0), 0u)
        << saved;
}
