// The time services the game reads: the high-resolution counter, the
// multimedia millisecond timer, the system tick count and sleeping. Timers
// and the game world take one of these, so tests drive them with exact
// values and a run is determined by its inputs.
#pragma once

#include <cstdint>

class IClockSource {
public:
    virtual ~IClockSource() = default;

    // Counter ticks per second; false when there is no high-resolution counter.
    virtual bool CounterFrequency(int64_t& ticksPerSecond) = 0;
    virtual int64_t Counter() = 0;
    // Milliseconds of the multimedia timer (wraps at 2^32).
    virtual uint32_t MultimediaMilliseconds() = 0;
    // The coarse system tick count the game world steps on, in milliseconds.
    virtual uint32_t TickCount() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// The tick count's 64 Hz ticks: the index of the tick a reading belongs to
// (a reading of floor(n * 15.625) ms is tick n), and the reading of tick n.
int64_t TickIndexOf(uint32_t tickCountMilliseconds);
uint32_t TickTimeOf(int64_t tick);

// The real clock on std::chrono. The tick count advances in steps of
// 15.625 ms (64 Hz), like the system tick the game's physics was tuned on.
class TSystemClock final : public IClockSource {
public:
    TSystemClock();
    bool CounterFrequency(int64_t& ticksPerSecond) override;
    int64_t Counter() override;
    uint32_t MultimediaMilliseconds() override;
    uint32_t TickCount() override;
    void Sleep(uint32_t milliseconds) override;

private:
    int64_t startNanoseconds_;
};
