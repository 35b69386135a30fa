/*
 * Derives the counter, the millisecond timer and the 64 Hz tick count from one steady clock, so
 * changes to the wall time never move them.
 */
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

// Reading 15 gives (960 + 999) / 1000 = 1, where plain division would give 0.
int64_t TickIndexOf(uint32_t tickCountMilliseconds) {
    // Rounded up: the reading drops the fraction of a millisecond.
    return (static_cast<int64_t>(tickCountMilliseconds) * 64 + 999) / 1000;
}

uint32_t TickTimeOf(int64_t tick) { return static_cast<uint32_t>(tick * 125 / 8); }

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
    // Whole ticks come first, so the value moves in steps: 40 ms holds 2 ticks and reads 31.
    return static_cast<uint32_t>(ticks * 15625 / 1000);
}

void TSystemClock::Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
