// Keyboard and mouse devices fed by the program instead of hardware: the
// headless driver replays input scripts through them and tests use them to
// press keys and move the mouse frame by frame.
#pragma once

#include <vector>

#include "input/input_devices.h"

class TScriptedKeyboard final : public IKeyboardDevice {
public:
    void Press(int scanCode) { Push(scanCode, true); }
    void Release(int scanCode) { Push(scanCode, false); }
    void Push(int scanCode, bool down) {
        TKeyEvent event;
        event.scanCode = static_cast<uint32_t>(scanCode) & 0xFF;
        event.data = down ? 0x80 : 0x00;
        event.timeStamp = stamp;
        event.sequence = sequence_++;
        pending_.push_back(event);
    }

    TAcquireResult Acquire() override {
        acquired = acquireResult == TAcquireResult::Ok;
        return acquireResult;
    }
    void Unacquire() override { acquired = false; }
    TReadResult ReadEvents(TKeyEvent* events, uint32_t capacity, uint32_t& count) override {
        count = 0;
        if (!acquired) return TReadResult::NotAcquired;
        if (pending_.size() > capacity) {
            pending_.clear();
            return TReadResult::Overflow;
        }
        for (const TKeyEvent& event : pending_) events[count++] = event;
        pending_.clear();
        return TReadResult::Ok;
    }

    bool acquired = false;
    TAcquireResult acquireResult = TAcquireResult::Ok;
    // The time the next events are stamped with (the game clock's milliseconds).
    uint32_t stamp = 0;

private:
    std::vector<TKeyEvent> pending_;
    uint32_t sequence_ = 0;
};

// Like a real mouse it reads a click made entirely between two reads as
// pressed once, so that no click is lost on a slow frame.
class TScriptedMouse final : public IMouseDevice {
public:
    void Move(int dx, int dy) {
        pending_.x += dx;
        pending_.y += dy;
        TMouseEvent event;
        event.timeStamp = stamp;
        event.dx = dx;
        event.dy = dy;
        events_.push_back(event);
    }
    void SetButton(int button, bool down) {
        buttons_[button] = down ? 0x80 : 0x00;
        if (down) pressedSinceRead_[button] = true;
        TMouseEvent event;
        event.timeStamp = stamp;
        event.button = button;
        event.down = down;
        events_.push_back(event);
    }

    TAcquireResult Acquire() override {
        acquired = acquireResult == TAcquireResult::Ok;
        return acquireResult;
    }
    void Unacquire() override { acquired = false; }
    bool ReadState(TMouseState& state) override {
        if (!acquired) {
            events_.clear();
            return false;
        }
        state = pending_;
        for (int i = 0; i < 4; ++i) {
            state.buttons[i] = (buttons_[i] || pressedSinceRead_[i]) ? 0x80 : 0x00;
            pressedSinceRead_[i] = false;
        }
        pending_ = TMouseState{};
        return true;
    }
    void ReadEvents(std::vector<TMouseEvent>& events) override {
        events.insert(events.end(), events_.begin(), events_.end());
        events_.clear();
    }

    bool acquired = false;
    TAcquireResult acquireResult = TAcquireResult::Ok;
    // The time the next events are stamped with (the game clock's milliseconds).
    uint32_t stamp = 0;

private:
    TMouseState pending_;
    uint8_t buttons_[4] = {0, 0, 0, 0};
    bool pressedSinceRead_[4] = {false, false, false, false};
    std::vector<TMouseEvent> events_;
};
