/*
 * Runs the settings dialog on plain Win32 controls over a TConfigModel. Procedure ties a window to
 * its object and passes the messages to Handle, which has Fill copy the model into the controls
 * once, when the window is created. From then on a notification from a control is written straight
 * into the model's settings or lists, so SaveAndClose reads no control. Tables pair control
 * identifiers with settings fields and serve both directions. List edits go to the model first,
 * then ShowList rebuilds the list box from it. Run or Open sets modal_, which decides how Close
 * ends the window.
 */
#include "config_tool/win32_config_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <array>
#include <string>
#include <vector>

#include "config_tool/config_resources.h"
#include "shell/profile_file.h"

namespace {

// Private message: the dialog is on screen, say what a save would not keep.
constexpr UINT kTellLoadNotes = WM_APP + 1;

// A check box and the setting it holds.
struct TCheckBox {
    int id;
    bool TToolSettings::*field;
};
// A row here is all a check box needs: Fill sets the control from it and OnCommand reads it back.
// The stated size must equal the number of rows, since a spare element would hold a null member
// pointer that both loops would follow.
constexpr std::array<TCheckBox, 9> kCheckBoxes = {{
    {IDC_FULLSCREEN, &TToolSettings::fullscreen},
    {IDC_TEXCOMP, &TToolSettings::texcomp},
    {IDC_SHOW_FPS, &TToolSettings::showFps},
    {IDC_FPS_LIMIT, &TToolSettings::fpsLimit},
    {IDC_VSYNC, &TToolSettings::vsync},
    {IDC_VBO, &TToolSettings::vbo},
    {IDC_MUSIC, &TToolSettings::music},
    {IDC_EFFECTS, &TToolSettings::effects},
    {IDC_SEND_RECORDS, &TToolSettings::sendRecords},
}};

// A line of text, its longest length and the setting it holds.
struct TTextLine {
    int id;
    // Limits typing only, not text set by the program. Keep it below 256, because OnCommand reads
    // the line through a 256-byte buffer that also holds the NUL.
    int longest;
    std::string TToolSettings::*field;
};
const std::array<TTextLine, 2> kTextLines = {{
    {IDC_BOARD_ADDRESS, 200, &TToolSettings::boardAddress},
    {IDC_BOARD_NAME, 24, &TToolSettings::playerName},
}};

// A slider, its highest position and the setting it holds.
struct TSlider {
    int id;
    int maximum;
    int TToolSettings::*field;
};
// Positions start at 0. The filter slider stores an index, not a level: five levels give positions
// 0 to 4, and position 3 stands for kAnisoLevels[3], which is 8.
constexpr std::array<TSlider, 3> kSliders = {{
    {IDC_ANISO_FILTER, static_cast<int>(TConfigModel::kAnisoLevels.size()) - 1, &TToolSettings::anisoPosition},
    {IDC_MUSIC_VOLUME, TConfigModel::kMaxVolume, &TToolSettings::musicVolume},
    {IDC_EFFECT_VOLUME, TConfigModel::kMaxVolume, &TToolSettings::effectVolume},
}};

// The open-file dialog's filters: description and pattern pairs, each part
// ended by a NUL (the literal's own NUL ends the list).
constexpr char kLevelFilter[] = "Levels (*.DME)\0*.DME\0";
// Two pairs give two choices of file type. Pass these filters on as plain pointers: a std::string
// made from one would stop at the first NUL and lose the patterns.
constexpr char kTrackFilter[] = "mp3 (*.MP3)\0*.MP3\0ogg (*.OGG)\0*.OGG\0";

// Closes on OK and on IDCANCEL, which Esc and the close box send too. FALSE leaves a message to
// the system's own dialog handling.
INT_PTR CALLBACK AboutProcedure(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(window, LOWORD(wParam));
                return TRUE;
            }
            break;
    }
    return FALSE;
}

// Loads without LR_SHARED, so the caller owns the icon and must destroy it. The result is null
// when loading fails.
HICON LoadIconOfSize(HINSTANCE resources, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageA(resources, MAKEINTRESOURCEA(IDR_VANTO_ICON), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), 0));
}

}  // namespace

// Returns an empty string when the user cancels and also when the dialog fails, for example on a
// path too long for the buffer; AddChosenFile treats both alike.
std::string TWin32FileChooser::ChooseFile(HWND owner, const char* title, const char* filter) {
    // The buffer must start with a NUL, because the dialog takes its contents as the file name to
    // show first.
    std::vector<char> file(32768, '\0');
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title;
    // The model fixed its directory when it loaded, so the dialog may keep
    // the current directory where it was.
    dialog.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameA(&dialog)) return {};
    return file.data();
}

TMessageAnswer TWin32MessageBox::Show(const std::string& text, const std::string& caption, TMessageButtons buttons,
                                      TMessageIcon icon) {
    UINT style = buttons == TMessageButtons::YesNo ? MB_YESNO : MB_OK;
    switch (icon) {
        case TMessageIcon::Information: style |= MB_ICONINFORMATION; break;
        case TMessageIcon::Exclamation: style |= MB_ICONEXCLAMATION; break;
        case TMessageIcon::Error: style |= MB_ICONERROR; break;
        case TMessageIcon::Question: style |= MB_ICONQUESTION; break;
        case TMessageIcon::None: break;
    }
    const int answer = MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), style);
    // With a single button there is nothing to tell apart, so even a box that could not be shown
    // (answer 0) counts as Ok. With Yes and No, that same 0 counts as No.
    if (buttons == TMessageButtons::Ok) return TMessageAnswer::Ok;
    return answer == IDYES ? TMessageAnswer::Yes : TMessageAnswer::No;
}

TWin32ConfigDialog::TWin32ConfigDialog(TConfigModel& model, IWin32FileChooser& chooser, IMessageBox& messages,
                                       HINSTANCE resources)
    : model_(model), chooser_(chooser), messages_(messages), resources_(resources) {
    bigIcon_ = LoadIconOfSize(resources_, SM_CXICON, SM_CYICON);
    smallIcon_ = LoadIconOfSize(resources_, SM_CXSMICON, SM_CYSMICON);
}

// The window goes first: DestroyWindow sends WM_DESTROY to Handle at once, which still needs this
// object, and the icons must outlast the window that shows them.
TWin32ConfigDialog::~TWin32ConfigDialog() {
    if (window_ != nullptr) DestroyWindow(window_);
    if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
    if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
}

// Blocks until Close calls EndDialog, then returns the value given there: IDOK after a complete
// save, IDCANCEL otherwise. A dialog that cannot be created returns -1.
INT_PTR TWin32ConfigDialog::Run(HWND owner) {
    modal_ = true;
    return DialogBoxParamA(resources_, MAKEINTRESOURCEA(IDD_VANTO_CONFIG), owner, Procedure,
                           reinterpret_cast<LPARAM>(this));
}

// Returns at once, so the caller's message loop drives the dialog. This object must outlive the
// window, which keeps a bare pointer to it. The outcome is left in result_, as there is no return
// value to carry it.
HWND TWin32ConfigDialog::Open(HWND owner) {
    modal_ = false;
    return CreateDialogParamA(resources_, MAKEINTRESOURCEA(IDD_VANTO_CONFIG), owner, Procedure,
                              reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK TWin32ConfigDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<TWin32ConfigDialog*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        dialog->window_ = window;
        dialog->result_ = 0;
    }
    // Null for messages that come before WM_INITDIALOG, such as WM_SETFONT, and for those after
    // WM_DESTROY; they get the default handling.
    auto* dialog = reinterpret_cast<TWin32ConfigDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    return dialog != nullptr ? dialog->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR TWin32ConfigDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            Fill();
            // Posted, not called directly: WM_INITDIALOG arrives before the dialog is visible, and
            // a message box opened here would hold it back.
            PostMessageA(window_, kTellLoadNotes, 0, 0);
            return TRUE;  // the default button takes the focus
        case kTellLoadNotes:
            TellWhatSavingWillNotKeep();
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_HSCROLL:
            // A slider sends its own handle; zero means the window's standard scroll bar.
            if (lParam != 0) OnSlider(reinterpret_cast<HWND>(lParam));
            return TRUE;
        case WM_NOTIFY: {
            LRESULT answer = 0;
            if (!OnNotify(*reinterpret_cast<const NMHDR*>(lParam), answer)) return FALSE;
            // A dialog procedure's return value only says whether the message was handled, so the
            // answer for the control travels through DWLP_MSGRESULT.
            SetWindowLongPtrA(window_, DWLP_MSGRESULT, answer);
            return TRUE;
        }
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command itself, so they are masked off:
            // 0x0012 still matches IDM_ABOUTBOX, 0x0010. A new menu identifier must therefore
            // leave those bits zero.
            if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
                DialogBoxParamA(resources_, MAKEINTRESOURCEA(IDD_ABOUTBOX), window_, AboutProcedure, 0);
                return TRUE;
            }
            return FALSE;
        case WM_QUERYDRAGICON:
            // One of the few messages whose answer is the return value itself.
            return reinterpret_cast<INT_PTR>(smallIcon_);
        case WM_DESTROY:
            // Cuts the tie both ways, so that late messages no longer reach the object and the
            // destructor does not destroy the window again.
            SetWindowLongPtrA(window_, DWLP_USER, 0);
            window_ = nullptr;
            return TRUE;
    }
    return FALSE;
}

void TWin32ConfigDialog::Fill() {
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    char about[128] = {};
    if (LoadStringA(resources_, IDS_ABOUTBOX, about, sizeof(about)) > 0) {
        // FALSE gives this window its own copy of the system menu, which may be changed.
        const HMENU system = GetSystemMenu(window_, FALSE);
        if (system != nullptr) {
            AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
            AppendMenuA(system, MF_STRING, IDM_ABOUTBOX, about);
        }
    }

    const TToolSettings& s = model_.settings;
    const HWND resolution = GetDlgItem(window_, IDC_RESOLUTION);
    for (const std::string& text : model_.Resolutions()) {
        SendMessageA(resolution, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The position in the box is the index into Resolutions(), here and when OnCommand reads it
    // back, so the box must keep the order of insertion. An index of -1 clears the selection.
    SendMessageA(resolution, CB_SETCURSEL, static_cast<WPARAM>(s.resolution), 0);
    // Clears every button from the first identifier to the last, so the two must stay adjacent.
    CheckRadioButton(window_, IDC_COLOUR_16, IDC_COLOUR_32, s.colour16 ? IDC_COLOUR_16 : IDC_COLOUR_32);
    for (const TCheckBox& box : kCheckBoxes) {
        CheckDlgButton(window_, box.id, s.*box.field ? BST_CHECKED : BST_UNCHECKED);
    }
    for (const TSlider& slider : kSliders) {
        const HWND control = GetDlgItem(window_, slider.id);
        // The range comes before the position, because the slider clamps a position to the range
        // it has at that moment.
        SendMessageA(control, TBM_SETRANGE, TRUE, MAKELPARAM(0, slider.maximum));
        SendMessageA(control, TBM_SETPOS, TRUE, s.*slider.field);
    }
    SendDlgItemMessageA(window_, IDC_ANISO_FILTER, TBM_SETPAGESIZE, 0, 1);
    for (const TTextLine& line : kTextLines) {
        SendDlgItemMessageA(window_, line.id, EM_LIMITTEXT, static_cast<WPARAM>(line.longest), 0);
        // A single-line edit control answers with EN_CHANGE, so OnCommand can run inside this loop
        // and write the same field.
        SetDlgItemTextA(window_, line.id, (s.*line.field).c_str());
    }
    ShowList(IDC_LEVEL_LIST, model_.levels);
    ShowList(IDC_TRACK_LIST, model_.tracks);
}

// Changes reach the model at once, before any save. Cancel writes no file, but it does not restore
// the model's earlier values either.
void TWin32ConfigDialog::OnCommand(int id, int code) {
    TToolSettings& s = model_.settings;
    switch (id) {
        case IDOK: SaveAndClose(); return;
        case IDCANCEL: Close(IDCANCEL); return;
        case IDC_CONTROLS: ShowControls(); return;
        case IDC_ADD_LEVEL:
            AddChosenFile(IDC_LEVEL_LIST, model_.levels, "Level file choosing", kLevelFilter, &TConfigModel::AddLevel);
            return;
        case IDC_ADD_TRACK:
            AddChosenFile(IDC_TRACK_LIST, model_.tracks, "Track file choosing", kTrackFilter, &TConfigModel::AddTrack);
            return;
        case IDC_DELETE_LEVEL:
            model_.levels.DeleteSelected();
            ShowList(IDC_LEVEL_LIST, model_.levels);
            return;
        case IDC_DELETE_TRACK:
            model_.tracks.DeleteSelected();
            ShowList(IDC_TRACK_LIST, model_.tracks);
            return;
        case IDC_RESOLUTION:
            if (code == CBN_SELCHANGE) {
                // With nothing selected the box answers CB_ERR, -1, which is also the model's
                // value for no resolution.
                s.resolution = static_cast<int>(SendDlgItemMessageA(window_, IDC_RESOLUTION, CB_GETCURSEL, 0, 0));
            }
            return;
        case IDC_LEVEL_LIST:
        case IDC_TRACK_LIST:
            if (code == LBN_SELCHANGE) {
                TPlaylistEditor& editor = id == IDC_LEVEL_LIST ? model_.levels : model_.tracks;
                editor.Select(static_cast<int>(SendDlgItemMessageA(window_, id, LB_GETCURSEL, 0, 0)));
            }
            return;
        case IDC_COLOUR_16:
        case IDC_COLOUR_32:
            s.colour16 = IsDlgButtonChecked(window_, IDC_COLOUR_16) == BST_CHECKED;
            return;
    }
    for (const TCheckBox& box : kCheckBoxes) {
        // The notification code is not checked: reading the state again on any other notification
        // stores the same value.
        if (box.id == id) s.*box.field = IsDlgButtonChecked(window_, id) == BST_CHECKED;
    }
    for (const TTextLine& line : kTextLines) {
        if (line.id == id && code == EN_CHANGE) {
            char text[256] = {};
            GetDlgItemTextA(window_, id, text, sizeof text);
            s.*line.field = TrimmedText(text);
        }
    }
}

void TWin32ConfigDialog::OnSlider(HWND slider) {
    const int id = GetDlgCtrlID(slider);
    for (const TSlider& known : kSliders) {
        if (known.id == id) {
            // Asks the slider itself, since WM_HSCROLL carries the position only while the thumb
            // is dragged or released.
            model_.settings.*known.field = static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0));
        }
    }
}

bool TWin32ConfigDialog::OnNotify(const NMHDR& header, LRESULT& answer) {
    // Must come before the cast to NMUPDOWN below, as other notifications carry different
    // structures.
    if (header.code != UDN_DELTAPOS) return false;
    const bool levels = header.idFrom == IDC_MOVE_LEVEL;
    if (!levels && header.idFrom != IDC_MOVE_TRACK) return false;
    // The upper arrow asks for -1 (an up-down control counts down towards
    // the top by default); its own position is never used.
    TPlaylistEditor& editor = levels ? model_.levels : model_.tracks;
    const int delta = reinterpret_cast<const NMUPDOWN&>(header).iDelta;
    // Only the sign counts: a delta of -3 still moves the entry up by one place.
    if (delta < 0) editor.MoveSelectedUp();
    if (delta > 0) editor.MoveSelectedDown();
    ShowList(levels ? IDC_LEVEL_LIST : IDC_TRACK_LIST, editor);
    answer = 0;
    return true;
}

// Rebuilds the whole box from the editor. Positions serve as entry indexes when OnCommand reads
// the selection, so the box must not sort. Setting the selection here sends no LBN_SELCHANGE, so
// Select is not called back.
void TWin32ConfigDialog::ShowList(int id, const TPlaylistEditor& editor) const {
    const HWND list = GetDlgItem(window_, id);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const TPlaylistEntry& entry : editor.Entries()) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.title.c_str()));
    }
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(editor.Selected()), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // Nothing was painted while redrawing was off, so the box has to be marked for painting now.
    InvalidateRect(list, nullptr, TRUE);
}

// The list box, the editor and the add method must all belong to the same list; nothing here
// checks that they match.
void TWin32ConfigDialog::AddChosenFile(int id, TPlaylistEditor& editor, const char* title, const char* filter,
                                       TAddResult (TConfigModel::*add)(const std::string&)) {
    const std::string chosen = chooser_.ChooseFile(window_, title, filter);
    if (chosen.empty()) {
        // Cancelling moves the selection to the last entry too, just as an added or refused file
        // does.
        editor.SelectLast();
    } else {
        ReportRefusedFile((model_.*add)(chosen), chosen);
    }
    ShowList(id, editor);
}

void TWin32ConfigDialog::ReportRefusedFile(TAddResult result, const std::string& chosenFile) {
    if (result == TAddResult::Added) return;
    messages_.Show(DescribeRefusedFile(result, chosenFile), kConfigCaption, TMessageButtons::Ok,
                   TMessageIcon::Exclamation);
}

void TWin32ConfigDialog::SaveAndClose() {
    // Checked before Save, so that a refused address or name leaves all files untouched.
    const std::string online = model_.OnlineProblem();
    if (!online.empty()) {
        messages_.Show(online, kConfigCaption, TMessageButtons::Ok, TMessageIcon::Exclamation);
        return;
    }
    const std::vector<std::string> failed = model_.Save();
    if (failed.empty()) {
        Close(IDOK);
        return;
    }
    // Closing now would lose the changes without a word; the dialog stays
    // open so they can be saved again once the cause is mended.
    messages_.Show(DescribeFailedSave(failed), kConfigCaption, TMessageButtons::Ok, TMessageIcon::Error);
}

void TWin32ConfigDialog::TellWhatSavingWillNotKeep() {
    const std::string text = DescribeLoadNotes(model_.LoadNotes());
    if (!text.empty()) messages_.Show(text, kConfigCaption, TMessageButtons::Ok, TMessageIcon::Exclamation);
}

// Sets result_ first, because DestroyWindow runs WM_DESTROY before it returns and window_ is null
// afterwards. A modal dialog has to end through EndDialog, which lets Run return.
void TWin32ConfigDialog::Close(INT_PTR result) {
    result_ = result;
    if (modal_) {
        EndDialog(window_, result);
    } else {
        DestroyWindow(window_);
    }
}

void TWin32ConfigDialog::ShowControls() {
    messages_.Show(model_.ControlsText(), "Controls", TMessageButtons::Ok, TMessageIcon::Information);
}
