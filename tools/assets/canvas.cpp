/*
 * Reworks coverage masks, composites colours onto a float canvas and turns the result into bytes.
 * A mask reaches the canvas through DrawMask and a distance function through FillShape, and both
 * end in Blend, one pixel at a time. BleedIntoTransparent changes only colours hidden under zero
 * alpha, so it belongs after the last painting and before ToBytes.
 */
#include "tools/assets/canvas.h"

namespace {

// One horizontal and one vertical running-sum pass of a box filter.
void BoxBlur(std::vector<float>& v, int width, int height, int radius) {
    // Holds the untouched row or column, because v is overwritten while the window still has to
    // subtract old values behind it.
    std::vector<float> line;
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    auto pass = [&](int count, int length, auto index) {
        line.resize(static_cast<size_t>(length));
        for (int c = 0; c < count; ++c) {
            for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = v[index(c, i)];
            float sum = 0.0f;
            // Values beyond the ends count as zero but the divisor stays 2 * radius + 1, so
            // coverage fades at the borders: with radius 1, {1, 0, 0} becomes {1/3, 1/3, 0}.
            for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[static_cast<size_t>(i)] : 0.0f;
            for (int i = 0; i < length; ++i) {
                v[index(c, i)] = sum * scale;
                const int out = i - radius;
                const int in = i + radius + 1;
                if (out >= 0) sum -= line[static_cast<size_t>(out)];
                if (in < length) sum += line[static_cast<size_t>(in)];
            }
        }
    };
    pass(height, width, [&](int row, int i) { return static_cast<size_t>(row) * width + i; });
    pass(width, height, [&](int col, int i) { return static_cast<size_t>(i) * width + col; });
}

}  // namespace

void TMask::Blur(int radius) {
    if (radius <= 0) return;
    // Each pass uses half the radius, so radius 8 spreads coverage up to 12 pixels. Radius 1 would
    // halve to 0 and blur nothing, hence the minimum of 1.
    for (int i = 0; i < 3; ++i) BoxBlur(values_, width_, height_, std::max(1, radius / 2));
}

void TMask::Dilate(int radius) {
    if (radius <= 0) return;
    // Results go to a second buffer; written in place, pixels already grown would be grown again.
    std::vector<float> out(values_.size(), 0.0f);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float best = 0.0f;
            for (int oy = -radius; oy <= radius; ++oy) {
                for (int ox = -radius; ox <= radius; ++ox) {
                    // A soft rim on the disc keeps the grown outline smooth.
                    const float edge =
                        Clamp01(static_cast<float>(radius) + 0.5f - std::sqrt(static_cast<float>(ox * ox + oy * oy)));
                    // For radius 2 the weight is 1 at offset (1, 1), 0.5 at (2, 0) and 0 at the
                    // corner (2, 2), which is skipped.
                    if (edge <= 0.0f) continue;
                    best = std::max(best, Sample(x + ox, y + oy) * edge);
                }
            }
            out[static_cast<size_t>(y) * width_ + x] = best;
        }
    }
    values_.swap(out);
}

// The pixel must lie on the canvas, since At does not check; FillShape and DrawMask clip first.
void TCanvas::Blend(int x, int y, const TColor& c, float coverage) {
    TColor& d = At(x, y);
    const float sa = Clamp01(c.a * coverage);
    if (sa <= 0.0f) return;
    const float outA = sa + d.a * (1.0f - sa);
    if (outA <= 0.0f) return;
    // Straight alpha needs the weighted sum divided by outA. Over a fully transparent pixel keep
    // is 0, so the old hidden colour has no influence.
    const float keep = d.a * (1.0f - sa);
    d.r = (c.r * sa + d.r * keep) / outA;
    d.g = (c.g * sa + d.g * keep) / outA;
    d.b = (c.b * sa + d.b * keep) / outA;
    d.a = outA;
}

void TCanvas::DrawMask(const TMask& mask, int dx, int dy, const TColor& c) {
    // A lambda is not a TColor, so this picks the template overload instead of calling itself.
    DrawMask(mask, dx, dy, [&c](float, float) { return c; });
}

std::vector<uint8_t> TCanvas::ToBytes(bool withAlpha) const {
    const size_t channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> bytes(pixels_.size() * channels);
    // Clamping comes first because a value above 1 would wrap in eight bits; 0.5 gives 128.
    auto quantise = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    size_t i = 0;
    for (const TColor& p : pixels_) {
        bytes[i++] = quantise(p.r);
        bytes[i++] = quantise(p.g);
        bytes[i++] = quantise(p.b);
        if (withAlpha) bytes[i++] = quantise(p.a);
    }
    return bytes;
}

void BleedIntoTransparent(TCanvas& canvas) {
    const int w = canvas.Width(), h = canvas.Height();
    std::vector<uint8_t> known(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) known[static_cast<size_t>(y) * w + x] = canvas.At(x, y).a > 0.0f;
    auto unknownNeighbours = [&](int x, int y, std::vector<int>& out) {
        for (int oy = -1; oy <= 1; ++oy) {
            for (int ox = -1; ox <= 1; ++ox) {
                const int nx = x + ox, ny = y + oy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || known[static_cast<size_t>(ny) * w + nx]) continue;
                out.push_back(ny * w + nx);
            }
        }
    };
    // Ring by ring outwards from the visible pixels: each transparent pixel
    // takes the mean colour of the neighbours already coloured.
    std::vector<int> frontier;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (known[static_cast<size_t>(y) * w + x]) unknownNeighbours(x, y, frontier);
    std::vector<std::pair<int, TColor>> coloured;
    while (!frontier.empty()) {
        // A pixel is pushed once per coloured neighbour, so repeats are dropped here.
        std::sort(frontier.begin(), frontier.end());
        frontier.erase(std::unique(frontier.begin(), frontier.end()), frontier.end());
        coloured.clear();
        for (int index : frontier) {
            const int x = index % w, y = index / w;
            float r = 0.0f, g = 0.0f, b = 0.0f;
            int count = 0;
            for (int oy = -1; oy <= 1; ++oy) {
                for (int ox = -1; ox <= 1; ++ox) {
                    const int nx = x + ox, ny = y + oy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<size_t>(ny) * w + nx]) continue;
                    const TColor& c = canvas.At(nx, ny);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++count;
                }
            }
            // count is at least 1, as a coloured neighbour put this pixel in the frontier. Writing
            // waits until the whole ring is computed, so the means do not depend on visiting
            // order.
            coloured.emplace_back(index, TColor{r / count, g / count, b / count, 0.0f});
        }
        frontier.clear();
        for (const auto& [index, colour] : coloured) {
            canvas.At(index % w, index / w) = colour;
            known[static_cast<size_t>(index)] = 1;
        }
        // Runs only once the whole ring is marked known, or its own pixels would be queued again.
        for (const auto& entry : coloured) unknownNeighbours(entry.first % w, entry.first / w, frontier);
    }
}

float CircleDistance(float px, float py, float cx, float cy, float radius) {
    return std::hypot(px - cx, py - cy) - radius;
}

float RoundedBoxDistance(float px, float py, float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    // The box shrinks by the radius and the final subtraction grows it back with round corners.
    // For a box from 0 to 10 with radius 2, hx is 3, and the edge point (10, 5) gives 2 + 0 - 2 =
    // 0.
    const float hx = (x1 - x0) * 0.5f - radius;
    const float hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::fabs(px - cx) - hx;
    const float qy = std::fabs(py - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    const float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - radius;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by, float halfWidth) {
    const float vx = bx - ax, vy = by - ay;
    const float wx = px - ax, wy = py - ay;
    const float lengthSq = vx * vx + vy * vy;
    // Clamping t gives round ends, and a segment of zero length becomes a circle.
    const float t = lengthSq > 0.0f ? Clamp01((wx * vx + wy * vy) / lengthSq) : 0.0f;
    return std::hypot(wx - vx * t, wy - vy * t) - halfWidth;
}
