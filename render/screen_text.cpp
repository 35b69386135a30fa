#include "render/screen_text.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "render/font_lists.h"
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

namespace {
// Puts the raster position, and with it the current colour, on the pen
// position: x - 1 on the baseline 13 pixels below y, counted from the
// top-left of `area` in pixels `scale` times the screen's.
void SetPen(const TScreenArea& area, int x, int y, float scale) {
    const int penX = static_cast<int>(std::lround(static_cast<float>(x) * scale)) - 1;
    const int penY = static_cast<int>(std::lround(static_cast<float>(y + 13) * scale));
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
    glViewport(area.left + penX, area.bottom + area.height - penY, 0, 0);
    glRasterPos4f(0.0f, 0.0f, 0.0f, 1.0f);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void CallGlyphLists(uint32_t listBase, std::string_view text) {
    glPushAttrib(GL_LIST_BIT);
    glListBase(listBase);
    glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
    glPopAttrib();
}
}  // namespace

void PrintScreenText(const TFontLists& font, const TScreenArea& area, int x, int y, std::string_view text,
                     const TVec3f& colour) {
    if (text.size() > kMaxScreenTextLength) text = text.substr(0, kMaxScreenTextLength);

    // The raster colour is latched by glRasterPos, so it is set first.
    glColor3f(colour.x, colour.y, colour.z);
    glDisable(GL_DEPTH_TEST);
    SetPen(area, x, y, font.Scale());
    CallGlyphLists(font.Base(), text);
    glEnable(GL_DEPTH_TEST);
}

void PrintOutlinedScreenText(const TFontLists& font, const TScreenArea& area, int x, int y, std::string_view text,
                             const TVec3f& colour) {
    if (text.size() > kMaxScreenTextLength) text = text.substr(0, kMaxScreenTextLength);

    glDisable(GL_DEPTH_TEST);
    glColor3f(0.05f, 0.05f, 0.05f);
    SetPen(area, x, y, font.Scale());
    CallGlyphLists(font.OutlineBase(), text);
    glColor3f(colour.x, colour.y, colour.z);
    SetPen(area, x, y, font.Scale());
    CallGlyphLists(font.Base(), text);
    glEnable(GL_DEPTH_TEST);
}
