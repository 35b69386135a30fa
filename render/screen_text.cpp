#include "render/screen_text.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>

#include "render/overlay.h"

std::string FormatScreenText(const char* format, ...) {
    char buffer[kMaxScreenTextLength + 1];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length < 0) return std::string();
    return std::string(buffer);
}

void PrintScreenText(uint32_t fontBase, int configuredHeight, int x, int y, std::string_view text,
                     const TVec3f& colour) {
    if (text.size() > kMaxScreenTextLength) text = text.substr(0, kMaxScreenTextLength);

    // The raster colour is latched by glRasterPos, so it is set first.
    glColor3f(colour.x, colour.y, colour.z);
    glDisable(GL_DEPTH_TEST);

    // A zero-sized viewport whose corner is the pen position puts the raster
    // position exactly there, even when the corner lies left of the window
    // (a raster position outside the clip volume would drop the whole text).
    glPushAttrib(GL_TRANSFORM_BIT | GL_VIEWPORT_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, kVirtualScreenWidth, kVirtualScreenHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(x - 1, configuredHeight - y - 13, 0, 0);
    glRasterPos4f(0.0f, 0.0f, 0.0f, 1.0f);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();

    glPushAttrib(GL_LIST_BIT);
    glListBase(fontBase);
    glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
    glPopAttrib();

    glEnable(GL_DEPTH_TEST);
}

void PrintOutlinedScreenText(uint32_t fontBase, int configuredHeight, int x, int y, std::string_view text,
                             const TVec3f& colour) {
    const TVec3f shade{0.05f, 0.05f, 0.05f};
    for (const int dy : {-1, 0, 1}) {
        for (const int dx : {-1, 0, 1}) {
            if (dx != 0 || dy != 0) PrintScreenText(fontBase, configuredHeight, x + dx, y + dy, text, shade);
        }
    }
    PrintScreenText(fontBase, configuredHeight, x, y, text, colour);
}
