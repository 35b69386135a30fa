// vanto_config: edits the game's video and sound settings and its level and
// music lists in "settings.ini", "Levels/levels.m3u" and "Music/playlist.m3u"
// of the directory it is started in.
#include <filesystem>
#include <system_error>

#include <QApplication>

#include "config_tool/app_icon.h"
#include "config_tool/config_dialog.h"
#include "config_tool/config_model.h"
#include "config_tool/dialog_services.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("V.A.N.T.O Config");
    QApplication::setApplicationVersion("1.0.0.1");
    QApplication::setWindowIcon(VantoIcon());

    std::error_code error;
    const std::filesystem::path start = std::filesystem::current_path(error);
    TConfigModel model;
    model.Load(error ? std::string(".") : start.string());

    TQtFileChooser chooser;
    TQtMessageBox messages;
    TConfigDialog dialog(model, chooser, messages);
    dialog.exec();
    return 0;
}
