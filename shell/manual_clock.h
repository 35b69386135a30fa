// A clock that moves only when told to: the headless driver and the tests
// set its readings, and sleeping advances it by the time slept.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/clock_source.h"

class TManualClock final : public IClockSource {
public:
    bool CounterFrequency(int64_t& ticksPerSecond) override {
        ticksPerSecond = frequency;
        return frequency > 0;
    }
    int64_t Counter() override { return counter; }
    uint32_t MultimediaMilliseconds() override { return milliseconds; }
    uint32_t TickCount() override { return tickCount; }
    void Sleep(uint32_t ms) override {
        sleeps.push_back(ms);
        counter += static_cast<int64_t>(ms) * frequency / 1000;
        milliseconds += ms;
    }

    // Moves the counter and the multimedia timer forward together.
    void AdvanceSeconds(double seconds) {
        counter += static_cast<int64_t>(seconds * static_cast<double>(frequency));
        milliseconds += static_cast<uint32_t>(seconds * 1000.0);
    }

    int64_t frequency = 1000000;  // 0: no high-resolution counter
    int64_t counter = 0;
    uint32_t milliseconds = 0;
    uint32_t tickCount = 0;
    std::vector<uint32_t> sleeps;
};
