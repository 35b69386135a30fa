// How evenly the frames of a run show the ball moving: the judder of drawn
// motion. The world's path, as the frames should show it, runs straight
// from each tick's ball to the next: the ball after tick n shown at the
// time tick n + 1 begins (a picture blended between the last two ticks lags
// the newest by up to one tick). Each frame's drawn step is set against the
// step that path takes over the same time; the judder is the sum of their
// differences over the sum of the path's steps. A frame that draws the
// newest tick as it is shows motion in jumps (no step, then a whole tick's),
// and a large figure; one drawn between ticks at the frame's moment follows
// the path, and a figure near 0.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/vector_math.h"
#include "headless/headless_game.h"
#include "headless/input_script.h"

struct TDrawnFrame {
    double milliseconds = 0.0;  // the frame's time on the system clock
    TVec2 ball;                 // where it drew the ball
};

// `ticks`: the ball after each tick, by tick index. Frames whose time falls
// where the path has no tick on either side (before or after the ticks
// given) are passed over. 0 when the path does not move.
double JudderShare(const std::vector<TDrawnFrame>& frames, const std::map<int64_t, TVec2>& ticks);

// The judder of `run` playing `script` from level `level` of its game
// directory (the current one) at its frame rate, over the frames and ticks
// of that level's run (from its first key to its end). Whatever else the run
// is set up with (a window to draw on, observers) stays.
double RunJudder(THeadlessGame& run, uint32_t level, const TInputScript& script);
