// The player aids' figures and notices, drawn.
#include "hud/run_feedback.h"

#include <gtest/gtest.h>

#include <string>

#include "headless/headless_services.h"

// Every line of a notice or of a finished level's figures lies inside the
// dark panel drawn for it: a line printed at y shows from y + 3 (capitals)
// to y + 16 (descenders).
TEST(RunFeedback, TextSitsInsideItsPanel) {
    // A window as wide as the game's, and one so narrow that the notice is
    // set on several lines, each within the window.
    for (const int width : {1024, 400}) {
        SCOPED_TRACE(width);
        TRunFeedback feedback;
        feedback.OnCollisionLimit(3);
        TRecordingRenderer renderer;
        feedback.Draw(renderer, width, 768);
        TLevelSummary summary;
        summary.seconds = 12.5;
        summary.par = 10.0;
        summary.newRecord = true;
        summary.previousBest = 13.0;
        summary.lastLevel = true;
        feedback.OnLevelFinished(summary);
        feedback.ShowNotice("The new record could not be saved in /home/player/games/vanto/Records/01_first_swing.replay:"
                            " no right to write here.");
        feedback.Draw(renderer, width, 768);
        ASSERT_GE(renderer.texts.size(), 6u);
        for (const TRecordingRenderer::TText& text : renderer.texts) {
            const int x0 = text.x, x1 = text.x + renderer.TextWidth(text.text), y0 = text.y + 3, y1 = text.y + 16;
            const bool inside = std::any_of(renderer.panelBoxes.begin(), renderer.panelBoxes.end(), [&](const auto& box) {
                return box.x0 <= x0 && x1 <= box.x1 && box.y0 <= y0 && y1 <= box.y1;
            });
            EXPECT_TRUE(inside) << text.text << " at y " << text.y;
            if (text.text.find("could not be saved") != std::string::npos || text.text.find("write here") != std::string::npos) {
                EXPECT_GE(x0, 0) << text.text;
                EXPECT_LE(x1, width) << text.text;
            }
        }
    }
}
