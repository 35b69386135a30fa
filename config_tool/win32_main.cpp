// vanto_config for Windows: edits the game's video and sound settings and
// its level and music lists in "settings.ini", "Levels/levels.m3u" and
// "Music/playlist.m3u", where the game keeps them (shell/paths.h).
#include <windows.h>

#include <commctrl.h>

#include "config_tool/config_model.h"
#include "config_tool/display_modes.h"
#include "config_tool/win32_config_dialog.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);

    TConfigModel model;
    model.SetDisplayModes(DisplayModes());
    const std::string problems = model.LoadTheGamesFiles();

    TWin32FileChooser chooser;
    TWin32MessageBox messages;
    if (!problems.empty()) messages.Show(problems, "V.A.N.T.O Config", TMessageButtons::Ok, TMessageIcon::Exclamation);
    TWin32ConfigDialog dialog(model, chooser, messages);
    dialog.Run();
    return 0;
}
