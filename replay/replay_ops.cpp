/*
 * Turns the events of an attempt into a byte stream and back. Each operation is a tag byte
 * followed by the fields of its kind, with no length, so a stream can only be read from its start,
 * one operation after another. Writer and reader each carry a `TReplayDeltas` that starts at zero
 * and must change at the same operations on both sides; a field added, dropped or reordered in one
 * has to follow in the other. The reader checks ranges as it goes and gives nothing more after the
 * first bad operation.
 */
#include "replay/replay_ops.h"

#include <algorithm>
#include <cstdint>

#include "input/input.h"

namespace {

// The first byte of every operation.
enum TTag : uint8_t {
    // 1 to 6: the calls, by their TGameCall value.
    kTagFrequency = 0x10,
    kTagCounter = 0x11,
    kTagMultimedia = 0x12,
    kTagTickCount = 0x13,
    kTagSleep = 0x14,
    kTagKeyboard = 0x20,
    kTagMouse = 0x21,
};

// The reader tells calls by this range, so the call values must stay contiguous and below
// kTagFrequency.
constexpr uint8_t kFirstCall = static_cast<uint8_t>(TGameCall::kTickTimer);
constexpr uint8_t kLastCall = static_cast<uint8_t>(TGameCall::kSuspend);

// Subtracts as unsigned, because a signed overflow would be undefined. The wrapped result is still
// exact for `Sum`: INT64_MIN after 1 gives INT64_MAX, and 1 plus INT64_MAX wraps back to
// INT64_MIN.
int64_t Difference(int64_t value, int64_t last) {
    return static_cast<int64_t>(static_cast<uint64_t>(value) - static_cast<uint64_t>(last));
}

int64_t Sum(int64_t last, int64_t difference) {
    return static_cast<int64_t>(static_cast<uint64_t>(last) + static_cast<uint64_t>(difference));
}

}  // namespace

void TReplayOpWriter::Call(TGameCall call) {
    out_.U8(static_cast<uint8_t>(call));
    ++ops_;
}

// `ok` is stored for the frequency alone; for the other clock calls it is dropped and reads back
// as true.
void TReplayOpWriter::Clock(TClockCall call, int64_t value, bool ok) {
    ++ops_;
    switch (call) {
        case TClockCall::kCounterFrequency:
            out_.U8(kTagFrequency);
            out_.Bool(ok);
            out_.SignedVarint(value);
            return;
        case TClockCall::kCounter:
            out_.U8(kTagCounter);
            // Readings of 1000 and then 1250 are written as 1000 and 250.
            out_.SignedVarint(Difference(value, last_.counter));
            last_.counter = value;
            return;
        case TClockCall::kMultimediaMilliseconds:
            out_.U8(kTagMultimedia);
            // Signed, because a 32-bit reading may wrap: 5 after 4294967290 is written as
            // -4294967285.
            out_.SignedVarint(value - last_.multimedia);
            last_.multimedia = value;
            return;
        case TClockCall::kTickCount:
            out_.U8(kTagTickCount);
            out_.SignedVarint(value - last_.tickCount);
            last_.tickCount = value;
            return;
        case TClockCall::kSleep:
            out_.U8(kTagSleep);
            // A duration and not a reading, so it is stored whole and leaves `last_` alone.
            out_.Varint(static_cast<uint64_t>(value));
            return;
    }
}

// A poll without events is written too, since the replayed keyboard takes one operation for each
// read.
void TReplayOpWriter::Keyboard(TReadResult result, const TKeyEvent* events, uint32_t count) {
    ++ops_;
    out_.U8(kTagKeyboard);
    out_.U8(static_cast<uint8_t>(result));
    out_.Varint(count);
    for (uint32_t i = 0; i < count; ++i) {
        const TKeyEvent& event = events[i];
        out_.Varint(event.scanCode);
        out_.Varint(event.data);
        // Keyboard and mouse share `last_.stamp`, so a difference may reach back to an event of
        // the other device. Widening first lets it be negative: 4990 after 5000 gives -10.
        out_.SignedVarint(static_cast<int64_t>(event.timeStamp) - last_.stamp);
        last_.stamp = event.timeStamp;
        out_.Varint(event.sequence);
    }
}

void TReplayOpWriter::Mouse(bool ok, const TMouseState& state, const std::vector<TMouseEvent>& events) {
    ++ops_;
    out_.U8(kTagMouse);
    out_.Bool(ok);
    if (!ok) return;
    out_.SignedVarint(state.x);
    out_.SignedVarint(state.y);
    out_.SignedVarint(state.z);
    // No count is written, so the number of buttons in TMouseState is part of the format.
    for (uint8_t button : state.buttons) out_.U8(button);
    out_.Varint(events.size());
    for (const TMouseEvent& event : events) {
        out_.SignedVarint(static_cast<int64_t>(event.timeStamp) - last_.stamp);
        last_.stamp = event.timeStamp;
        out_.SignedVarint(event.dx);
        out_.SignedVarint(event.dy);
        out_.SignedVarint(event.button);
        out_.Bool(event.down);
    }
}

// The copy carries its own position and deltas, so the same operation decodes alike when `Next`
// takes it.
bool TReplayOpReader::Peek(TReplayOp& op) const {
    TReplayOpReader copy = *this;
    return copy.Next(op);
}

bool TReplayOpReader::Next(TReplayOp& op) {
    if (damaged_ || in_.AtEnd()) return false;
    // A value read as 64 bits that must fit the 32 of its field.
    const auto fits32 = [&](int64_t value, bool isSigned) {
        // Failing only marks the stream; the value is still returned, and the check at the end of
        // `Next` rejects the operation.
        if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : (value < 0 || value > UINT32_MAX)) in_.Fail();
        return value;
    };
    // Clears what a reused `op` held, above all its event lists, which are appended to below.
    op = TReplayOp{};
    const uint8_t tag = in_.U8();
    if (tag >= kFirstCall && tag <= kLastCall) {
        op.kind = TReplayOp::kCall;
        op.call = static_cast<TGameCall>(tag);
    } else if (tag >= kTagFrequency && tag <= kTagSleep) {
        op.kind = TReplayOp::kClock;
        switch (tag) {
            case kTagFrequency:
                op.clockCall = TClockCall::kCounterFrequency;
                op.ok = in_.Bool();
                op.value = in_.SignedVarint();
                break;
            case kTagCounter:
                op.clockCall = TClockCall::kCounter;
                // Has no range check, as the counter may use all 64 bits.
                op.value = last_.counter = Sum(last_.counter, in_.SignedVarint());
                break;
            case kTagMultimedia:
                op.clockCall = TClockCall::kMultimediaMilliseconds;
                // The sum is checked, not the difference: -101 after 100 gives -1 and fails. The
                // replay clock relies on this when it narrows the value to 32 bits.
                op.value = last_.multimedia = fits32(Sum(last_.multimedia, in_.SignedVarint()), false);
                break;
            case kTagTickCount:
                op.clockCall = TClockCall::kTickCount;
                op.value = last_.tickCount = fits32(Sum(last_.tickCount, in_.SignedVarint()), false);
                break;
            default:
                op.clockCall = TClockCall::kSleep;
                op.value = fits32(static_cast<int64_t>(in_.Count(UINT32_MAX)), false);
                break;
        }
    } else if (tag == kTagKeyboard) {
        op.kind = TReplayOp::kKeyboard;
        const uint8_t result = in_.U8();
        if (result > static_cast<uint8_t>(TReadResult::NotAcquired)) in_.Fail();
        op.keyboardResult = static_cast<TReadResult>(result);
        const uint64_t count = in_.Count(TInput::kEventCapacity);
        for (uint64_t i = 0; i < count && in_.Ok(); ++i) {
            TKeyEvent event;
            event.scanCode = static_cast<uint32_t>(fits32(static_cast<int64_t>(in_.Count(UINT32_MAX)), false));
            event.data = static_cast<uint32_t>(in_.Count(UINT32_MAX));
            last_.stamp = fits32(Sum(last_.stamp, in_.SignedVarint()), false);
            event.timeStamp = static_cast<uint32_t>(last_.stamp);
            event.sequence = static_cast<uint32_t>(in_.Count(UINT32_MAX));
            op.keys.push_back(event);
        }
    } else if (tag == kTagMouse) {
        op.kind = TReplayOp::kMouse;
        op.ok = in_.Bool();
        if (op.ok) {
            op.mouse.x = static_cast<int32_t>(fits32(in_.SignedVarint(), true));
            op.mouse.y = static_cast<int32_t>(fits32(in_.SignedVarint(), true));
            op.mouse.z = static_cast<int32_t>(fits32(in_.SignedVarint(), true));
            for (uint8_t& button : op.mouse.buttons) button = in_.U8();
            // Each event takes at least five bytes.
            const uint64_t count = in_.Count(std::min<uint64_t>(kMaxMouseEvents, in_.Remaining() / 5));
            // With 24 bytes left before the count, at most four events are accepted. The loop also
            // ends at the first field that fails.
            for (uint64_t i = 0; i < count && in_.Ok(); ++i) {
                TMouseEvent event;
                last_.stamp = fits32(Sum(last_.stamp, in_.SignedVarint()), false);
                event.timeStamp = static_cast<uint32_t>(last_.stamp);
                event.dx = static_cast<int32_t>(fits32(in_.SignedVarint(), true));
                event.dy = static_cast<int32_t>(fits32(in_.SignedVarint(), true));
                event.button = static_cast<int32_t>(fits32(in_.SignedVarint(), true));
                event.down = in_.Bool();
                op.mouseEvents.push_back(event);
            }
        }
    } else {
        in_.Fail();
    }
    // One check covers every read above. A rejected operation may leave `op` half filled and is
    // not counted.
    if (!in_.Ok()) {
        damaged_ = true;
        return false;
    }
    ++ops_;
    return true;
}
