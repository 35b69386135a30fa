// The game's icon, drawn in code: a glossy ball hanging on its rope from a
// hook in a level outline, on a night-blue tile.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <vector>

// One rendering of the icon, `size` pixels square, with transparent corners.
QImage DrawVantoIcon(int size);

// The icon at the sizes desktops ask for.
QIcon VantoIcon();

// The sizes of the icon file the Windows build carries.
inline const std::vector<int> kIconFileSizes = {16, 24, 32, 48, 256};

// The icon as a Windows icon file (.ico) holding one PNG picture per size of
// kIconFileSizes: what config_tool/vanto_config.ico is made from.
QByteArray VantoIconFile();
