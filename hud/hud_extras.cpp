/*
 * Prints the HUD's column of text lines and the start prompt, on the top layer alone. With the
 * aids on it prints the whole HUD outlined; without them it adds just the run and record lines, in
 * plain text, and those need a keeper that keeps records.
 */
#include "hud/hud_extras.h"

#include <cstdio>
#include <string>

#include "records/record_keeper.h"
#include "sim/game.h"

namespace {

const TVec3f kHudGreen{0.0f, 1.0f, 0.0f};

}  // namespace

void THudExtras::Drawn(const TGame& world, TDrawLayer layer, IGameRenderer& renderer, bool) {
    if (layer != TDrawLayer::kTop) return;
    const bool aids = world.hud.feedback;
    const auto print = [&](int x, int y, const std::string& text) {
        if (aids) {
            renderer.PrintOutlinedText(x, y, text, kHudGreen);
        } else {
            renderer.PrintText(x, y, text);
        }
    };
    // Without the aids the world has drawn its own HUD.
    if (aids) {
        if (world.hud.showFps) {
            char fps[64];
            std::snprintf(fps, sizeof fps, "FPS: %.0f", world.frameTimer.fps);
            print(10, 35, fps);
        }
        print(10, 50,
              "Collisions: " + std::to_string(world.clock.gameCollisions) + "/" +
                  std::to_string(TGame::kMaxCollisions) + " allowed");
        print(10, 65, "Game time: " + world.clock.GameTimeText());
        print(10, 80, "Total play: " + world.clock.TotalTimeText());
    }
    if (records_ != nullptr && records_->Settings().keep) {
        print(10, 95, (aids ? "This run: " : "Run: ") + TGameClock::FormatTime(world.RunSeconds()));
        // A best below zero stands for a level without a record.
        const double best = records_->BestSeconds();
        print(10, 110, best < 0.0 ? std::string("Best: none yet") : "Best: " + TGameClock::FormatTime(best));
    }
    const IGameWindow* window = world.Links().window;
    if (aids && !world.playing && world.promptShown && window) {
        const char* const prompt = "Press a key to play";
        // Centred on the measured text: 19 characters of 8 pixels in a window of 640 by 480 start
        // at x (640 - 152) / 2 = 244, y 310.
        print((window->Width() - renderer.TextWidth(prompt)) / 2, window->Height() / 2 + 70, prompt);
    }
}
