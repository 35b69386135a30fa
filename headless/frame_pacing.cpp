/*
 * Measures how evenly a scripted run is drawn. RunJudder records the ball after each tick and in
 * each drawn frame through the game's observers, and JudderShare compares the steps between frames
 * with those of the path PathAt interpolates.
 */
#include "headless/frame_pacing.h"

#include <cmath>
#include <optional>

namespace {

constexpr double kTickMilliseconds = 1000.0 / 64.0;

// Where the path is at `milliseconds`: between the balls after ticks k - 1
// and k, k the tick the time falls in.
std::optional<TVec2> PathAt(double milliseconds, const std::map<int64_t, TVec2>& ticks) {
    // At 40 ms this is 2.56, so k is 2 and the place is 56% of the way from the ball after tick 1
    // to the ball after tick 2.
    const double ticksIn = milliseconds / kTickMilliseconds;
    const auto k = static_cast<int64_t>(std::floor(ticksIn));
    const auto before = ticks.find(k - 1);
    const auto after = ticks.find(k);
    if (before == ticks.end() || after == ticks.end()) return std::nullopt;
    const double into = ticksIn - static_cast<double>(k);
    return before->second + (after->second - before->second) * into;
}

}  // namespace

double JudderShare(const std::vector<TDrawnFrame>& frames, const std::map<int64_t, TVec2>& ticks) {
    double departure = 0.0;
    double travelled = 0.0;
    for (size_t i = 1; i < frames.size(); ++i) {
        const std::optional<TVec2> from = PathAt(frames[i - 1].milliseconds, ticks);
        const std::optional<TVec2> to = PathAt(frames[i].milliseconds, ticks);
        if (!from || !to) continue;
        const double path = Distance(*to, *from);
        const double drawn = Distance(frames[i].ball, frames[i - 1].ball);
        // Lengths of steps are compared, not places, so a constant lag costs nothing. Path steps
        // of 2 and 2 drawn as 0 and 4 depart by 2 + 2 over a path of 4, a share of 1.
        departure += std::fabs(drawn - path);
        travelled += path;
    }
    return travelled > 0.0 ? departure / travelled : 0.0;
}

double RunJudder(THeadlessGame& run, uint32_t level, const TInputScript& script) {
    std::map<int64_t, TVec2> ticks;
    std::vector<TDrawnFrame> frames;
    const auto inRun = [&] { return run.Game().playing && run.Game().levelList.current == level; };
    run.SetTickObserver([&](int64_t tick) {
        if (inRun()) ticks[tick] = run.Game().ball.position;
    });
    run.SetFrameObserver([&] {
        if (inRun()) frames.push_back({run.FrameMilliseconds(), run.Game().Drawn().BallPlace()});
    });
    run.NewGame(level);
    for (const TScriptFrame& frame : script.frames) {
        run.Frame(frame);
        if (run.Game().levelList.current != level) break;
    }
    // The observers refer to this function's local variables, so they must be gone before it
    // returns.
    run.SetTickObserver(nullptr);
    run.SetFrameObserver(nullptr);
    return JudderShare(frames, ticks);
}
