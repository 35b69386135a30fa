/*
 * Turns device reads into the state the game asks about. The keyboard poll updates the key table
 * and the event list, the mouse poll moves the current state to the previous one, and both can add
 * records to one timeline. The key and button queries read only this stored state, never the
 * devices. The keyboard has to be polled first in a frame, because its poll advances the count
 * that also stamps the mouse records.
 */
#include "input/input.h"

#include <algorithm>

namespace {
template <typename TDevice>
void AcquireUntilNotLost(TDevice& device) {
    // Both Ok and OtherAppHasPriority end the loop, so a window in the background does not hold up
    // the frame; the next failed read tries again.
    while (device.Acquire() == TAcquireResult::InputLost) {
    }
}
}  // namespace

void TInput::Failure(const char* text) {
    if (messages_) messages_->Show(text, "Failure", TMessageButtons::Ok, TMessageIcon::Exclamation);
}

bool TInput::Init(IKeyboardDevice* keyboard, IMouseDevice* mouse, IMessageBox* messages) {
    keyboard_ = keyboard;
    mouse_ = mouse;
    messages_ = messages;
    // A null device passes. When the keyboard fails, the mouse is not tried, but both pointers
    // stay stored, so later polls still use the devices.
    if ((keyboard_ && keyboard_->Acquire() != TAcquireResult::Ok) ||
        (mouse_ && mouse_->Acquire() != TAcquireResult::Ok)) {
        Failure("Couldn't Acquire");
        return false;
    }
    return true;
}

bool TInput::Acquire(int which) {
    if ((which == kBoth || which == kKeyboardOnly) && keyboard_ &&
        keyboard_->Acquire() != TAcquireResult::Ok) {
        Failure("Couldn't Acquire");
        return false;
    }
    if ((which == kBoth || which == kMouseOnly) && mouse_ && mouse_->Acquire() != TAcquireResult::Ok) {
        Failure("Couldn't Acquire");
        return false;
    }
    return true;
}

void TInput::Unacquire(int which) {
    if ((which == kBoth || which == kMouseOnly) && mouse_) mouse_->Unacquire();
    if ((which == kBoth || which == kKeyboardOnly) && keyboard_) keyboard_->Unacquire();
}

void TInput::PollKeyboard() {
    // Counted before the null check, so mouse records get a new number each frame even without a
    // keyboard.
    ++pollCount_;
    if (!keyboard_) return;
    uint32_t count = 0;
    const TReadResult result = keyboard_->ReadEvents(events.data(), kEventCapacity, count);
    // Told before a failure is handled, with a count of 0 for a failed read and never more events
    // than the buffer holds.
    if (readListener_) readListener_->KeyboardRead(result, events.data(), result == TReadResult::Ok ? std::min(count, kEventCapacity) : 0);
    if (result != TReadResult::Ok) {
        // With the old count left in place, KeyPressed would report the previous poll's presses a
        // second time.
        eventCount = 0;
        AcquireUntilNotLost(*keyboard_);
        return;
    }
    if (count > kEventCapacity) count = kEventCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        // Applied in order, so a key pressed and released within one poll ends as up here, while
        // KeyPressed still finds its press among the events. The mask keeps the index inside the
        // 256 entries.
        keyDown[events[i].scanCode & 0xFF] = (events[i].data & 0x80) ? 1 : 0;
        if (keepTimeline_) {
            TInputRecord record;
            record.time = events[i].timeStamp;
            record.kind = TInputRecord::kKey;
            record.code = static_cast<int32_t>(events[i].scanCode & 0xFF);
            record.down = (events[i].data & 0x80) != 0;
            AppendToTimeline(record);
        }
    }
    eventCount = count;
}

void TInput::KeepTimeline(bool keep) {
    keepTimeline_ = keep;
    if (!keep) timeline_.clear();
}

void TInput::AppendToTimeline(const TInputRecord& record) {
    // Devices stamp in order, but the mouse is read after the keyboard: a
    // mouse record goes before the keyboard's later ones of the same poll.
    TInputRecord stamped = record;
    stamped.poll = pollCount_;
    // Steps back over strictly later records only, so equal times keep their order of arrival:
    // with key records at 10 and 14, a mouse record at 10 goes between them.
    auto at = timeline_.end();
    while (at != timeline_.begin() && (at - 1)->time > record.time) --at;
    timeline_.insert(at, stamped);
    while (timeline_.size() > kTimelineCapacity) timeline_.pop_front();
}

void TInput::PollMouse() {
    if (!mouse_) return;
    previousMouse = currentMouse;
    // Cleared before the read, so a failed read leaves neither movement nor a held button behind.
    currentMouse = TMouseState{};
    TMouseState state;
    mouseEvents_.clear();
    if (!mouse_->ReadState(state)) {
        if (readListener_) readListener_->MouseRead(false, state, mouseEvents_);
        AcquireUntilNotLost(*mouse_);
        return;
    }
    currentMouse = state;
    // Read even when no timeline is kept, since the device gathers these from one call to the next
    // and old ones would otherwise turn up in a later poll.
    mouse_->ReadEvents(mouseEvents_);
    if (readListener_) readListener_->MouseRead(true, state, mouseEvents_);
    if (!keepTimeline_) return;
    for (const TMouseEvent& event : mouseEvents_) {
        TInputRecord record;
        record.time = event.timeStamp;
        if (event.button >= 0) {
            record.kind = TInputRecord::kButton;
            record.code = event.button;
            record.down = event.down;
        } else {
            record.kind = TInputRecord::kMotion;
            record.dx = event.dx;
            record.dy = event.dy;
        }
        AppendToTimeline(record);
    }
}

TInputState TInput::SaveState() const {
    TInputState state;
    state.keyDown = keyDown;
    state.events = events;
    state.eventCount = eventCount;
    state.previousMouse = previousMouse;
    state.currentMouse = currentMouse;
    state.keepTimeline = keepTimeline_;
    state.pollCount = pollCount_;
    state.timeline = timeline_;
    return state;
}

void TInput::RestoreState(const TInputState& state) {
    keyDown = state.keyDown;
    events = state.events;
    // The queries index the array up to this count, so it must not exceed the array's size.
    eventCount = std::min<uint32_t>(state.eventCount, kEventCapacity);
    previousMouse = state.previousMouse;
    currentMouse = state.currentMouse;
    keepTimeline_ = state.keepTimeline;
    pollCount_ = state.pollCount;
    timeline_ = state.timeline;
}

bool TInput::KeyDown(int code) const { return keyDown[static_cast<uint32_t>(code) & 0xFF] != 0; }

bool TInput::KeyPressed(int code) const {
    const uint32_t scanCode = static_cast<uint32_t>(code) & 0xFF;
    for (uint32_t i = 0; i < eventCount; ++i) {
        if (events[i].scanCode == scanCode && (events[i].data & 0x80)) return true;
    }
    return false;
}

int TInput::FirstKeyPressed(bool (*passesBy)(int)) const {
    for (uint32_t i = 0; i < eventCount; ++i) {
        const int key = static_cast<int>(events[i].scanCode);
        if ((events[i].data & 0x80) && !(passesBy && passesBy(key))) return key;
    }
    return 0;
}

bool TInput::MouseButtonPressed(int button) const {
    if (button < 0 || button > 3) return false;
    // Only the change counts: a button held over several polls answers true in the first of them.
    return (currentMouse.buttons[button] & 0x80) && !(previousMouse.buttons[button] & 0x80);
}
