// A clock that passes another clock's readings on and shows each one to a
// listener on the way: the game world reads its time through one, so that a
// recording of a run holds every reading the run was made of.
#pragma once

#include <cstdint>

#include "shell/clock_source.h"

enum class TClockCall : uint8_t {
    kCounterFrequency,
    kCounter,
    kMultimediaMilliseconds,
    kTickCount,
    kSleep,
};

class IClockListener {
public:
    virtual ~IClockListener() = default;
    // `value`: what the call returned (the frequency, the counter, the
    // milliseconds) or, for kSleep, the milliseconds asked for. `ok` is the
    // frequency's answer and true for every other call.
    virtual void ClockRead(TClockCall call, int64_t value, bool ok) = 0;
};

class TClockTap final : public IClockSource {
public:
    explicit TClockTap(IClockSource& source) : source_(&source) {}
    // Null: nobody listens.
    void SetListener(IClockListener* listener) { listener_ = listener; }

    bool CounterFrequency(int64_t& ticksPerSecond) override {
        const bool ok = source_->CounterFrequency(ticksPerSecond);
        Tell(TClockCall::kCounterFrequency, ticksPerSecond, ok);
        return ok;
    }
    int64_t Counter() override {
        const int64_t value = source_->Counter();
        Tell(TClockCall::kCounter, value);
        return value;
    }
    uint32_t MultimediaMilliseconds() override {
        const uint32_t value = source_->MultimediaMilliseconds();
        Tell(TClockCall::kMultimediaMilliseconds, value);
        return value;
    }
    uint32_t TickCount() override {
        const uint32_t value = source_->TickCount();
        Tell(TClockCall::kTickCount, value);
        return value;
    }
    void Sleep(uint32_t milliseconds) override {
        Tell(TClockCall::kSleep, milliseconds);
        source_->Sleep(milliseconds);
    }

private:
    void Tell(TClockCall call, int64_t value, bool ok = true) {
        if (listener_) listener_->ClockRead(call, value, ok);
    }

    IClockSource* source_;
    IClockListener* listener_ = nullptr;
};
