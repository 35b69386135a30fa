#include "shell/clock_source.h"

#include <chrono>
#include <thread>

namespace {
int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

TSystemClock::TSystemClock() : startNanoseconds_(SteadyNanoseconds()) {}

bool TSystemClock::CounterFrequency(int64_t& ticksPerSecond) {
    ticksPerSecond = 1000000000;
    return true;
}

int64_t TSystemClock::Counter() { return SteadyNanoseconds(); }

uint32_t TSystemClock::MultimediaMilliseconds() {
    return static_cast<uint32_t>((SteadyNanoseconds() - startNanoseconds_) / 1000000);
}

uint32_t TSystemClock::TickCount() {
    // 64 ticks a second, reported in whole milliseconds.
    const int64_t ticks = (SteadyNanoseconds() - startNanoseconds_) / 15625000;
    return static_cast<uint32_t>(ticks * 15625 / 1000);
}

void TSystemClock::Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
