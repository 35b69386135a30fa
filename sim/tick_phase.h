// How far a frame lies into the tick it falls in, from what the world reads
// anyway: the tick count (whole ticks, in milliseconds) and the frame
// timer's high-resolution counter. The counter does not say where the ticks
// begin, so each frame narrows it down: a frame in tick k at counter time c
// means tick 0 began after c - (k + 1) T and at or before c - k T (T the
// tick's length). A few frames at any rate that is not a multiple of 64
// pin it to well under a millisecond; at a multiple it stays a constant
// guess, which moves every frame by the same step all the same.
#pragma once

#include <cstdint>

class TTickPhase {
public:
    // A frame at `counter` (of `frequency` a second) in tick `tick`.
    void Observe(int64_t counter, int64_t frequency, int64_t tick);
    // How far into tick `tick` the frame at `counter` lies, from 0 to 1; 1
    // when nothing is known yet.
    double Into(int64_t counter, int64_t frequency, int64_t tick) const;
    // Forgets what it learnt (another clock).
    void Reset() { *this = TTickPhase(); }

private:
    // Seconds of the counter since the first frame seen.
    double Seconds(int64_t counter, int64_t frequency) const;

    bool known_ = false;
    int64_t origin_ = 0;
    int64_t frequency_ = 0;
    // Bounds of when tick 0 began, in seconds after the first frame.
    double earliest_ = 0.0;
    double latest_ = 0.0;
};
