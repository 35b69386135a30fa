// The game's icon, drawn in code: a glossy ball hanging on its rope from a
// hook in a level outline, on a night-blue tile.
#pragma once

#include <QIcon>
#include <QImage>

// One rendering of the icon, `size` pixels square, with transparent corners.
QImage DrawVantoIcon(int size);

// The icon at the sizes desktops ask for.
QIcon VantoIcon();
