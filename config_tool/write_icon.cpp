// vanto_config_icon FILE: writes the icon file the Windows build of
// vanto_config carries (config_tool/vanto_config.ico), drawn by the same code
// as the Qt tool's icon. The tests check that the file in the source tree
// still shows what that code draws.
#include <cstdio>

#include <QFile>

#include "config_tool/app_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vanto_config_icon FILE\n");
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
