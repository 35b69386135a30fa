/*
 * Paints the menu background, the button sheets and the credits page from shapes, noise and text.
 * Coordinates are in screen units, 800 x 600 for a full picture, and TVirtualPainter turns them
 * into pixels of an image whose two scales differ. Shapes are signed distance functions, negative
 * inside, paired with a colour function, and later fills lie over earlier ones, so the order of
 * the calls is the order of depth. A button sheet is put together from separately painted cells.
 */
#include "tools/assets/menu_pictures.h"

#include <cmath>

#include "tools/assets/noise.h"
#include "tools/assets/random.h"

namespace {

// On a 1024 x 1024 image a unit is 1.28 pixels wide and about 1.71 high. A circle in units is thus
// an upright ellipse in the file and turns round again when stretched over a 4:3 screen.
constexpr float kVirtualWidth = 800.0f;
constexpr float kVirtualHeight = 600.0f;

// Paints in virtual units on an image that the game stretches: (x, y) in
// units map to pixels by (sx, sy) per unit.
class TVirtualPainter {
public:
    // Keeps a reference, so the canvas must outlive the painter.
    TVirtualPainter(TCanvas& canvas, float sx, float sy) : canvas_(canvas), sx_(sx), sy_(sy) {}

    float Sx() const { return sx_; }
    float Sy() const { return sy_; }
    // Glyph width over height in the image for letters that look right on screen.
    float Stretch() const { return sx_ / sy_; }

    // `distance(x, y)` in units, negative inside; `paint(x, y)` in units.
    template <class Distance, class Paint>
    void Fill(Distance distance, Paint paint, float x0, float y0, float x1, float y1) {
        // One factor has to serve both directions; the smaller scale keeps the pixel distance from
        // being overstated along either axis.
        const float pixelsPerUnit = std::min(sx_, sy_);
        // The box is widened by a few pixels for the soft edge: x from 100 to 110 at 1.28 gives
        // 126 to 143. A box that starts at 0 is passed on as -2.
        canvas_.FillShape([&](float px, float py) { return distance(px / sx_, py / sy_) * pixelsPerUnit; },
                          [&](float px, float py) { return paint(px / sx_, py / sy_); }, static_cast<int>(x0 * sx_) - 2,
                          static_cast<int>(y0 * sy_) - 2, static_cast<int>(x1 * sx_) + 3,
                          static_cast<int>(y1 * sy_) + 3);
    }

    // Text whose capitals are centred on y; em size in units of height.
    void Label(const TFont& font, const char* text, float x, float y, float em, const TLabelStyle& style,
               TAlign align = TAlign::Centre) {
        // The size follows the height scale and the stretch corrects the width: 0.75 on the full
        // pictures, 1.28 / (64 / 66) = 1.32 on the button sheets.
        DrawLabel(canvas_, font, text, x * sx_, y * sy_, em * sy_, Stretch(), style, align);
    }

private:
    TCanvas& canvas_;
    float sx_, sy_;
};

// Copies `part` into `canvas` at (dx, dy).
void Blit(TCanvas& canvas, const TCanvas& part, int dx, int dy) {
    // Replaces the pixels, alpha included, without blending or clipping; the part must lie wholly
    // inside the canvas.
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x) canvas.At(dx + x, dy + y) = part.At(x, y);
}

// ---------------------------------------------------------------------------
// Background

TCanvas Background() {
    const int w = 1024, h = 1024;
    TCanvas c(w, h);
    const float sx = w / kVirtualWidth, sy = h / kVirtualHeight;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Samples at the pixel's centre, then converts to units and to fractions of the
            // screen.
            const float vx = (x + 0.5f) / sx, vy = (y + 0.5f) / sy;
            const float u = vx / kVirtualWidth, v = vy / kVirtualHeight;
            // Dusk: deep blue above, a warm glow low behind the hills.
            TColor sky = Mix(Hex(0x070B1E), Hex(0x1B2550), SmoothStep(0.0f, 0.7f, v));
            // Each mix works on the result of the one before, so the dusk colours lie over the
            // blue and the clouds over both.
            sky = Mix(sky, Hex(0x6A3A6A), SmoothStep(0.45f, 0.85f, v) * 0.8f);
            sky = Mix(sky, Hex(0xE08A4A), SmoothStep(0.7f, 0.95f, v) * 0.75f);
            const float cloudA = FractalNoise(u * 4, v * 3, 4, 6, 201);
            const float cloudB = FractalNoise(u * 6 + 3, v * 4, 6, 5, 202);
            // The factor 1 - v lets the blue clouds fade out towards the horizon.
            sky = Mix(sky, Hex(0x3B5AA8), SmoothStep(0.05f, 0.6f, cloudA) * 0.35f * (1.0f - v));
            sky = Mix(sky, Hex(0x9A4A9A), SmoothStep(0.15f, 0.7f, cloudB) * 0.25f);
            c.At(x, y) = sky;
        }
    }
    TVirtualPainter p(c, sx, sy);
    // All stars draw from this one sequence. Adding, dropping or reordering a draw in the loop
    // changes every star after it.
    TRandom random(203);
    for (int i = 0; i < 260; ++i) {
        const float x = static_cast<float>(random.Range(0, kVirtualWidth));
        // The power crowds the stars towards the top: a draw of 0.5 lands at about 125 rather than
        // 190.
        const float y = static_cast<float>(std::pow(random.Unit(), 1.6) * 380.0);
        // The fifth power keeps big stars rare: a draw of 0.5 gives a radius of 0.55, and only
        // draws near 1 approach 2.1.
        const float r = 0.5f + static_cast<float>(std::pow(random.Unit(), 5.0)) * 1.6f;
        // Stars dim towards the horizon; at y = 380 about 16 % of the brightness is left.
        const float bright = static_cast<float>(random.Range(0.35, 1.0)) * (1.0f - y / 450.0f);
        p.Fill([&](float px, float py) { return CircleDistance(px, py, x, y, r * 2.5f); },
               [&](float px, float py) {
                   const float d = std::hypot(px - x, py - y) / (r * 2.5f);
                   return WithAlpha(Hex(0xF4F0FF), bright * std::pow(Clamp01(1.0f - d), 2.0f));
               },
               x - 5, y - 5, x + 5, y + 5);
    }

    // A black hole swirling on the left.
    const float bx = 105, by = 270;
    p.Fill([&](float px, float py) { return CircleDistance(px, py, bx, by, 80.0f); },
           [&](float px, float py) {
               const float r = std::hypot(px - bx, py - by) / 80.0f;
               const float a = std::atan2(py - by, px - bx);
               // Three arms that wind with the logarithm of the radius. The angle jumps by a full
               // turn on the left side, which times 3 is still whole turns, so no seam shows. The
               // lower limit keeps the logarithm finite at the centre.
               const float spiral = 0.5f + 0.5f * std::sin(a * 3.0f + std::log(std::max(r, 0.02f)) * 7.0f);
               const float disc = SmoothStep(0.2f, 0.35f, r) * SmoothStep(1.0f, 0.5f, r);
               // A thin bright ring that peaks at r = 0.22 and has dropped to about 0.37 at r =
               // 0.26.
               const float horizon = std::exp(-std::pow((r - 0.22f) / 0.04f, 2.0f));
               TColor out = Mix(Hex(0x7A3AC8), Hex(0xFFB070), spiral * SmoothStep(0.7f, 0.3f, r));
               out = Mix(out, Hex(0xFFF0D8), horizon);
               const float hole = SmoothStep(0.23f, 0.17f, r);
               out = Mix(out, Hex(0x000000), hole);
               // The three parts overlap around the ring and can add up to more than 1, hence the
               // clamp.
               out.a = Clamp01(hole + horizon * 0.9f + disc * (0.15f + 0.5f * spiral));
               return out;
           },
           bx - 82, by - 82, bx + 82, by + 82);

    // Far and near hills.
    for (int layer = 0; layer < 2; ++layer) {
        // Layer 0 is the far ridge; the near one is painted second and covers its foot.
        const TColor colour = layer == 0 ? Hex(0x2A2446) : Hex(0x0C0A16);
        const float base = layer == 0 ? 470.0f : 520.0f;
        const float height = layer == 0 ? 55.0f : 60.0f;
        const uint32_t seed = 210 + static_cast<uint32_t>(layer);
        p.Fill(
            [&](float px, float py) {
                const float ridge = base - height * (0.5f + 0.5f * FractalNoise(px / 260.0f, 0.5f, 64, 4, seed));
                // y grows downwards, so points below the ridge come out negative, that is inside.
                // On a slope the vertical gap is longer than the true distance, which the factor
                // 0.8 partly makes up for.
                return (ridge - py) * 0.8f;
            },
            [&](float, float py) { return Mix(colour, Hex(0x05040A), SmoothStep(base, 600.0f, py) * 0.6f); }, 0, 380,
            800, 600);
    }

    // The ball swinging on its rope from a floating rock on the right.
    const float ax = 690, ay = 118;  // hook
    const float ballX = 628, ballY = 392;
    // A floating island: flat grassy top, rock tapering to a jagged point.
    auto island = [&](float px, float py) {
        const float t = Clamp01((py - 100.0f) / 70.0f);
        // The width shrinks from 62 units at the top to nothing at the tip, with noise roughening
        // the side; halfway down it is about 36 before the noise.
        const float halfWidth = 62.0f * std::pow(1.0f - t, 0.8f) + 6.0f * FractalNoise(py / 9.0f, 0.5f, 64, 2, 205);
        const float side = std::fabs(px - 700.0f - 8.0f * t) - halfWidth;
        // The larger of several distances is the intersection of the shapes: here the tapering
        // sides cut off at y = 100 and y = 170.
        return std::max(side, std::max(100.0f - py, py - 170.0f)) * 0.8f;
    };
    p.Fill(
        island,
        [&](float px, float py) {
            const float strata =
                0.5f + 0.5f * std::sin(py * 0.45f + FractalNoise(px / 30.0f, py / 30.0f, 64, 3, 206) * 3.0f);
            TColor rock = Mix(Hex(0x4A4060), Hex(0x2A2438), strata * 0.6f + Clamp01((py - 100.0f) / 70.0f) * 0.5f);
            return Mix(rock, Hex(0x6A5A7A), SmoothStep(6.0f, 0.0f, std::fabs(px - 640.0f)) * 0.3f);
        },
        630, 95, 770, 175);
    // Cuts the same island off below y = 106, so the grass follows the rock's outline exactly. It
    // must come after the rock to lie over it.
    p.Fill([&](float px, float py) { return std::max(island(px, py), py - 106.0f); },
           [](float, float py) { return Mix(Hex(0x7CC23A), Hex(0x3E7A22), Clamp01((py - 99.0f) / 7.0f)); }, 630, 95,
           770, 110);

    // A glowing end zone down on the hills.
    const float ex = 215, ey = 548;
    // An ellipse with half axes 60 and 22. The distance is exact straight above and below the
    // centre and too small sideways, which only softens the edge there.
    p.Fill([&](float px, float py) { return std::hypot((px - ex) / 60.0f, (py - ey) / 22.0f) * 22.0f - 22.0f; },
           [&](float px, float py) {
               const float r = std::hypot((px - ex) / 60.0f, (py - ey) / 22.0f);
               const float ring = std::exp(-std::pow((r - 0.62f) / 0.08f, 2.0f));
               return WithAlpha(Mix(Hex(0x2EE68A), Hex(0xD8FFE8), ring), 0.35f * (1.0f - r) + ring * 0.8f);
           },
           ex - 62, ey - 24, ex + 62, ey + 24);
    p.Fill(
        [&](float px, float py) { return std::max(std::fabs(px - ex) - 45.0f, std::max(ey - 130.0f - py, py - ey)); },
        [&](float px, float py) {
            // The beam is strongest at the ground and reaches zero 120 units up, short of the
            // box's top at 130, so no hard upper edge shows.
            const float fade = Clamp01((ey - py) / 120.0f);
            return WithAlpha(Hex(0x7AF0B0), 0.22f * (1.0f - fade) * SmoothStep(40.0f, 0.0f, std::fabs(px - ex)));
        },
        ex - 45, ey - 130, ex + 45, ey);

    // The path it swings along, fading dots.
    const float ropeLength = std::hypot(ballX - ax, ballY - ay);
    // The angle is measured from straight down, hence the swapped arguments here and the sine for
    // x and cosine for y below.
    const float a0 = std::atan2(ballX - ax, ballY - ay);
    for (int i = 1; i <= 9; ++i) {
        // Each dot lies 0.06 radians further left on the ball's arc. Radius and opacity shrink
        // with i, from 4.65 and 0.405 to 1.85 and 0.045, and would turn negative if the loop ran
        // much longer.
        const float a = a0 - 0.06f * static_cast<float>(i);
        const float x = ax + std::sin(a) * ropeLength, y = ay + std::cos(a) * ropeLength;
        const float r = 5.0f - i * 0.35f;
        p.Fill([&](float px, float py) { return CircleDistance(px, py, x, y, r); },
               [&](float, float) { return WithAlpha(Hex(0xFFC070), 0.45f - i * 0.045f); }, x - 8, y - 8, x + 8, y + 8);
    }
    // The rope is painted before the hook and the ball, which hide its ends.
    p.Fill([&](float px, float py) { return SegmentDistance(px, py, ax, ay, ballX, ballY, 1.6f); },
           [](float, float) { return Hex(0xD9B98A); }, std::min(ax, ballX) - 4, ay - 4, std::max(ax, ballX) + 4,
           ballY + 4);
    p.Fill([&](float px, float py) { return CircleDistance(px, py, ax, ay, 4.0f); },
           [](float, float) { return Hex(0xC8CCD4); }, ax - 6, ay - 6, ax + 6, ay + 6);
    p.Fill([&](float px, float py) { return CircleDistance(px, py, ballX, ballY, 38.0f); },
           [&](float px, float py) {
               const float d = std::hypot(px - ballX, py - ballY) / 38.0f;
               return WithAlpha(Hex(0xFF9A40), 0.35f * std::pow(Clamp01(1.0f - d), 2.0f));
           },
           ballX - 40, ballY - 40, ballX + 40, ballY + 40);
    p.Fill([&](float px, float py) { return CircleDistance(px, py, ballX, ballY, 16.0f); },
           [&](float px, float py) {
               // Position on the ball in radii. The square root further down is the height of the
               // sphere at that point, held at 0 where the soft edge reaches past the rim.
               const float lx = (px - ballX) / 16.0f, ly = (py - ballY) / 16.0f;
               // Falling with lx and ly puts the light at the upper left, where the highlight also
               // sits; the centre gets 0.95.
               const float lit =
                   Clamp01(0.55f - 0.5f * lx - 0.6f * ly + 0.4f * std::sqrt(std::max(0.0f, 1 - lx * lx - ly * ly)));
               TColor out = Mix(Hex(0x8A2A06), Hex(0xFFA040), lit);
               const float spot = std::hypot(lx + 0.35f, ly + 0.4f);
               return Mix(out, Hex(0xFFF4E0), SmoothStep(0.3f, 0.1f, spot));
           },
           ballX - 18, ballY - 18, ballX + 18, ballY + 18);

    // Opaque edges, a see-through middle for the paused level behind.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h * 2 - 1;
            const float edge = SmoothStep(0.45f, 1.1f, std::hypot(u * 0.9f, v));
            TColor& px = c.At(x, y);
            px = Mix(px, Hex(0x03040A), edge * 0.5f);
            // Overwrites the alpha of every pixel, whatever the fills left there, so this pass has
            // to stay last. The middle gets 0.78 and the corners 1.
            px.a = Mix(0.78f, 1.0f, edge);
        }
    }
    return c;
}

// ---------------------------------------------------------------------------
// Button sheets

constexpr int kSheetWidth = 1024;
// Rows are stacked at this height; the blits in MakeButtonSheet place them by it.
constexpr int kRowHeight = 64;
// A half row (one button look) covers 400 x 66 units of the screen.
constexpr float kButtonUnitsX = 400.0f;
constexpr float kButtonUnitsY = 66.0f;

TCanvas TitleRow(const TFont& font, const char* title) {
    TCanvas row(kSheetWidth, kRowHeight);
    TVirtualPainter p(row, kSheetWidth / kVirtualWidth, kRowHeight / kButtonUnitsY);
    // Ornaments either side of the title.
    const float half = font.Measure(title, 52 * p.Sy(), p.Stretch()) / p.Sx() * 0.5f;
    for (int side = -1; side <= 1; side += 2) {
        const float inner = 400 + side * (half + 22), outer = 400 + side * (half + 150);
        p.Fill([&](float x, float y) { return SegmentDistance(x, y, inner, 33, outer, 33, 1.3f); },
               [&](float x, float) { return WithAlpha(Hex(0xFFC861), 1.0f - std::fabs(x - inner) / 140.0f); },
               std::min(inner, outer), 28, std::max(inner, outer), 38);
        // The sum of the two offsets gives a diamond reaching 6 units from the line's inner end.
        p.Fill([&](float x, float y) { return (std::fabs(x - inner) + std::fabs(y - 33)) - 6.0f; },
               [](float, float) { return Hex(0xFFE3A0); }, inner - 8, 25, inner + 8, 41);
    }
    TLabelStyle style;
    style.top = Hex(0xFFF2C0);
    style.bottom = Hex(0xFF9A2E);
    style.outline = Hex(0x3A1600);
    style.outlineWidth = 3;
    style.glow = Hex(0xFF8A20, 0.55f);
    style.glowRadius = 6;
    p.Label(font, title, 400, 33, 52, style);
    return row;
}

// One look of one button, 512 x 64 pixels.
TCanvas ButtonCell(const TFont& font, const TMenuLabel& label, bool selected) {
    TCanvas cell(kSheetWidth / 2, kRowHeight);
    // A cell is 400 units over 512 pixels, the same scale as the title row's 800 over 1024, so
    // lettering is stretched alike in both.
    TVirtualPainter p(cell, (kSheetWidth / 2) / kButtonUnitsX, kRowHeight / kButtonUnitsY);
    const float x0 = 14, y0 = 8, x1 = 386, y1 = 58, radius = 16;
    // Fill, frame and glow all use this one shape, so they stay aligned when the box changes.
    auto panel = [&](float x, float y) { return RoundedBoxDistance(x, y, x0, y0, x1, y1, radius); };
    if (label.hint) {
        // Information, not a button: a quiet frame and lighter text.
        p.Fill(
            panel, [&](float, float) { return Hex(0x0A1226, selected ? 0.55f : 0.4f); }, 0, 0, 400, 66);
        // The absolute value turns the filled box into a band: centred 1 unit inside the edge and
        // 1.6 wide, so it runs from 0.2 to 1.8 units inside.
        p.Fill([&](float x, float y) { return std::fabs(panel(x, y) + 1.0f) - 0.8f; },
               [&](float, float) { return Hex(0x7FB8E8, selected ? 0.8f : 0.45f); }, 0, 0, 400, 66);
        TLabelStyle style;
        style.top = selected ? Hex(0xE6F6FF) : Hex(0xB8DCF8);
        style.bottom = selected ? Hex(0xB8E4FF) : Hex(0x8CB8DC);
        style.shadow = Hex(0x000000, 0.7f);
        style.shadowOffset = 2;
        style.shadowBlur = 2;
        p.Label(font, label.text, 200, 33, 20, style);
        return cell;
    }
    if (selected) {
        // The blur needs a mask, so the panel is sampled here by hand. Coverage is half on the
        // edge and complete half a pixel inside it.
        TMask glow(cell.Width(), cell.Height());
        for (int y = 0; y < cell.Height(); ++y)
            for (int x = 0; x < cell.Width(); ++x)
                glow.At(x, y) = Clamp01(0.5f - panel((x + 0.5f) / p.Sx(), (y + 0.5f) / p.Sy()) * p.Sy());
        glow.Blur(10);
        // Drawn before the nearly opaque panel, which leaves mainly the halo around it visible.
        cell.DrawMask(glow, 0, 0, Hex(0xFF9A30, 0.9f));
        p.Fill(
            panel,
            [&](float, float y) { return Mix(Hex(0xFFC45A, 0.97f), Hex(0xE2601A, 0.97f), (y - y0) / (y1 - y0)); }, 0, 0,
            400, 66);
        // A gloss on the upper half; its opacity falls from 0.28 at y0 to 0 at the middle, y = 33,
        // where the box ends.
        p.Fill([&](float x,
                   float y) { return RoundedBoxDistance(x, y, x0 + 6, y0 + 3, x1 - 6, (y0 + y1) * 0.5f, radius - 4); },
               [&](float, float y) { return Hex(0xFFFFFF, 0.28f * (1.0f - (y - y0) / ((y1 - y0) * 0.5f))); }, 0, 0, 400,
               66);
        p.Fill([&](float x, float y) { return std::fabs(panel(x, y) + 1.0f) - 1.2f; },
               [](float, float) { return Hex(0xFFF3C8); }, 0, 0, 400, 66);
        TLabelStyle style;
        style.top = Hex(0xFFFFFF);
        style.bottom = Hex(0xFFF0D8);
        style.outline = Hex(0x7A2E00);
        style.outlineWidth = 2;
        style.shadow = Hex(0x5A1E00, 0.6f);
        style.shadowOffset = 2;
        style.shadowBlur = 2;
        p.Label(font, label.text, 200, 33, 30, style);
        return cell;
    }
    // The normal look: the same layers as the selected one, without the glow and in cooler
    // colours.
    p.Fill(
        panel, [&](float, float y) { return Mix(Hex(0x22335C, 0.86f), Hex(0x0E1530, 0.9f), (y - y0) / (y1 - y0)); }, 0,
        0, 400, 66);
    p.Fill([&](float x,
               float y) { return RoundedBoxDistance(x, y, x0 + 6, y0 + 3, x1 - 6, (y0 + y1) * 0.5f, radius - 4); },
           [&](float, float y) { return Hex(0xA8C8FF, 0.14f * (1.0f - (y - y0) / ((y1 - y0) * 0.5f))); }, 0, 0, 400,
           66);
    p.Fill([&](float x, float y) { return std::fabs(panel(x, y) + 1.0f) - 1.0f; },
           [](float, float) { return Hex(0x8FB4E8, 0.85f); }, 0, 0, 400, 66);
    TLabelStyle style;
    style.top = Hex(0xF2F6FF);
    style.bottom = Hex(0xB4C6E6);
    style.shadow = Hex(0x000000, 0.8f);
    style.shadowOffset = 2;
    style.shadowBlur = 2;
    p.Label(font, label.text, 200, 33, 30, style);
    return cell;
}

// ---------------------------------------------------------------------------
// Credits

TCanvas Credits(const TFont& font) {
    const int w = 1024, h = 1024;
    TCanvas c(w, h);
    TVirtualPainter p(c, w / kVirtualWidth, h / kVirtualHeight);
    const float x0 = 70, y0 = 24, x1 = 730, y1 = 576;
    p.Fill([&](float x, float y) { return RoundedBoxDistance(x, y, x0, y0, x1, y1, 22); },
           [&](float, float y) { return Mix(Hex(0x141C3A, 0.92f), Hex(0x070A18, 0.94f), (y - y0) / (y1 - y0)); }, 0, 0,
           800, 600);
    p.Fill([&](float x, float y) { return std::fabs(RoundedBoxDistance(x, y, x0, y0, x1, y1, 22) + 2.0f) - 1.0f; },
           [](float, float) { return Hex(0xFFC861, 0.8f); }, 0, 0, 800, 600);

    TLabelStyle title;
    title.top = Hex(0xFFF2C0);
    title.bottom = Hex(0xFF9A2E);
    title.outline = Hex(0x3A1600);
    title.outlineWidth = 3;
    title.glow = Hex(0xFF8A20, 0.5f);
    title.glowRadius = 8;
    p.Label(font, "VANTO", 400, 72, 56, title);

    TLabelStyle text;
    text.top = Hex(0xF2F6FF);
    text.bottom = Hex(0xC8D4EE);
    text.shadow = Hex(0x000000, 0.8f);
    text.shadowOffset = 2;
    text.shadowBlur = 2;
    p.Label(font, "A physics game made by the Vanto developers", 400, 122, 19, text);

    // Copies the body style for its shadow and changes only the fill, so later edits to `text` do
    // not reach it. The name and licence styles are made the same way.
    TLabelStyle heading = text;
    heading.top = Hex(0xFFD27A);
    heading.bottom = Hex(0xFFA040);
    p.Fill([](float x, float y) { return SegmentDistance(x, y, 150, 150, 650, 150, 0.8f); },
           [](float, float) { return Hex(0xFFC861, 0.5f); }, 140, 145, 660, 155);
    p.Label(font, "Built with these libraries", 400, 176, 18, heading);

    struct TLibrary {
        const char* name;
        const char* licence;
    };
    const TLibrary libraries[] = {
        {"SDL2", "zlib License"},
        {"SDL2_mixer", "zlib License"},
        {"OpenGL (Mesa)", "MIT License"},
        {"libpng", "PNG Reference Library License"},
        {"libjpeg-turbo", "IJG License, BSD-3-Clause"},
        {"zlib", "zlib License"},
        {"FreeType", "FreeType License"},
        {"Fontconfig", "MIT-style License"},
        {"libvorbis, libogg", "BSD-3-Clause"},
        {"Qt 6 (vanto_config)", "LGPL v3"},
        {"Liberation Sans font", "SIL Open Font License 1.1"},
    };
    TLabelStyle name = text;
    TLabelStyle licence = text;
    licence.top = Hex(0xA8D8FF);
    licence.bottom = Hex(0x84B4E0);
    // Eleven rows of 26 units run from 212 to 472. The rule below is at 506, so another row,
    // centred at 498, would touch it.
    float y = 212;
    for (const TLibrary& library : libraries) {
        // Names end at 388 and licences begin at 412, which leaves a gutter of 24 units around the
        // page's centre.
        p.Label(font, library.name, 388, y, 16, name, TAlign::Right);
        p.Label(font, library.licence, 412, y, 16, licence, TAlign::Left);
        y += 26;
    }
    p.Fill([](float x, float yy) { return SegmentDistance(x, yy, 150, 506, 650, 506, 0.8f); },
           [](float, float) { return Hex(0xFFC861, 0.5f); }, 140, 500, 660, 512);
    p.Label(font, "Every picture, sound and tune was made by the game's own tools.", 400, 526, 14, licence);
    TLabelStyle hint = heading;
    p.Label(font, "Click or press Enter to return", 400, 554, 15, hint);
    return c;
}

}  // namespace

TCanvas MakeMenuBackground() { return Background(); }

// Row 0 holds the title, and each label goes to the row it names, not to its place in the array.
// Rows must lie between 1 and 7: 0 would overwrite the title and 8 lies outside the sheet.
// `labelCount` must not exceed the length of the array.
TCanvas MakeButtonSheet(const TFont& font, const char* title, const TMenuLabel* labels, int labelCount) {
    TCanvas sheet(kSheetWidth, kRowHeight * 8);
    Blit(sheet, TitleRow(font, title), 0, 0);
    for (int i = 0; i < labelCount; ++i) {
        const TMenuLabel& label = labels[i];
        // The left half shows the normal look and the right half the selected one, at the same
        // height.
        Blit(sheet, ButtonCell(font, label, false), 0, label.row * kRowHeight);
        Blit(sheet, ButtonCell(font, label, true), kSheetWidth / 2, label.row * kRowHeight);
    }
    return sheet;
}

TCanvas MakeCredits(const TFont& font) { return Credits(font); }
