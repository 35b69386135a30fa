/*
 * Paints the game's textures and an aiming reticle pixel by pixel from noise, distance functions
 * and simple lighting, with fixed seeds. Materials with relief work in two passes: the first fills
 * a height field and any masks, the second colours each pixel and lights it. The light looks at
 * neighbouring heights, so the first pass must be complete before the second starts. Tiling rests
 * on scaling u and v by the same whole numbers that are passed to the noise as its period, so
 * change both together. GameTextures at the end ties the painting functions to their file names.
 */
#include "tools/assets/textures.h"

#include <cmath>

#include "tools/assets/noise.h"
#include "tools/assets/random.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// A tileable height field and the light it catches from the upper left, so
// bevels, bricks and cracks read as relief.
class THeightField {
public:
    // Heights start at zero and are stored row by row; At expects coordinates inside the field,
    // while Wrapped takes neighbours beyond the edge.
    THeightField(int width, int height) : width_(width), height_(height), v_(static_cast<size_t>(width) * height) {}
    float& At(int x, int y) { return v_[static_cast<size_t>(y) * width_ + x]; }
    float Wrapped(int x, int y) const {
        // The remainder of a negative number is negative in C++, hence the second step: with a
        // width of 256, x = -1 gives -1, then 255, the last column.
        x = (x % width_ + width_) % width_;
        y = (y % height_ + height_) % height_;
        return v_[static_cast<size_t>(y) * width_ + x];
    }
    // Lambert light relative to a flat surface (1.0 on flat ground).
    float Light(int x, int y, float strength) const {
        // Central differences through Wrapped, so the slope at column 0 uses column 255 and the
        // lighting shows no seam where tiles meet. A larger strength exaggerates the relief
        // without changing the stored heights.
        const float dx = (Wrapped(x + 1, y) - Wrapped(x - 1, y)) * 0.5f * strength;
        const float dy = (Wrapped(x, y + 1) - Wrapped(x, y - 1)) * 0.5f * strength;
        const float nx = -dx, ny = -dy, nz = 1.0f;
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        const float lx = -0.48f, ly = -0.56f, lz = 0.67f;
        const float lambert = (nx * lx + ny * ly + nz * lz) / len;
        // Dividing by lz makes flat ground exactly 1: 0.67 / 0.67. A slope facing the light
        // reaches about 1.49, one facing away stops at 0, so callers add a constant to keep
        // shadows from going black.
        return std::max(0.0f, lambert) / lz;
    }
    // Mirror highlight for shiny surfaces.
    float Gloss(int x, int y, float strength, float power) const {
        const float dx = (Wrapped(x + 1, y) - Wrapped(x - 1, y)) * 0.5f * strength;
        const float dy = (Wrapped(x, y + 1) - Wrapped(x, y - 1)) * 0.5f * strength;
        const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
        // Half vector between the light and a viewer straight above.
        const float hx = -0.26f, hy = -0.31f, hz = 0.91f;
        const float d = std::max(0.0f, (-dx * hx - dy * hy + hz) / len);
        // Flat ground is not free of gloss: d is 0.91 there, and with a power of 24 about 0.10
        // remains. Higher powers narrow the highlight and darken the flat parts.
        return std::pow(d, power);
    }

private:
    int width_, height_;
    std::vector<float> v_;
};

// Scales colour and leaves alpha alone. Light above 1 brightens, and the result is not clamped
// here.
TColor Shade(const TColor& albedo, float light) {
    return {albedo.r * light, albedo.g * light, albedo.b * light, albedo.a};
}
TColor Add(const TColor& c, float v) { return {c.r + v, c.g + v, c.b + v, c.a}; }
// Adds light of colour d on top of c, unlike Mix, which replaces part of c; used for glows that
// should brighten what lies below.
TColor AddColour(const TColor& c, const TColor& d, float k) {
    return {c.r + d.r * k, c.g + d.g * k, c.b + d.b * k, c.a};
}

// Runs `f(x, y, u, v)` for every pixel, u and v in [0, 1).
template <class F>
void ForEachPixel(TCanvas& canvas, F f) {
    // Samples at pixel centres: in a 256-pixel canvas u runs from 0.5 / 256 to 255.5 / 256, so the
    // first and last columns are one regular step apart across the seam.
    const float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            f(x, y, (static_cast<float>(x) + 0.5f) / w, (static_cast<float>(y) + 0.5f) / h);
}

// Draws a small shape at (cx, cy) and at its copies one tile away, so that
// marks crossing an edge continue on the other side.
template <class Distance, class Paint>
void FillWrapped(TCanvas& c, float cx, float cy, float reach, Distance distance, Paint paint) {
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // Nine candidate positions, the shape itself and its eight neighbours. With a width of 256, a
    // shape at cx = 2 with a reach of 9 is also drawn at 258, where its left part covers the last
    // columns.
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            const float px = cx + ox * w, py = cy + oy * h;
            // Skips copies that cannot touch the canvas. This relies on reach covering the whole
            // shape; too small a value drops copies and cuts the shape at its box.
            if (px + reach < 0 || py + reach < 0 || px - reach > w || py - reach > h) continue;
            // Both callbacks get coordinates relative to the centre of the copy, so a shape is
            // described once around (0, 0) and its colours match on both sides of an edge.
            c.FillShape([&](float x, float y) { return distance(x - px, y - py); },
                        [&](float x, float y) { return paint(x - px, y - py); }, static_cast<int>(px - reach) - 1,
                        static_cast<int>(py - reach) - 1, static_cast<int>(px + reach) + 2,
                        static_cast<int>(py + reach) + 2);
        }
    }
}

// ---------------------------------------------------------------------------
// Metal

TCanvas MetalPlate() {
    const int n = 256;
    TCanvas c(n, n);
    THeightField h(n, n);
    const float inset = 6.0f;
    const float rivets[4][2] = {{18, 18}, {238, 18}, {18, 238}, {238, 238}};
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float edge = std::min(std::min(px, n - px), std::min(py, n - py));
            float height = SmoothStep(1.0f, inset, edge) * 3.0f;  // the plate rises from its seam
            // Each rivet adds a half dome to the plate: 2.2 high at its centre and 0 at a radius
            // of 7, so it meets the surface without a step.
            for (const auto& r : rivets) {
                const float d = std::hypot(px - r[0], py - r[1]);
                if (d < 7.0f) height += 2.2f * std::sqrt(1.0f - (d / 7.0f) * (d / 7.0f));
            }
            h.At(x, y) = height;
        }
    }
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        // Noise with 2 cells across and 96 down gives strokes 48 times longer than they are thick,
        // the look of brushed metal. The second layer adds shorter, finer scratches.
        const float brushed = FractalNoise(u * 2, v * 96, {2, 96}, 3, 11) * 0.07f +
                              FractalNoise(u * 24, v * 160, {24, 160}, 2, 12) * 0.04f;
        const float stain = FractalNoise(u * 4, v * 4, 4, 4, 13);
        TColor albedo = Hex(0x8A949E);
        albedo = Add(albedo, brushed);
        albedo = Mix(albedo, Hex(0x5F5A52), SmoothStep(0.15f, 0.6f, stain) * 0.45f);
        const float light = h.Light(x, y, 1.6f);
        TColor out = Shade(albedo, 0.55f + 0.5f * light);
        out = Add(out, h.Gloss(x, y, 1.6f, 24.0f) * 0.25f);
        const float edge = std::min(std::min(x + 0.5f, n - x - 0.5f), std::min(y + 0.5f, n - y - 0.5f));
        // Only the outermost pixel on each side has an edge distance of 0.5, the next has 1.5, so
        // adjoining tiles together show a dark line two pixels wide.
        if (edge < 1.5f) out = Shade(out, 0.35f);  // the dark seam between plates
        c.At(x, y) = out;
    });
    return c;
}

TCanvas MetalTread() {
    const int n = 256;
    TCanvas c(n, n);
    THeightField h(n, n);
    // Raised lozenges in a herringbone, four by four per tile.
    const float cell = 64.0f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float height = 0.0f;
            for (int k = 0; k < 2; ++k) {
                // The second set is shifted by half a cell both ways and turned the other way. A
                // lozenge reaches 14 + 4 = 18 pixels from its centre, less than the half cell of
                // 32, so the cell border never cuts it.
                const float ox = k * cell * 0.5f, oy = k * cell * 0.5f;
                // Position relative to the cell's centre, from -32 to 32. Column 0 gives -31.5 in
                // the first set and 0.5 in the shifted one. The 64-pixel cell divides 256, which
                // makes the pattern tile.
                float lx = std::fmod(x + 0.5f + ox, cell) - cell * 0.5f;
                float ly = std::fmod(y + 0.5f + oy, cell) - cell * 0.5f;
                const float angle = (k == 0 ? 0.785f : -0.785f);
                const float rx = lx * std::cos(angle) + ly * std::sin(angle);
                const float ry = -lx * std::sin(angle) + ly * std::cos(angle);
                const float d = SegmentDistance(rx, ry, -14.0f, 0.0f, 14.0f, 0.0f, 4.0f);
                // The bevel starts 1.5 pixels outside the lozenge and is at full height 2.5 pixels
                // inside. Taking the maximum keeps the two sets from adding up.
                height = std::max(height, SmoothStep(1.5f, -2.5f, d) * 3.0f);
            }
            h.At(x, y) = height;
        }
    }
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const float grain = FractalNoise(u * 16, v * 16, 16, 3, 21) * 0.05f;
        const float wear = SmoothStep(0.1f, 0.5f, FractalNoise(u * 3, v * 3, 3, 4, 22));
        TColor albedo = Mix(Hex(0x7E858C), Hex(0x6B5E4E), wear * 0.5f);
        albedo = Add(albedo, grain);
        TColor out = Shade(albedo, 0.5f + 0.55f * h.Light(x, y, 1.4f));
        out = Add(out, h.Gloss(x, y, 1.4f, 30.0f) * 0.35f);
        c.At(x, y) = out;
    });
    return c;
}

TCanvas TechPanel() {
    const int n = 256;
    TCanvas c(n, n);
    THeightField h(n, n);
    // Panels: a large one and a column of small ones, separated by grooves.
    struct TRect {
        float x0, y0, x1, y1;
    };
    // The rectangles cover the tile without gaps or overlap; the grooves come from the inset in
    // the loop below. Keep neighbours sharing their edges when moving one.
    const TRect panels[] = {{0, 0, 168, 128},  {168, 0, 256, 64},   {168, 64, 256, 128},
                            {0, 128, 96, 256}, {96, 128, 256, 200}, {96, 200, 256, 256}};
    ForEachPixel(c, [&](int x, int y, float, float) {
        float best = -1.0f;
        for (const TRect& r : panels) {
            // Each panel shrinks by 2 pixels per side, leaving a groove of 4 between neighbours
            // and also across the tile's edge. The sign is flipped so that depth inside a panel is
            // positive.
            const float d = -RoundedBoxDistance(x + 0.5f, y + 0.5f, r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2, 4.0f);
            // The largest depth belongs to the panel the pixel lies in. The starting value of -1
            // is where the bevel is still at zero, so groove pixels stay at the bottom.
            best = std::max(best, d);
        }
        h.At(x, y) = SmoothStep(-1.0f, 4.0f, best) * 2.5f;
    });
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const float grime = FractalNoise(u * 6, v * 6, 6, 4, 31);
        TColor albedo = Mix(Hex(0x2F3B4A), Hex(0x3E4C5C), 0.5f + 0.5f * grime);
        albedo = Add(albedo, FractalNoise(u * 64, v * 64, 64, 2, 32) * 0.03f);
        TColor out = Shade(albedo, 0.55f + 0.5f * h.Light(x, y, 1.5f));
        out = Add(out, h.Gloss(x, y, 1.5f, 20.0f) * 0.12f);
        c.At(x, y) = out;
    });
    // Glowing strips and indicator lights.
    const TColor cyan = Hex(0x3FE0FF);
    // Draws a strip in two layers, a wide faint halo and then a narrow bright core over it. It
    // runs after the shading pass, so the strips look lit from within and take no shadow from the
    // relief.
    auto glowLine = [&](float ax, float ay, float bx, float by) {
        c.FillShape([&](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by, 6.0f); },
                    [&](float x, float y) {
                        // Distance to the bare centre line, with no thickness taken off. The
                        // halo's alpha falls from 0.35 on the line to 0.175 at 3 pixels and to 0
                        // at 6, where the shape ends.
                        const float d = SegmentDistance(x, y, ax, ay, bx, by, 0.0f);
                        return WithAlpha(cyan, 0.35f * (1.0f - d / 6.0f));
                    },
                    0, 0, n, n);
        c.FillShape([&](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by, 1.6f); },
                    [&](float, float) { return Hex(0xC8FAFF); }, 0, 0, n, n);
    };
    glowLine(24, 100, 144, 100);
    glowLine(120, 160, 232, 160);
    glowLine(40, 150, 40, 236);
    const float lights[][2] = {{190, 32}, {210, 32}, {230, 32}, {212, 96}};
    for (const auto& l : lights) {
        // The halo comes first here too, fading out at a radius of 8, and the solid lamp of radius
        // 3 goes on top.
        c.FillShape([&](float x, float y) { return CircleDistance(x, y, l[0], l[1], 8.0f); },
                    [&](float x, float y) {
                        return WithAlpha(Hex(0xFFB347), 0.4f * (1.0f - std::hypot(x - l[0], y - l[1]) / 8.0f));
                    },
                    0, 0, n, n);
        c.FillShape([&](float x, float y) { return CircleDistance(x, y, l[0], l[1], 3.0f); },
                    [&](float, float) { return Hex(0xFFE2A8); }, 0, 0, n, n);
    }
    return c;
}

// ---------------------------------------------------------------------------
// Stone and earth

TCanvas StoneBricks() {
    const int n = 256;
    const float bw = 128.0f, bh = 64.0f, mortar = 4.0f;
    TCanvas c(n, n);
    THeightField h(n, n);
    // Brick colours are worked out together with the heights but can be lit only when the field is
    // full, so they wait here for the second pass.
    std::vector<TColor> albedo(static_cast<size_t>(n) * n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const float px = x + 0.5f, py = y + 0.5f;
        const int row = static_cast<int>(py / bh);
        // Odd rows move by half a brick. The tile holds four rows, an even number, so the bond
        // also continues from the last row to the first of the next tile.
        const float shift = (row % 2) ? bw * 0.5f : 0.0f;
        const float bx = std::fmod(px + shift, bw);
        const float by = std::fmod(py, bh);
        // The remainder joins the halves of a brick cut by the tile's edge. In row 1, x = 250
        // gives 314.5 / 128 = 2, then 0, and x = 10 also gives 0, so both halves get the same
        // tint.
        const int column = static_cast<int>((px + shift) / bw) % 2;
        // Taking off half the mortar width leaves 2 pixels on each side of a joint, 4 in total.
        // Negative values lie in the mortar.
        const float edge = std::min(std::min(bx, bw - bx), std::min(by, bh - by)) - mortar * 0.5f;
        const float rough = FractalNoise(u * 16, v * 16, 16, 4, 41);
        const float chips = RidgedNoise(u * 8, v * 8, 8, 3, 42);
        // Noise shifts the edge distance before the step, so outlines are ragged. The result
        // serves as height blend and as colour mask, which keeps relief and colour aligned.
        const float brick = SmoothStep(0.0f, 5.0f, edge + rough * 2.5f);
        h.At(x, y) = brick * (3.0f + rough * 0.8f - chips * 0.6f) + (1.0f - brick) * rough * 0.3f;
        // Hashing row and column gives one value for the whole brick, so the tint changes from
        // stone to stone and not within one.
        const float tint = HashUnit(row, column, 43);
        TColor stone = Mix(Hex(0x8C8172), Hex(0xA89C88), tint);
        stone = Mix(stone, Hex(0x6E6A63), HashUnit(row, column, 44) * 0.5f);
        stone = Add(stone, rough * 0.06f);
        stone =
            Mix(stone, Hex(0x4F5A3C), SmoothStep(0.35f, 0.75f, FractalNoise(u * 5, v * 5, 5, 4, 45)) * 0.55f);  // moss
        const TColor mortarColour = Add(Hex(0x5A554D), rough * 0.04f);
        albedo[static_cast<size_t>(y) * n + x] = Mix(mortarColour, stone, brick);
    });
    ForEachPixel(c, [&](int x, int y, float, float) {
        c.At(x, y) = Shade(albedo[static_cast<size_t>(y) * n + x], 0.45f + 0.6f * h.Light(x, y, 1.3f));
    });
    return c;
}

TCanvas Rock() {
    const int n = 256;
    TCanvas c(n, n);
    THeightField h(n, n);
    std::vector<float> crack(static_cast<size_t>(n) * n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const float ridges = RidgedNoise(u * 4, v * 4, 4, 5, 51);
        const float body = FractalNoise(u * 3, v * 3, 3, 5, 52);
        const TCellSample cell = CellNoise(u * 6, v * 6, 6, 53);
        // The two nearest cell points are equally far away on a border between cells, so the
        // difference is 0 there. k rises from 0 in the crack to 1 once the difference reaches
        // 0.08.
        const float k = SmoothStep(0.0f, 0.08f, cell.second - cell.nearest);
        crack[static_cast<size_t>(y) * n + x] = 1.0f - k;
        // Broad ridges dominate the relief, and the cracks cut 2 units into it.
        h.At(x, y) = ridges * 7.0f + body * 4.0f + k * 2.0f;
    });
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        // Three whole sine periods over the height of the tile, so the layers meet at the seam.
        // The noise shifts the phase and bends them.
        const float strata = 0.5f + 0.5f * std::sin(v * 2 * kPi * 3 + FractalNoise(u * 4, v * 4, 4, 3, 54) * 3.0f);
        TColor albedo = Mix(Hex(0x5D5349), Hex(0x8A7E6E), strata * 0.6f + 0.2f * FractalNoise(u * 8, v * 8, 8, 3, 55));
        albedo = Mix(albedo, Hex(0x2A2622), crack[static_cast<size_t>(y) * n + x] * 0.8f);
        c.At(x, y) = Shade(albedo, 0.4f + 0.65f * h.Light(x, y, 0.9f));
    });
    return c;
}

TCanvas Dirt() {
    const int n = 256;
    TCanvas c(n, n);
    THeightField h(n, n);
    std::vector<float> pebble(static_cast<size_t>(n) * n);
    std::vector<uint32_t> pebbleId(static_cast<size_t>(n) * n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const TCellSample cell = CellNoise(u * 12, v * 12, 12, 61);
        // Some digits of the cell's id pick the pebble's radius, from 0.22 to just under 0.40 of a
        // cell. A cell is about 21 pixels wide, so that is roughly 5 to 8 pixels.
        const float size = 0.22f + 0.18f * ((cell.cellId >> 4) % 100) / 100.0f;
        // Cells whose id is not divisible by three stay bare soil. Elsewhere the mask is 1 inside
        // the pebble and fades out over the last 0.08 of its radius.
        const float p = (cell.cellId % 3 == 0) ? SmoothStep(size, size - 0.08f, cell.nearest) : 0.0f;
        pebble[static_cast<size_t>(y) * n + x] = p;
        pebbleId[static_cast<size_t>(y) * n + x] = cell.cellId;
        // The root gives a rounded dome. The max is needed outside pebbles too: the root of a
        // negative number is NaN, and multiplying it by p = 0 would still leave NaN in the field.
        h.At(x, y) = FractalNoise(u * 8, v * 8, 8, 5, 62) * 2.0f +
                     p * 3.0f * std::sqrt(std::max(0.0f, 1.0f - cell.nearest / size));
    });
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const float tone = FractalNoise(u * 4, v * 4, 4, 4, 63);
        TColor soil = Mix(Hex(0x4A3424), Hex(0x6E4F34), 0.5f + 0.6f * tone);
        soil = Add(soil, FractalNoise(u * 64, v * 64, 64, 2, 64) * 0.05f);
        const uint32_t id = pebbleId[static_cast<size_t>(y) * n + x];
        // The same id chooses the stone's colour, so a pebble has one shade throughout.
        const TColor stone = Mix(Hex(0x7D776E), Hex(0xA29684), static_cast<float>(id % 97) / 97.0f);
        const TColor albedo = Mix(soil, stone, pebble[static_cast<size_t>(y) * n + x]);
        c.At(x, y) = Shade(albedo, 0.45f + 0.6f * h.Light(x, y, 1.2f));
    });
    return c;
}

TCanvas Grass() {
    const int n = 256;
    TCanvas c(n, n);
    // A dark ground tone that shows between the blades; they bring their own shading, so no height
    // field is used.
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const float tone = FractalNoise(u * 4, v * 4, 4, 4, 71);
        c.At(x, y) = Mix(Hex(0x1F3A14), Hex(0x2F5A1E), 0.5f + 0.6f * tone);
    });
    // Blades and flowers share this one sequence. Adding, removing or reordering a draw changes
    // everything placed after it.
    TRandom random(72);
    for (int i = 0; i < 5200; ++i) {
        const float x = static_cast<float>(random.Range(0, n));
        const float y = static_cast<float>(random.Range(0, n));
        const float length = static_cast<float>(random.Range(7, 18));
        const float lean = static_cast<float>(random.Range(-0.45, 0.45));
        // The lean is in radians from upright, at most 0.45 or about 26 degrees. The tip's y is
        // smaller than the root's because y grows downwards.
        const float tipX = x + std::sin(lean) * length, tipY = y - std::cos(lean) * length;
        const float shade = static_cast<float>(random.Unit());
        const TColor base = Mix(Hex(0x2C5A1A), Hex(0x4E8A2A), shade);
        const TColor tip = Mix(Hex(0x7DB340), Hex(0xB6D65C), shade);
        const float halfWidth = static_cast<float>(random.Range(0.6, 1.2));
        FillWrapped(
            c, x, y, length + 2,
            [&](float px, float py) {
                // t runs from 0 at the root to 1 at the tip and thins the blade to 30 percent: a
                // half width of 1.0 ends at 0.3.
                const float t = Clamp01(-(py) / (y - tipY + 1e-3f));
                return SegmentDistance(px, py, 0, 0, tipX - x, tipY - y, halfWidth * (1.0f - 0.7f * t));
            },
            [&](float, float py) { return Mix(base, tip, Clamp01(-py / length)); });
    }
    // A few small flowers.
    for (int i = 0; i < 14; ++i) {
        const float x = static_cast<float>(random.Range(0, n)), y = static_cast<float>(random.Range(0, n));
        const TColor petal = (i % 2) ? Hex(0xF2E6A0) : Hex(0xE8A6D8);
        FillWrapped(
            c, x, y, 4, [](float px, float py) { return CircleDistance(px, py, 0, 0, 2.4f); },
            [&](float, float) { return petal; });
        // The centre must follow the petals, or they would cover it.
        FillWrapped(
            c, x, y, 2, [](float px, float py) { return CircleDistance(px, py, 0, 0, 0.9f); },
            [](float, float) { return Hex(0xF0A020); });
    }
    return c;
}

TCanvas WoodPlanks() {
    const int n = 256;
    const int planks = 4;
    const float ph = static_cast<float>(n) / planks;
    TCanvas c(n, n);
    THeightField h(n, n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        // The tile's edge runs through the middle of a plank, so the planks
        // above and below the seam are one and the same.
        const float shifted = std::fmod(y + 0.5f + ph * 0.5f, static_cast<float>(n));
        // Plank 0 covers rows 224 to 255 and 0 to 31. Row 255 gives 31.5 and row 0 gives 32.5,
        // both in plank 0 and one step apart, so hashes and grain agree across the seam.
        const int plank = static_cast<int>(shifted / ph);
        const float py = std::fmod(shifted, ph);
        const float joint = HashUnit(plank, 0, 81) * n;
        // Adding n keeps the argument from going negative. With the joint at 10, x = 250 gives
        // 496.5, then 240.5 after the remainder, and the next line turns that into 15.5, the short
        // way round.
        const float dx = std::fabs(std::fmod(x + 0.5f - joint + n, static_cast<float>(n)) - 0.0f);
        const float jointDistance = std::min(dx, n - dx);
        const float edge = std::min(std::min(py, ph - py), jointDistance);
        // The gap between planks and the butt joint share one bevel, since edge is the distance to
        // whichever is nearer. Grain noise adds a slight roughness on top.
        h.At(x, y) = SmoothStep(0.5f, 3.0f, edge) * 2.0f + FractalNoise(u * 2, v * 32, {2, 32}, 3, 82) * 0.3f;
        // Rings: stretched along the plank, bent by noise.
        const float warp = FractalNoise(u * 2, v * 8, {2, 8}, 3, 83 + static_cast<uint32_t>(plank)) * 4.0f;
        // Three ring periods across a plank. The term with the plank number shifts the phase, so
        // neighbours do not show the same pattern.
        const float rings = 0.5f + 0.5f * std::sin((py / ph) * 2 * kPi * 3.0f + warp + plank * 1.7f);
        const float fibres = FractalNoise(u * 4, v * 128, {4, 128}, 2, 84) * 0.5f + 0.5f;
        TColor albedo = Mix(Hex(0x7A4A26), Hex(0xA8703E), rings * 0.6f + fibres * 0.3f);
        albedo = Mix(albedo, Hex(0x5C361C), HashUnit(plank, 1, 85) * 0.35f);
        // One knot per plank, an ellipse along the grain with a darker core.
        float kx = std::fabs(x + 0.5f - HashUnit(plank, 2, 86) * n);
        // Measures the shorter way round the tile, so a knot near the left or right edge continues
        // on the other side.
        kx = std::min(kx, n - kx);
        // Dividing only the x distance by 2.2 stretches the knot along the grain. Its centre stays
        // between 30 and 70 percent of the plank's width, away from the long edges.
        const float knotD = std::hypot(kx / 2.2f, py - ph * (0.3f + 0.4f * HashUnit(plank, 3, 87)));
        albedo = Mix(albedo, Hex(0x5A3218), SmoothStep(9.0f, 4.0f, knotD) * 0.7f);
        albedo = Mix(albedo, Hex(0x3A1E0C), SmoothStep(4.0f, 1.5f, knotD));
        c.At(x, y) = albedo;
    });
    // Colours can be lit in place because Light reads only the height field and never the canvas.
    ForEachPixel(
        c, [&](int x, int y, float, float) { c.At(x, y) = Shade(c.At(x, y), 0.5f + 0.55f * h.Light(x, y, 1.3f)); });
    // Nail heads at both ends of each plank.
    for (int p = 0; p < planks; ++p) {
        // Must use the same hash arguments as the joint in the pixel pass, or the nails would
        // drift away from the plank ends.
        const float joint = HashUnit(p, 0, 81) * n;
        for (float side : {9.0f, -9.0f}) {
            for (float off : {0.3f, 0.7f}) {
                // Undoes the half-plank shift of the pixel pass: plank 0 at 0.3 gives 19.2 - 32 +
                // 256 = 243.2, a row that belongs to plank 0. cx may leave the canvas, and
                // FillWrapped then draws the copy that is visible.
                const float cx = joint + side, cy = std::fmod(p * ph + ph * off - ph * 0.5f + n, static_cast<float>(n));
                FillWrapped(
                    c, cx, cy, 4, [](float px, float py) { return CircleDistance(px, py, 0, 0, 2.2f); },
                    [](float px, float py) {
                        return Mix(Hex(0xB8B8B0), Hex(0x4A4A48), Clamp01((px + py) * 0.25f + 0.5f));
                    });
            }
        }
    }
    return c;
}

// ---------------------------------------------------------------------------
// Cold, hot and dangerous

TCanvas Ice() {
    const int n = 256;
    TCanvas c(n, n);
    THeightField h(n, n);
    std::vector<float> crackA(static_cast<size_t>(n) * n), crackB(static_cast<size_t>(n) * n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        // Noise bends the large cells sideways so the long cracks are not straight; the small
        // cells stay unbent.
        const TCellSample big = CellNoise(u * 3 + FractalNoise(u * 4, v * 4, 4, 3, 91) * 0.15f, v * 3, 3, 92);
        const TCellSample small = CellNoise(u * 9, v * 9, 9, 93);
        crackA[static_cast<size_t>(y) * n + x] = SmoothStep(0.05f, 0.0f, big.second - big.nearest);
        crackB[static_cast<size_t>(y) * n + x] = SmoothStep(0.04f, 0.0f, small.second - small.nearest) * 0.5f;
        // Large cracks are cut into the relief, while the fine ones appear only as colour. The
        // crack value must be stored before this line reads it.
        h.At(x, y) = FractalNoise(u * 4, v * 4, 4, 4, 94) * 2.0f - crackA[static_cast<size_t>(y) * n + x] * 1.5f;
    });
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const float depth = 0.5f + 0.5f * FractalNoise(u * 3, v * 3, 3, 5, 95);
        TColor albedo = Mix(Hex(0x5E9EC8), Hex(0xD8F0FF), depth);
        const float frost = SmoothStep(0.2f, 0.7f, FractalNoise(u * 8, v * 8, 8, 4, 96));
        albedo = Mix(albedo, Hex(0xF2FAFF), frost * 0.45f);
        TColor out = Shade(albedo, 0.7f + 0.35f * h.Light(x, y, 1.0f));
        const size_t i = static_cast<size_t>(y) * n + x;
        // Blending after the shading keeps the cracks white whichever way the surface slopes.
        out = Mix(out, Hex(0xFFFFFF), crackA[i] * 0.8f + crackB[i] * 0.6f);
        out = Add(out, h.Gloss(x, y, 1.0f, 40.0f) * 0.3f);
        c.At(x, y) = out;
    });
    return c;
}

TCanvas Lava() {
    const int n = 256;
    TCanvas c(n, n);
    THeightField h(n, n);
    std::vector<float> heat(static_cast<size_t>(n) * n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const float warpX = FractalNoise(u * 3, v * 3, 3, 3, 101) * 0.25f;
        const float warpY = FractalNoise(u * 3, v * 3, 3, 3, 102) * 0.25f;
        const TCellSample cell = CellNoise(u * 5 + warpX, v * 5 + warpY, 5, 103);
        const float crack = SmoothStep(0.18f, 0.0f, cell.second - cell.nearest);
        const float pools = SmoothStep(0.25f, 0.6f, FractalNoise(u * 2, v * 2, 2, 4, 104));
        // Heat from cracks and from open pools adds up, so it is clamped to 1. This single value
        // then drives both height and colour.
        const float t = Clamp01(crack + pools * 0.9f);
        heat[static_cast<size_t>(y) * n + x] = t;
        // Molten areas are flattened: at t = 1 the height is 0, and only the cold crust keeps its
        // bumps.
        h.At(x, y) = (1.0f - t) * (2.0f + FractalNoise(u * 16, v * 16, 16, 3, 105) * 1.5f);
    });
    ForEachPixel(c, [&](int x, int y, float, float) {
        const float t = heat[static_cast<size_t>(y) * n + x];
        // Only the crust takes light from the relief. The hot colours stay unshaded, so the melt
        // seems to glow by itself.
        const TColor crust = Shade(Hex(0x2A1A16), 0.6f + 0.6f * h.Light(x, y, 1.2f));
        TColor hot = Mix(Hex(0xC22A06), Hex(0xFF8A1A), SmoothStep(0.2f, 0.7f, t));
        hot = Mix(hot, Hex(0xFFE68A), SmoothStep(0.75f, 1.0f, t));
        // Crust near a crack glows red.
        const TColor rim = Mix(crust, Hex(0x7A1A08), SmoothStep(0.0f, 0.25f, t));
        // The ramp by heat: crust at 0, reddened crust up to 0.25, a blend into the melt between
        // 0.2 and 0.45, and yellow only above 0.75. The overlap between the stages avoids hard
        // rings.
        c.At(x, y) = Mix(rim, hot, SmoothStep(0.2f, 0.45f, t));
    });
    return c;
}

TCanvas HazardStripes() {
    const int n = 256;
    const float period = 64.0f;
    TCanvas c(n, n);
    THeightField h(n, n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        h.At(x, y) = FractalNoise(u * 16, v * 16, 16, 3, 111) * 0.6f;
        // Constant along diagonals where x + y is the same. The period of 64 goes four times into
        // 256, so stripes continue over both edges.
        const float phase = std::fmod(x + 0.5f + y + 0.5f, period);
        // Yellow fills the first half of the period, with edges softened over 1.5 pixels: phase 16
        // gives 1, phase 40 gives 0.
        const float band = SmoothStep(0.0f, 1.5f, phase) * SmoothStep(period * 0.5f, period * 0.5f - 1.5f, phase);
        TColor paint = Mix(Hex(0x16140F), Hex(0xF2B705), band);
        // Worn paint shows the steel below, mostly along scratches.
        const float scratches = RidgedNoise(u * 6, v * 2, {6, 2}, 4, 112);
        // Scratches and larger worn patches can overlap and sum to more than 1, which is why the
        // value is clamped before mixing.
        const float wear =
            SmoothStep(0.78f, 0.9f, scratches) + SmoothStep(0.45f, 0.7f, FractalNoise(u * 5, v * 5, 5, 4, 113)) * 0.6f;
        paint = Mix(paint, Hex(0x7C7F82), Clamp01(wear));
        paint =
            Mix(paint, Hex(0x3A2A18), SmoothStep(0.3f, 0.8f, FractalNoise(u * 3, v * 3, 3, 4, 114)) * 0.35f);  // grime
        c.At(x, y) = paint;
    });
    ForEachPixel(
        c, [&](int x, int y, float, float) { c.At(x, y) = Shade(c.At(x, y), 0.7f + 0.35f * h.Light(x, y, 1.0f)); });
    return c;
}

TCanvas Water() {
    const int n = 256;
    TCanvas c(n, n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        // Slow noise bends the cell pattern, so the light lines curve instead of forming
        // straight-sided cells. It has a whole-number period itself and so keeps the tile closed.
        const float wx = FractalNoise(u * 2, v * 2, 2, 3, 121) * 0.3f;
        const float wy = FractalNoise(u * 2, v * 2, 2, 3, 122) * 0.3f;
        const TCellSample cell = CellNoise(u * 6 + wx, v * 6 + wy, 6, 123);
        // Brightest on the borders between cells. Squaring thins the lines: a half-bright 0.5
        // drops to 0.25, while the centre stays at 1.
        const float caustic = std::pow(SmoothStep(0.25f, 0.0f, cell.second - cell.nearest), 2.0f);
        const float depth = 0.5f + 0.5f * FractalNoise(u * 3, v * 3, 3, 4, 124);
        TColor out = Mix(Hex(0x0B3A66), Hex(0x1F7FB0), depth);
        out = AddColour(out, Hex(0x9FE8FF), caustic * 0.55f);
        c.At(x, y) = out;
    });
    return c;
}

// ---------------------------------------------------------------------------
// See-through materials and zone markers (opacity maps: RGBA)

TCanvas Glass() {
    const int n = 256;
    TCanvas c(n, n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        // Two whole periods along the diagonal, so the streaks tile. The 12th power keeps only the
        // crests: a middle value of 0.5 falls to about 0.0002.
        const float streak =
            std::pow(0.5f + 0.5f * std::sin((u + v) * 2 * kPi * 2.0f + FractalNoise(u * 2, v * 2, 2, 2, 131)), 12.0f);
        const float tint = 0.5f + 0.5f * FractalNoise(u * 4, v * 4, 4, 3, 132);
        TColor out = Mix(Hex(0x8FC8E8), Hex(0xCFEFFF), tint);
        out = Mix(out, Hex(0xFFFFFF), streak * 0.8f);
        // Streaks are more opaque as well as whiter, since a reflection hides what is behind it.
        // The range goes from 0.28 to 0.83 with tint and streak both at 1.
        out.a = 0.28f + 0.1f * tint + streak * 0.45f;
        c.At(x, y) = out;
    });
    return c;
}

// Radial marker: `paint(r, angle)` with r in [0, 1] from the centre to the
// edge of the image; nothing beyond the edge circle.
template <class Paint>
TCanvas RadialMarker(int n, Paint paint) {
    TCanvas c(n, n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        // Moves the origin to the middle of the image, so r is 1 at the middle of each side and
        // about 1.41 in the corners.
        const float dx = u * 2.0f - 1.0f, dy = v * 2.0f - 1.0f;
        const float r = std::hypot(dx, dy);
        TColor out = paint(r, std::atan2(dy, dx), u, v);
        // Multiplies the alpha chosen by paint, so a marker fades out between 0.96 and 1 whatever
        // it draws, and the corners stay transparent.
        out.a *= SmoothStep(1.0f, 0.96f, r);
        c.At(x, y) = out;
    });
    return c;
}

TCanvas EndZone() {
    return RadialMarker(256, [](float r, float angle, float u, float v) {
        const float rings = std::pow(0.5f + 0.5f * std::cos(r * 2 * kPi * 4.0f), 6.0f);
        // A whole number of rays, 12, closes the pattern where the angle jumps from pi to -pi. The
        // r term twists them slightly, and the last factor hides them near the centre, where they
        // would crowd together.
        const float rays = std::pow(0.5f + 0.5f * std::cos(angle * 12.0f + r * 4.0f), 8.0f) * SmoothStep(0.1f, 0.4f, r);
        const float sparkle = SmoothStep(0.6f, 0.9f, FractalNoise(u * 12, v * 12, 12, 2, 141));
        const float core = SmoothStep(0.45f, 0.0f, r);
        // A band that peaks between 0.9 and 0.92, inside the fade that RadialMarker applies.
        const float rim = SmoothStep(0.78f, 0.9f, r) * SmoothStep(1.0f, 0.92f, r);
        TColor out = Mix(Hex(0x1ED67A), Hex(0xB8FFD8), core);
        out = Mix(out, Hex(0xFFFFFF), rim * 0.6f + sparkle * 0.4f);
        out.a = Clamp01(0.18f + core * 0.6f + rings * 0.3f * (1.0f - r) + rays * 0.35f + rim * 0.8f + sparkle * 0.3f);
        return out;
    });
}

TCanvas MagnetField() {
    TCanvas c = RadialMarker(256, [](float r, float, float, float) {
        const float rings = std::pow(0.5f + 0.5f * std::cos(r * 2 * kPi * 5.0f), 4.0f);
        TColor out = Mix(Hex(0x4E7BFF), Hex(0xC0D0FF), rings);
        // Opacity drops with the radius to 30 percent at the edge, so the field looks weaker
        // further out.
        out.a = Clamp01((0.12f + rings * 0.35f) * (1.0f - r * 0.7f));
        return out;
    });
    // A horseshoe magnet in the middle: red body, steel poles.
    const float cx = 128, cy = 120, outer = 34, inner = 18;
    // The upper half is a ring, the lower half two straight legs.
    auto horseshoe = [&](float x, float y) {
        // Negative inside the ring between the two radii: 26 from the centre gives -8, 10 gives 8,
        // which is the hole.
        if (y <= cy) {
            const float d = std::hypot(x - cx, y - cy);
            return std::max(d - outer, inner - d);
        }
        // Legs use the same radii as the ring, measured sideways. At y = cy both formulas agree,
        // so the halves join without a step. The last term ends the legs 36 pixels below.
        const float across = std::fabs(x - cx);
        return std::max(std::max(across - outer, inner - across), y - cy - 36.0f);
    };
    // Subtracting 3 from the distance grows the shape by 3 pixels. Drawn first, it remains visible
    // as a dark outline around the magnet.
    c.FillShape([&](float x, float y) { return horseshoe(x, y) - 3.0f; },
                [](float, float) { return Hex(0x101018, 0.8f); }, 80, 70, 176, 176);
    c.FillShape(
        horseshoe,
        [&](float x, float y) {
            const TColor body = Mix(Hex(0xFF5A4A), Hex(0xB01818), Clamp01((x - cx + y - cy) / 80.0f + 0.5f));
            const TColor pole = Mix(Hex(0xF0F4F8), Hex(0x8A949E), Clamp01((x - cx) / 60.0f + 0.5f));
            // The lowest 16 pixels of each leg, from 20 to 36 below the centre, are steel.
            return y > cy + 20.0f ? pole : body;
        },
        80, 70, 176, 176);
    return c;
}

TCanvas BlackHole() {
    return RadialMarker(256, [](float r, float angle, float u, float v) {
        // Spiral arms: the angle winds with the log of the radius.
        const float spiral = 0.5f + 0.5f * std::sin(angle * 3.0f + std::log(std::max(r, 0.02f)) * 7.0f +
                                                    FractalNoise(u * 6, v * 6, 6, 3, 151) * 2.0f);
        const float disc = SmoothStep(0.16f, 0.3f, r) * SmoothStep(0.95f, 0.45f, r);
        const float hole = SmoothStep(0.2f, 0.14f, r);
        // A thin bell curve around r = 0.2, the rim of the hole: at 0.23 it is down to about 0.37.
        const float horizon = std::exp(-std::pow((r - 0.2f) / 0.03f, 2.0f));
        TColor out = Mix(Hex(0x5A1E8C), Hex(0xFF9A4A), spiral * SmoothStep(0.6f, 0.25f, r));
        out = Mix(out, Hex(0xFFE8C0), horizon);
        // Black goes on after the bright horizon so that the glow cannot spill into the hole.
        out = Mix(out, Hex(0x000000), hole);
        // The hole counts towards alpha, so the centre is opaque black and not see-through.
        out.a = Clamp01(hole + horizon + disc * (0.25f + 0.55f * spiral));
        return out;
    });
}

TCanvas SoundZone() {
    return RadialMarker(256, [](float r, float, float, float) {
        const float waves = std::pow(0.5f + 0.5f * std::cos(r * 2 * kPi * 6.0f), 10.0f);
        TColor out = Mix(Hex(0x2AA7A0), Hex(0xC8FFF6), waves);
        // The waves fade from r = 0.3 outwards, and a small dot marks the centre.
        out.a = Clamp01((0.06f + waves * 0.5f) * SmoothStep(1.0f, 0.3f, r) + SmoothStep(0.08f, 0.0f, r) * 0.6f);
        return out;
    });
}

// ---------------------------------------------------------------------------
// Far away: the backdrop and the reflection map

// Open sky with soft clouds, for the levels outdoors; the level's backdrop
// colour turns it to dusk or storm.
TCanvas Sky() {
    const int n = 512;
    TCanvas c(n, n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const float haze = 0.5f + 0.5f * FractalNoise(u * 2, v * 2, 2, 3, 171);
        TColor out = Mix(Hex(0x3C82D2), Hex(0x8CC2F0), haze);
        // Cloud bodies where the noise is high; their tops catch the light
        // (the cloud thins towards the sun, up and to the left).
        const float body = FractalNoise(u * 3, v * 3, 3, 6, 172);
        const float cloud = SmoothStep(0.05f, 0.45f, body);
        // Samples the same noise a little up and to the left, so seed and octaves must match body.
        // With body at 0.40 and 0.35 there, lit is 0.05 and the brightness 0.85; with 0.45 there
        // it falls to 0.25.
        const float lit = body - FractalNoise(u * 3 - 0.04f, v * 3 - 0.06f, 3, 6, 172);
        const TColor cloudColour = Mix(Hex(0xC8D2E0), Hex(0xFFFFFF), Clamp01(0.55f + lit * 6.0f));
        c.At(x, y) = Mix(out, cloudColour, cloud * 0.9f);
    });
    return c;
}

TCanvas Nebula() {
    const int n = 512;
    TCanvas c(n, n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const float a = FractalNoise(u * 3, v * 3, 3, 6, 161);
        // The offset of 7 is a whole number of noise cells, so the period of 4 still closes at the
        // edge.
        const float b = FractalNoise(u * 4 + 7, v * 4, 4, 6, 162);
        const float dust = RidgedNoise(u * 5, v * 5, 5, 5, 163);
        TColor out = Mix(Hex(0x060914), Hex(0x13203F), 0.5f + 0.5f * a);
        out = AddColour(out, Hex(0x6A2C8A), SmoothStep(0.0f, 0.7f, a) * 0.55f);
        out = AddColour(out, Hex(0x1E7F9A), SmoothStep(0.05f, 0.7f, b) * 0.45f);
        // Dust lanes go on after the coloured glows to darken them, and before the stars, which
        // stay clear of them.
        out = Mix(out, Hex(0x04050A), SmoothStep(0.55f, 0.9f, dust) * 0.5f);
        c.At(x, y) = out;
    });
    TRandom random(164);
    for (int i = 0; i < 900; ++i) {
        const float x = static_cast<float>(random.Range(0, n)), y = static_cast<float>(random.Range(0, n));
        // The 6th power makes large stars rare: a draw of 0.5 gives 0.016, and 0.9 gives 0.53 with
        // a radius of about 1.46.
        const float big = static_cast<float>(std::pow(random.Unit(), 6.0));
        const float radius = 0.5f + big * 1.8f;
        const TColor star =
            Mix(Hex(0xFFFFFF), (i % 3 == 0) ? Hex(0xFFD8A0) : Hex(0xA8C8FF), static_cast<float>(random.Unit()) * 0.6f);
        // The glow ends at three radii, so a reach of four plus 2 leaves room for its soft edge.
        FillWrapped(
            c, x, y, radius * 4 + 2, [&](float px, float py) { return CircleDistance(px, py, 0, 0, radius * 3.0f); },
            [&](float px, float py) {
                const float d = std::hypot(px, py) / (radius * 3.0f);
                return WithAlpha(star, std::pow(Clamp01(1.0f - d), 2.5f) * (0.5f + big));
            });
    }
    return c;
}

TCanvas ChromeSphereMap() {
    const int n = 256;
    TCanvas c(n, n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        // A mirror ball seen from the front: sky above the horizon, dark floor below.
        const float dx = u * 2 - 1, dy = v * 2 - 1;
        // Capping r lets the corners outside the ball carry on with the rim's colours.
        const float r = std::min(1.0f, std::hypot(dx, dy));
        // Vertical part of the mirrored view direction. Halfway up, dy = -0.5 and r = 0.5 give
        // -0.71; at the rim the sine is 1. The lower bound on r avoids dividing by zero in the
        // centre.
        const float ny = dy / std::max(r, 1e-3f) * std::sin(r * kPi * 0.5f);
        TColor sky = Mix(Hex(0xF4F8FF), Hex(0x5E86C0), Clamp01(-ny * 1.4f));
        TColor ground = Mix(Hex(0x6A6258), Hex(0x1E1C1A), Clamp01(ny * 1.6f));
        TColor out = ny < 0 ? sky : ground;
        // Covers the hard change between sky and ground at ny = 0 with a bright band centred
        // slightly above it.
        out = Mix(out, Hex(0xFFFFFF), std::exp(-std::pow((ny + 0.02f) / 0.04f, 2.0f)) * 0.7f);  // horizon glare
        const float sun = std::hypot(dx + 0.35f, dy + 0.4f);
        out = Mix(out, Hex(0xFFFFFF), SmoothStep(0.16f, 0.04f, sun));
        out = Add(out, FractalNoise(u * 8, v * 8, 8, 3, 171) * 0.04f);
        c.At(x, y) = out;
    });
    return c;
}

// ---------------------------------------------------------------------------
// The ball and the rope

TCanvas Ball() {
    const int n = 256;
    TCanvas c(n, n);
    ForEachPixel(c, [&](int x, int y, float u, float v) {
        const float dx = u * 2 - 1, dy = v * 2 - 1;
        const float r = std::hypot(dx, dy);
        const float angle = std::atan2(dy, dx);
        // Warm orange shell with a white band and a blue eye facing the player.
        const float grain = FractalNoise(u * 16, v * 16, 16, 3, 181) * 0.04f;
        TColor out = Mix(Hex(0xFF9A1F), Hex(0xE0550E), SmoothStep(0.15f, 1.0f, r));
        // A white ring, solid from 0.52 to 0.60 and gone at 0.50 and 0.62.
        out = Mix(out, Hex(0xFFF4E0), SmoothStep(0.06f, 0.04f, std::fabs(r - 0.56f)));
        const float eye = SmoothStep(0.3f, 0.27f, r);
        out = Mix(out, Mix(Hex(0x2E7CF6), Hex(0x153A8C), r / 0.3f), eye);
        // The glint sits up and to the left of the centre, on the side the materials' light comes
        // from. It must follow the eye or be painted over.
        out = Mix(out, Hex(0xFFFFFF), SmoothStep(0.1f, 0.06f, std::hypot(dx + 0.09f, dy + 0.09f)));
        // Seams between the four segments of the shell.
        const float seam = std::fabs(std::sin(angle * 2.0f));
        out = Mix(out, Hex(0x7A2A06), SmoothStep(0.07f, 0.0f, seam) * SmoothStep(0.66f, 0.7f, r) * 0.7f);
        out = Add(out, grain);
        c.At(x, y) = out;
    });
    return c;
}

TCanvas Rope() {
    // Across the rope (s) 64 pixels, along it (t) 128: the rope is 5 units
    // wide and the texture repeats every 10 units, so pixels stay square.
    const int w = 64, h = 128;
    TCanvas c(w, h);
    ForEachPixel(c, [&](int x, int y, float s, float t) {
        // Four is a whole number, so t = 0 and t = 1 fall at the same point of a strand and the
        // rope repeats. The s term slants the strands.
        const float phase = t * 4.0f + s * 1.2f;  // four twists per repeat
        const float strand = std::fmod(phase, 1.0f);
        const float round = std::sin(strand * kPi);  // each strand bulges
        // Profile of a round cord: 1 in the middle, 0.87 at a quarter of the width, 0 at the
        // sides. It darkens the edges, so a flat strip looks round.
        const float across = std::sqrt(std::max(0.0f, 1.0f - std::pow(s * 2 - 1, 2.0f)));
        const float fibre = FractalNoise(s * 4, t * 32, {4, 32}, 2, 191) * 0.08f;
        TColor out = Mix(Hex(0x6B4E2C), Hex(0xD9B98A), round * 0.85f + fibre);
        out = Shade(out, 0.45f + 0.6f * across);
        c.At(x, y) = out;
    });
    return c;
}

}  // namespace

// Lists functions without calling them, so building the list paints nothing. The flag is true for
// the entries whose functions set their own alpha; a new see-through material needs it as well.
std::vector<TTextureAsset> GameTextures() {
    return {
        {"Textures/metal_plate.png", false, MetalPlate},
        {"Textures/metal_tread.png", false, MetalTread},
        {"Textures/tech_panel.png", false, TechPanel},
        {"Textures/stone_bricks.png", false, StoneBricks},
        {"Textures/rock.png", false, Rock},
        {"Textures/dirt.png", false, Dirt},
        {"Textures/grass.png", false, Grass},
        {"Textures/wood_planks.png", false, WoodPlanks},
        {"Textures/ice.png", false, Ice},
        {"Textures/lava.png", false, Lava},
        {"Textures/hazard_stripes.png", false, HazardStripes},
        {"Textures/water.png", false, Water},
        {"Textures/glass.png", true, Glass},
        {"Textures/end_zone.png", true, EndZone},
        {"Textures/magnet.png", true, MagnetField},
        {"Textures/black_hole.png", true, BlackHole},
        {"Textures/sound_zone.png", true, SoundZone},
        {"Textures/backdrop_sky.png", false, Sky},
        {"Textures/backdrop_nebula.png", false, Nebula},
        {"Textures/chrome.png", false, ChromeSphereMap},
        {"Textures/vanto.png", false, Ball},
        {"Textures/rope.png", false, Rope},
    };
}

// Paints one reticle shape three times, from widest to narrowest: a soft halo grown by 3.5 pixels,
// a dark outline grown by 1.5 and the bright shape itself. The order matters, since each layer
// covers the middle of the one before.
TCanvas MakeCursor() {
    const int n = 64;
    const float cx = 32, cy = 32;
    TCanvas c(n, n);
    // Dark halo first, so the reticle stays visible on bright walls.
    auto reticle = [&](float x, float y, float grow) {
        // A ring of radius 20 that reaches 2 pixels to either side, plus grow.
        float d = std::fabs(CircleDistance(x, y, cx, cy, 20.0f)) - 2.0f - grow;
        // Gaps in the ring at the four ticks.
        const float ax = std::fabs(x - cx), ay = std::fabs(y - cy);
        // The gaps shrink as the shape grows: 5 pixels to each side of the axis for the bright
        // ring, 3.5 for the outline, so the ring's cut ends are outlined too.
        if (std::min(ax, ay) < 5.0f - grow) d = std::max(d, 5.0f - grow - std::min(ax, ay));
        // Ticks and centre dot are joined after the gaps are cut; before that, the cut would
        // remove them as well.
        d = std::min(d, SegmentDistance(x, y, cx, cy - 28, cx, cy - 12, 1.8f + grow));
        d = std::min(d, SegmentDistance(x, y, cx, cy + 12, cx, cy + 28, 1.8f + grow));
        d = std::min(d, SegmentDistance(x, y, cx - 28, cy, cx - 12, cy, 1.8f + grow));
        d = std::min(d, SegmentDistance(x, y, cx + 12, cy, cx + 28, cy, 1.8f + grow));
        d = std::min(d, CircleDistance(x, y, cx, cy, 2.6f + grow));
        return d;
    };
    // The halo's alpha grows with the depth inside the shape, from about 0.1 at its edge to 0.35
    // at 1.4 pixels in.
    c.FillShape(
        [&](float x, float y) { return reticle(x, y, 3.5f); },
        [&](float x, float y) { return WithAlpha(Hex(0x000000), 0.35f * Clamp01(-reticle(x, y, 3.5f) / 2.0f + 0.3f)); },
        0, 0, n, n);
    c.FillShape([&](float x, float y) { return reticle(x, y, 1.5f); }, [](float, float) { return Hex(0x3A1A00, 0.9f); },
                0, 0, n, n);
    c.FillShape([&](float x, float y) { return reticle(x, y, 0.0f); },
                [&](float x, float y) {
                    // White in the centre, turning orange with distance and fully so at 26 pixels,
                    // near the outer ends of the ticks.
                    return Mix(Hex(0xFFFFFF), Hex(0xFFB030), Clamp01(std::hypot(x - cx, y - cy) / 26.0f));
                },
                0, 0, n, n);
    return c;
}
