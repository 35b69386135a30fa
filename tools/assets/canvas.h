// The pictures are painted in floating point, one RGBA value per pixel with
// straight (not premultiplied) alpha, rows from the top, and only turned into
// 8-bit PNG rows at the end.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct TColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

inline float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline TColor Mix(const TColor& a, const TColor& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
inline float SmoothStep(float edge0, float edge1, float x) {
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}
inline TColor Scale(const TColor& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline TColor WithAlpha(const TColor& c, float a) { return {c.r, c.g, c.b, a}; }
// A colour from 0xRRGGBB.
inline TColor Hex(uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// One channel of coverage, used for text and soft shapes before they are
// coloured and composited.
class TMask {
public:
    TMask(int width, int height) : width_(width), height_(height), values_(static_cast<size_t>(width) * height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    float& At(int x, int y) { return values_[static_cast<size_t>(y) * width_ + x]; }
    float At(int x, int y) const { return values_[static_cast<size_t>(y) * width_ + x]; }
    // Zero outside the mask.
    float Sample(int x, int y) const { return (x < 0 || y < 0 || x >= width_ || y >= height_) ? 0.0f : At(x, y); }

    // Three box blurs: close to a Gaussian of about this radius.
    void Blur(int radius);
    // Grows the covered area by `radius` pixels (a round structuring element).
    void Dilate(int radius);

private:
    int width_;
    int height_;
    std::vector<float> values_;
};

class TCanvas {
public:
    TCanvas(int width, int height, TColor fill = {0.0f, 0.0f, 0.0f, 0.0f})
        : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    TColor& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const TColor& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    // Coordinates wrap around: for tileable textures.
    const TColor& AtWrapped(int x, int y) const {
        x %= width_;
        y %= height_;
        return At(x < 0 ? x + width_ : x, y < 0 ? y + height_ : y);
    }

    // Paints `c` over the pixel with `coverage` (0..1) of its area ("over").
    void Blend(int x, int y, const TColor& c, float coverage);

    // Fills every pixel whose centre lies inside the shape given by a signed
    // distance function (negative inside, in pixels), antialiased over one
    // pixel, with the colour `paint(x, y)`. Only the box [x0, x1) x [y0, y1)
    // is visited.
    template <class Distance, class Paint>
    void FillShape(Distance distance, Paint paint, int x0, int y0, int x1, int y1) {
        x0 = std::max(0, x0);
        y0 = std::max(0, y0);
        x1 = std::min(width_, x1);
        y1 = std::min(height_, y1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                const float py = static_cast<float>(y) + 0.5f;
                const float coverage = Clamp01(0.5f - distance(px, py));
                if (coverage > 0.0f) Blend(x, y, paint(px, py), coverage);
            }
        }
    }

    // Paints the mask in one colour, offset by (dx, dy).
    void DrawMask(const TMask& mask, int dx, int dy, const TColor& c);
    // Paints the mask with a colour per pixel of the canvas.
    template <class Paint>
    void DrawMask(const TMask& mask, int dx, int dy, Paint paint) {
        for (int y = 0; y < mask.Height(); ++y) {
            for (int x = 0; x < mask.Width(); ++x) {
                const float m = mask.At(x, y);
                const int cx = x + dx;
                const int cy = y + dy;
                if (m <= 0.0f || cx < 0 || cy < 0 || cx >= width_ || cy >= height_) continue;
                Blend(cx, cy, paint(static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f), m);
            }
        }
    }

    // 8-bit rows from the top, RGB or RGBA.
    std::vector<uint8_t> ToBytes(bool withAlpha) const;

private:
    int width_;
    int height_;
    std::vector<TColor> pixels_;
};

// Gives every fully transparent pixel the colour of the nearest visible ones,
// so that filtering and mipmaps, which mix neighbouring texels without regard
// to alpha, do not pull a dark fringe into soft edges.
void BleedIntoTransparent(TCanvas& canvas);

// Signed distances (negative inside) of the shapes the pictures are made of.
float CircleDistance(float px, float py, float cx, float cy, float radius);
float RoundedBoxDistance(float px, float py, float x0, float y0, float x1, float y1, float radius);
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by, float halfWidth);
