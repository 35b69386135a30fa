// vanto_config_icon FILE: writes the icon file the Windows build of
// vanto_config carries (config_tool/vanto_config.ico), drawn by the same code
// as the Qt tool's icon. The tests check that the file in the source tree
// still shows what that code draws.
// vanto_config_icon --png SIZE FILE: the same picture as a SIZE x SIZE PNG,
// for the icon themes of an installed game.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QFile>
#include <QImage>

#include "config_tool/app_icon.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--png") == 0) {
        const int size = std::atoi(argv[2]);
        if (size < 16 || size > 1024 || !DrawVantoIcon(size).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
            std::fprintf(stderr, "vanto_config_icon: cannot write a %s-pixel icon to %s\n", argv[2], argv[3]);
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: vanto_config_icon FILE | vanto_config_icon --png SIZE FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray bytes = VantoIconFile();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "vanto_config_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
