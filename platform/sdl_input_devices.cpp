/*
 * Turns SDL events and pad input into DirectInput-style records that the game fetches when it is
 * ready. Both sources meet in Buffer for keys and in Move and Press for the mouse, which drop
 * whatever arrives while the device is not acquired. Acquire succeeds only while the window has
 * the input focus. The keyboard is read as a queue, the mouse both as a summed state and as a
 * queue, and reading one of these leaves the other untouched.
 */
#include "platform/sdl_input_devices.h"

#include <SDL_mouse.h>
#include <SDL_timer.h>

#include <algorithm>

#include "platform/sdl_scancodes.h"

namespace {
// Like a DirectInput foreground device: only the window with the input focus
// may take the keyboard and the mouse. The focus is known from the window
// system's events, so those that have arrived are taken in first.
bool HasInputFocus(SDL_Window* window) {
    if (window == nullptr) return false;
    SDL_PumpEvents();
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}
}  // namespace

TAcquireResult TSdlKeyboard::Acquire() {
    if (!HasInputFocus(window_)) return TAcquireResult::OtherAppHasPriority;
    acquired_ = true;
    return TAcquireResult::Ok;
}

void TSdlKeyboard::Unacquire() {
    acquired_ = false;
    overflow_ = false;
    buffer_.clear();
}

TReadResult TSdlKeyboard::ReadEvents(TKeyEvent* events, uint32_t capacity, uint32_t& count) {
    count = 0;
    if (!acquired_) return TReadResult::NotAcquired;
    // Once a key has been lost the rest of the buffer is incomplete, so it is thrown away as well.
    // The overflow is reported once, with a count of 0, and the next read works normally.
    if (overflow_) {
        overflow_ = false;
        buffer_.clear();
        return TReadResult::Overflow;
    }
    count = std::min(capacity, static_cast<uint32_t>(buffer_.size()));
    std::copy_n(buffer_.begin(), count, events);
    buffer_.erase(buffer_.begin(), buffer_.begin() + count);
    return TReadResult::Ok;
}

void TSdlKeyboard::OnKeyEvent(const SDL_KeyboardEvent& event) {
    // Only real changes are buffered, not the repeats of a held key.
    if (event.repeat != 0) return;
    const int code = DirectInputScanCode(event.keysym.scancode);
    if (code == 0) return;
    Buffer(code, event.state == SDL_PRESSED, event.timestamp);
}

void TSdlKeyboard::OnPadKey(int scanCode, bool down) { Buffer(scanCode, down, SDL_GetTicks()); }

void TSdlKeyboard::Buffer(int scanCode, bool down, uint32_t sdlTimestamp) {
    if (!acquired_) return;
    if (buffer_.size() >= kBufferSize) {
        overflow_ = true;
        return;
    }
    TKeyEvent key;
    key.scanCode = static_cast<uint32_t>(scanCode);
    // 0x80 is the bit DirectInput sets for a pressed key.
    key.data = down ? 0x80 : 0x00;
    key.timeStamp = clock_ ? clock_->MultimediaMilliseconds() : sdlTimestamp;
    // Keys and pad presses share this counter, which keeps their order when time stamps are equal.
    key.sequence = sequence_++;
    buffer_.push_back(key);
}

TSdlMouse::~TSdlMouse() {
    // Relative mode belongs to SDL as a whole, so the pointer would otherwise stay captured after
    // the device is gone.
    if (acquired_) SDL_SetRelativeMouseMode(SDL_FALSE);
}

int TSdlMouse::ButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        default: return -1;
    }
}

uint32_t TSdlMouse::Stamp(uint32_t sdlTimestamp) const {
    return clock_ ? clock_->MultimediaMilliseconds() : sdlTimestamp;
}

void TSdlMouse::ClearState() {
    pending_ = TMouseState{};
    events_.clear();
    std::fill(std::begin(held_), std::end(held_), false);
    std::fill(std::begin(pressedSinceRead_), std::end(pressedSinceRead_), false);
}

TAcquireResult TSdlMouse::Acquire() {
    if (!HasInputFocus(window_)) return TAcquireResult::OtherAppHasPriority;
    // Returning before ClearState keeps the movement and clicks not yet read.
    if (acquired_) return TAcquireResult::Ok;
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return TAcquireResult::OtherAppHasPriority;
    acquired_ = true;
    ClearState();
    // Buttons already held when the device is taken read as held, as a fresh
    // DirectInput state would show them.
    const uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    held_[0] = (buttons & SDL_BUTTON_LMASK) != 0;
    held_[1] = (buttons & SDL_BUTTON_RMASK) != 0;
    held_[2] = (buttons & SDL_BUTTON_MMASK) != 0;
    held_[3] = (buttons & SDL_BUTTON_X1MASK) != 0;
    return TAcquireResult::Ok;
}

void TSdlMouse::Unacquire() {
    if (!acquired_) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    acquired_ = false;
    ClearState();
}

bool TSdlMouse::ReadState(TMouseState& state) {
    if (!acquired_) return false;
    state = pending_;
    // A click that begins and ends between two reads still shows once: the button is no longer
    // held, but pressedSinceRead_ gives 0x80, and the next read gives 0x00.
    for (int i = 0; i < 4; ++i) state.buttons[i] = (held_[i] || pressedSinceRead_[i]) ? 0x80 : 0x00;
    pending_ = TMouseState{};
    std::fill(std::begin(pressedSinceRead_), std::end(pressedSinceRead_), false);
    return true;
}

// Appends to the caller's list without clearing it, and hands out each event once.
void TSdlMouse::ReadEvents(std::vector<TMouseEvent>& events) {
    events.insert(events.end(), events_.begin(), events_.end());
    events_.clear();
}

void TSdlMouse::OnMotion(const SDL_MouseMotionEvent& event) { Move(event.xrel, event.yrel, Stamp(event.timestamp)); }

void TSdlMouse::OnPadMotion(int32_t dx, int32_t dy) { Move(dx, dy, Stamp(SDL_GetTicks())); }

void TSdlMouse::Move(int32_t dx, int32_t dy, uint32_t stamp) {
    if (!acquired_) return;
    pending_.x += dx;
    pending_.y += dy;
    // Movements seen at the same moment are one record: a fast mouse sends
    // hundreds of them a second.
    if (!events_.empty() && events_.back().button < 0 && events_.back().timeStamp == stamp) {
        events_.back().dx += dx;
        events_.back().dy += dy;
        return;
    }
    TMouseEvent motion;
    motion.timeStamp = stamp;
    motion.dx = dx;
    motion.dy = dy;
    events_.push_back(motion);
}

void TSdlMouse::OnButton(const SDL_MouseButtonEvent& event) {
    const int index = ButtonIndex(event.button);
    if (index < 0) return;
    Press(index, event.state == SDL_PRESSED, Stamp(event.timestamp));
}

void TSdlMouse::OnPadButton(int index, bool down) {
    if (index < 0 || index > 3) return;
    Press(index, down, Stamp(SDL_GetTicks()));
}

void TSdlMouse::Press(int index, bool down, uint32_t stamp) {
    if (!acquired_) return;
    held_[index] = down;
    if (down) pressedSinceRead_[index] = true;
    TMouseEvent change;
    change.timeStamp = stamp;
    change.button = index;
    change.down = down;
    events_.push_back(change);
}

void TSdlMouse::OnWheel(const SDL_MouseWheelEvent& event) {
    if (!acquired_) return;
    // A flipped wheel reports the opposite sign, which is undone here. Wheel movement reaches only
    // the summed state, not the event queue.
    const int32_t notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    pending_.z += notches * kWheelNotch;
}
