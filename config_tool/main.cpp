// vanto_config: edits the game's video and sound settings and its level and
// music lists in "settings.ini", "Levels/levels.m3u" and "Music/playlist.m3u",
// where the game keeps them (shell/paths.h).
#include "vanto_version.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "config_tool/app_icon.h"
#include "config_tool/config_dialog.h"
#include "config_tool/config_model.h"
#include "config_tool/display_modes.h"
#include "config_tool/dialog_services.h"

namespace {
// Qt ends the process with an abort when it finds no display; say it plainly
// instead. Only where a display is found through the environment, and not
// when a platform was chosen on purpose (the tests' offscreen one).
bool NoDisplay() {
#if defined(_WIN32) || defined(__APPLE__)
    return false;
#else
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
#endif
}

QtMessageHandler qtHandler = nullptr;

// A fatal Qt message at start (no platform plugin, a display that does not
// answer) ends the tool with one line and a failure code, not an abort.
void EndOnFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (qtHandler) qtHandler(type, context, message);
        return;
    }
    const QString firstLine = message.section('\n', 0, 0);
    std::fprintf(stderr, "vanto_config: cannot start: %s\n", firstLine.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}
}  // namespace

int main(int argc, char** argv) {
    if (NoDisplay()) {
        std::fprintf(stderr, "vanto_config: no display to show the settings dialog on (DISPLAY is not set)\n");
        return 1;
    }
    qtHandler = qInstallMessageHandler(EndOnFatalMessage);
    QApplication app(argc, argv);
    QApplication::setApplicationName("V.A.N.T.O Config");
    QApplication::setApplicationVersion(VANTO_VERSION_TEXT);
    QApplication::setWindowIcon(VantoIcon());

    TConfigModel model;
    model.SetDisplayModes(DisplayModes());
    const std::string problems = model.LoadTheGamesFiles();

    TQtFileChooser chooser;
    TQtMessageBox messages;
    if (!problems.empty()) messages.Show(problems, "V.A.N.T.O Config", TMessageButtons::Ok, TMessageIcon::Exclamation);
    TConfigDialog dialog(model, chooser, messages);
    dialog.TellWhatSavingWillNotKeep();
    dialog.exec();
    return 0;
}
