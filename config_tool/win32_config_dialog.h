// The "V.A.N.T.O Config" dialog on Windows, from the resource script
// (vanto_config.rc): the same columns and buttons as the Qt dialog, over the
// same model. Every control writes straight into the model; the model alone
// reads and writes the files.
#pragma once

#include <windows.h>

#include <string>

#include "config_tool/config_model.h"
#include "shell/message_box.h"

// What the dialog asks of the desktop besides message boxes: choosing a file.
// Tests answer it without opening a real file dialog.
class IWin32FileChooser {
public:
    virtual ~IWin32FileChooser() = default;
    // The chosen file's full path, or an empty text when the user cancelled.
    // `filter` is in the open-file dialog's form: description and pattern,
    // each ended by a NUL, the list by one more.
    virtual std::string ChooseFile(HWND owner, const char* title, const char* filter) = 0;
};

// The system's open-file dialog, read-only box hidden.
class TWin32FileChooser final : public IWin32FileChooser {
public:
    std::string ChooseFile(HWND owner, const char* title, const char* filter) override;
};

// The system's message box, over whichever window of the tool is active.
class TWin32MessageBox final : public IMessageBox {
public:
    TMessageAnswer Show(const std::string& text, const std::string& caption, TMessageButtons buttons,
                        TMessageIcon icon) override;
};

class TWin32ConfigDialog {
public:
    // The model is loaded already; the dialog shows it and edits it in place.
    // The resources come from `resources` (the program's own module).
    TWin32ConfigDialog(TConfigModel& model, IWin32FileChooser& chooser, IMessageBox& messages,
                       HINSTANCE resources = GetModuleHandleA(nullptr));
    ~TWin32ConfigDialog();
    TWin32ConfigDialog(const TWin32ConfigDialog&) = delete;
    TWin32ConfigDialog& operator=(const TWin32ConfigDialog&) = delete;

    // Shows the dialog and returns when it closes: IDOK once saved, IDCANCEL
    // when left without saving, -1 when it could not be made.
    INT_PTR Run(HWND owner = nullptr);

    // The same dialog without a loop of its own: the caller's messages drive
    // it (the tests click its controls). Null when it could not be made.
    HWND Open(HWND owner = nullptr);
    // Once closed: IDOK or IDCANCEL; 0 while open.
    INT_PTR Result() const { return result_; }
    HWND Window() const { return window_; }

private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void Fill();
    void OnCommand(int id, int code);
    bool OnNotify(const NMHDR& header, LRESULT& answer);
    void OnSlider(HWND slider);

    // Asks for a file and adds it to the list box `id` through `add`; the
    // last entry is selected either way.
    void AddChosenFile(int id, TPlaylistEditor& editor, const char* title, const char* filter,
                       TAddResult (TConfigModel::*add)(const std::string&));
    void ReportRefusedFile(TAddResult result, const std::string& chosenFile);
    void SaveAndClose();
    // The bindings as the settings file has them; the game changes them.
    void ShowControls();
    void TellWhatSavingWillNotKeep();
    void Close(INT_PTR result);

    // The list box `id` shows the editor's titles and selection.
    void ShowList(int id, const TPlaylistEditor& editor) const;

    TConfigModel& model_;
    IWin32FileChooser& chooser_;
    IMessageBox& messages_;
    HINSTANCE resources_;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HWND window_ = nullptr;
    bool modal_ = false;
    INT_PTR result_ = 0;
};
