// A real game window on the test display (Xvfb in CI), and reading back what
// was drawn into it. Tests that need a window skip when there is no display.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gl_window.h"
#include "shell/message_box.h"
#include "tests/support/gl_frame.h"

// A display a window can be seen on: SDL's off-screen fallback does not count.
//
// The video subsystem and the GL library stay up for the rest of the process
// while windows come and go (SDL counts each start and stop): closing the
// display unloads the GL driver, whose leftovers would then show up as leaks
// from unknown code under the sanitizers.
inline bool DisplayAvailable() {
    static const bool available = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool visible = driver != nullptr && (std::string(driver) == "x11" || std::string(driver) == "wayland");
        if (!visible || SDL_GL_LoadLibrary(nullptr) != 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        return true;
    }();
    return available;
}

// The box around every pixel that is not black.
struct TLitBox {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive
    int count = 0;
    bool onlyGreen = true;  // every lit pixel is pure green

    static TLitBox Of(const TFrame& frame) {
        TLitBox box;
        for (int y = 0; y < frame.Height(); ++y) {
            for (int x = 0; x < frame.Width(); ++x) {
                const TRgb c = frame.At(x, y);
                if (c == TRgb{}) continue;
                if (!(c == TRgb{0, 255, 0})) box.onlyGreen = false;
                if (box.count++ == 0) {
                    box.left = box.right = x;
                    box.top = box.bottom = y;
                }
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    }
};

struct TWindowTest : ::testing::Test {
    void SetUp() override {
        if (!DisplayAvailable()) GTEST_SKIP() << "no display to open a window on";
    }

    static TVideoSettings SmallWindow(int width = 320, int height = 240) {
        TVideoSettings video;
        video.width = width;
        video.height = height;
        video.bpp = 32;
        video.fullscreen = false;
        return video;
    }

    // Opens a window and fails the test when that does not work.
    std::unique_ptr<TGLWindow> Open(const TVideoSettings& video = SmallWindow()) {
        auto window = std::make_unique<TGLWindow>(messages, video);
        EXPECT_TRUE(window->Create());
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
        return window;
    }

    TRecordingMessageBox messages;
};
