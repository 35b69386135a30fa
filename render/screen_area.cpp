/*
 * Compares the two shapes by cross-multiplying in 64 bits, then shortens only the side that is too
 * long.
 */
#include "render/screen_area.h"

TScreenArea CentredArea(int width, int height, int aspectWidth, int aspectHeight) {
    TScreenArea area{0, 0, width, height};
    if (width < 1 || height < 1 || aspectWidth < 1 || aspectHeight < 1) return area;
    const long long wide = static_cast<long long>(width) * aspectHeight;
    const long long tall = static_cast<long long>(height) * aspectWidth;
    if (wide > tall) {
        // 1920 x 1080 at 4:3 compares 5760 with 4320, so the width becomes 1440 and left 240.
        area.width = static_cast<int>(tall / aspectHeight);
        area.left = (width - area.width) / 2;
    } else if (tall > wide) {
        area.height = static_cast<int>(wide / aspectWidth);
        area.bottom = (height - area.height) / 2;
    }
    return area;
}
