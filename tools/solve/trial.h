// One play of a script through the headless game world, judged against a
// goal: finishing the level, or reaching a box with the ball or with an
// attached hook without the level restarting on the way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "headless/input_script.h"

// An axis-aligned box in game coordinates (y up).
struct TGoalBox {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    bool Holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct TGoal {
    uint32_t level = 0;     // the level played (index in the level list)
    int32_t entryId = -1;   // begin at START<entryId>, as vanto_sim --entry
    std::optional<TGoalBox> ball;  // met when the ball is in this box...
    std::optional<TGoalBox> hook;  // ...and the attached hook in this one
    int mostCollisions = 3;        // more ball collisions on the way fail the goal
};

struct TTrialResult {
    bool met = false;
    bool finished = false;  // the next level was loaded
    int frame = 0;          // the frame in which the goal was met, or the last frame played
    int collisions = 0;     // ball collisions counted by then
    std::string why;        // for a failure: "restarted", "script ended"
};

// Plays `script` in the game directory that is the current directory. A
// finished level always meets the goal; a restart (death, too many
// collisions) always fails it.
TTrialResult PlayTrial(const TInputScript& script, const TGoal& goal);
