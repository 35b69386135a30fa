/*
 * Narrows down when tick 0 began by intersecting the interval each frame allows, then places a
 * frame within its tick from the middle of what is left.
 */
#include "sim/tick_phase.h"

#include <algorithm>

namespace {
constexpr double kTickSeconds = 1.0 / 64.0;
}  // namespace

double TTickPhase::Seconds(int64_t counter, int64_t frequency) const {
    return static_cast<double>(counter - origin_) / static_cast<double>(frequency);
}

void TTickPhase::Observe(int64_t counter, int64_t frequency, int64_t tick) {
    if (frequency <= 0) return;
    if (!known_ || frequency != frequency_) {
        known_ = true;
        origin_ = counter;
        frequency_ = frequency;
        // The first frame is second 0 of this scale, so seen in tick 2 it puts the start of tick 0
        // between 3/64 and 2/64 s earlier.
        earliest_ = -(tick + 1) * kTickSeconds;
        latest_ = -tick * kTickSeconds;
        return;
    }
    const double now = Seconds(counter, frequency);
    const double earliest = now - (tick + 1) * kTickSeconds;
    const double latest = now - tick * kTickSeconds;
    if (earliest > latest_ || latest < earliest_) {
        // Nothing fits what was learnt: the clock jumped; start again from here.
        earliest_ = earliest;
        latest_ = latest;
        return;
    }
    earliest_ = std::max(earliest_, earliest);
    latest_ = std::min(latest_, latest);
}

double TTickPhase::Into(int64_t counter, int64_t frequency, int64_t tick) const {
    if (!known_ || frequency != frequency_) return 1.0;
    // The midpoint can be off by half the remaining interval, so the result is clamped to the
    // tick.
    const double start = 0.5 * (earliest_ + latest_) + tick * kTickSeconds;
    return std::clamp((Seconds(counter, frequency) - start) / kTickSeconds, 0.0, 1.0);
}
