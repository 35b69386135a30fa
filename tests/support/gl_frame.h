// Reading back what was drawn into the current GL context's back buffer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "gfx/gl_api.h"

struct TRgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const TRgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const TRgb& other) const { return !(*this == other); }
    // Every channel within `tolerance` of the other's.
    bool Near(const TRgb& other, int tolerance) const {
        return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
               std::abs(b - other.b) <= tolerance;
    }
    int Sum() const { return r + g + b; }
};

inline std::ostream& operator<<(std::ostream& out, const TRgb& c) {
    return out << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// The back buffer as drawn so far, rows from the top of the window.
class TFrame {
public:
    TFrame(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height) {
        glFinish();
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        std::vector<TRgb> bottomUp(pixels_.size());
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
        glPopClientAttrib();
        for (int row = 0; row < height; ++row) {
            std::copy_n(bottomUp.begin() + size_t(height - 1 - row) * width, width,
                        pixels_.begin() + size_t(row) * width);
        }
    }
    // x from the left, y from the top.
    TRgb At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_;
    std::vector<TRgb> pixels_;
};
