/*
 * Draws flat quads over the frame with immediate-mode GL. The image and menu calls work out four
 * corners with texture coordinates and hand them to DrawQuad, which stretches the virtual screen
 * over the area; the tinted rectangle sets up its own projection in area pixels instead. Both
 * paths narrow the viewport through a scoped guard and push and pop both matrix stacks, so the
 * scene's view survives them.
 */
#include "render/overlay.h"

#include <GL/gl.h>

#include <array>

namespace {
constexpr int kSheetRows = 8;

// t is 0 at the picture's bottom edge and 1 at its top, while y grows downwards.
struct TCorner {
    float x, y;  // virtual units
    float s, t;
};

// Corners in the order bottom-left, bottom-right, top-right, top-left.
using TQuad = std::array<TCorner, 4>;

// The viewport on an area while something is drawn in it.
class TAreaViewport {
public:
    // The saved viewport sits on GL's attribute stack until the destructor pops it, so guards must
    // end in the reverse order of their making. A copy would pop twice.
    explicit TAreaViewport(const TScreenArea& area) {
        glPushAttrib(GL_VIEWPORT_BIT);
        glViewport(area.left, area.bottom, area.width, area.height);
    }
    ~TAreaViewport() { glPopAttrib(); }
    TAreaViewport(const TAreaViewport&) = delete;
    TAreaViewport& operator=(const TAreaViewport&) = delete;
};

void DrawQuad(const TScreenArea& area, TTextureHandle texture, const TQuad& quad) {
    const TAreaViewport viewport(area);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is 600 and top is 0, which flips GL's upward y so that the origin is top-left.
    glOrtho(0.0, kVirtualScreenWidth, kVirtualScreenHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // GL's default texture mode multiplies by the current colour, so white keeps the picture's own
    // colours.
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, texture);

    glBegin(GL_QUADS);
    for (const TCorner& corner : quad) {
        glTexCoord2f(corner.s, corner.t);
        glVertex2f(corner.x, corner.y);
    }
    glEnd();

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);

    // Each pop acts on the stack of the current mode, so the mode is set before each. Model-view
    // is left current.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// A rectangle given in fractions of the virtual screen, snapped to whole
// virtual units, showing the part s0..s1, tb..tt of the texture.
TQuad SheetQuad(float x0, float y0, float x1, float y1, float s0, float s1, float tb, float tt) {
    // The cast cuts off the fraction: 0.334 * 800 = 267.2 becomes 267. Edges are snapped one by
    // one, so quads sharing a fraction meet without a gap.
    const auto snapX = [](float f) { return static_cast<float>(static_cast<int>(f * kVirtualScreenWidth)); };
    const auto snapY = [](float f) { return static_cast<float>(static_cast<int>(f * kVirtualScreenHeight)); };
    const float left = snapX(x0), right = snapX(x1), top = snapY(y0), bottom = snapY(y1);
    return {{{left, bottom, s0, tb}, {right, bottom, s1, tb}, {right, top, s1, tt}, {left, top, s0, tt}}};
}
}  // namespace

void DrawImage(const TScreenArea& area, int x, int y, int width, int height, TTextureHandle texture) {
    const float left = static_cast<float>(x), top = static_cast<float>(y);
    const float right = static_cast<float>(x + width), bottom = static_cast<float>(y + height);
    DrawQuad(area, texture, {{{left, bottom, 0.0f, 0.0f},
                        {right, bottom, 1.0f, 0.0f},
                        {right, top, 1.0f, 1.0f},
                        {left, top, 0.0f, 1.0f}}});
}

void DrawBackground(const TScreenArea& area, TTextureHandle texture) {
    DrawImage(area, 0, 0, kVirtualScreenWidth, kVirtualScreenHeight, texture);
}

void DrawMenuTitle(const TScreenArea& area, float x0, float y0, float x1, float y1, TTextureHandle texture) {
    // 0.875 is 1 - 1/8, the lower edge of row 0, so it must change together with kSheetRows.
    DrawQuad(area, texture, SheetQuad(x0, y0, x1, y1, 0.0f, 1.0f, 0.875f, 1.0f));
}

void DrawMenuButton(const TScreenArea& area, int id, bool selected, float x0, float y0, float x1, float y1,
                    TTextureHandle texture) {
    constexpr float kRowHeight = 1.0f / kSheetRows;
    const float s0 = selected ? 0.5f : 0.0f;
    const float s1 = selected ? 1.0f : 0.5f;
    // Rows count from the top but t from the bottom: id 1 spans t 0.75 to 0.875, id 7 spans 0 to
    // 0.125.
    const float tb = 1.0f - static_cast<float>(id + 1) * kRowHeight;
    const float tt = 1.0f - static_cast<float>(id) * kRowHeight;
    DrawQuad(area, texture, SheetQuad(x0, y0, x1, y1, s0, s1, tb, tt));
}

void DrawTintedRectangle(const TScreenArea& area, int x0, int y0, int x1, int y1, const TVec3f& colour, float alpha) {
    const TAreaViewport viewport(area);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel of the area here, so nothing is scaled or snapped.
    glOrtho(0.0, area.width, area.height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // Texturing is not switched here: the colour comes out flat only if it is already off, as
    // DrawQuad leaves it.
    glColor4f(colour.x, colour.y, colour.z, alpha);
    glBegin(GL_QUADS);
    glVertex2i(x0, y1);
    glVertex2i(x1, y1);
    glVertex2i(x1, y0);
    glVertex2i(x0, y0);
    glEnd();
    // Back to opaque white, so that later drawing does not inherit the tint.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
