// The keyboard and the mouse on SDL events, shaped like DirectInput's
// foreground devices: they can be acquired only while the game window has the
// input focus, and they report nothing while not acquired. The event pump
// hands them their SDL events; the input service reads them once per frame.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <cstdint>
#include <vector>

#include "input/input_devices.h"
#include "shell/clock_source.h"

// Buffered keyboard: key-down and key-up events by DirectInput scan code.
class TSdlKeyboard final : public IKeyboardDevice {
public:
    // Events the buffer holds between two reads; one more is an overflow.
    static constexpr uint32_t kBufferSize = 10;

    explicit TSdlKeyboard(SDL_Window* window, IClockSource* clock = nullptr) : window_(window), clock_(clock) {}

    TAcquireResult Acquire() override;
    void Unacquire() override;
    // Overflow when more than kBufferSize events arrived since the previous
    // read: the events are lost and the buffer starts again empty.
    TReadResult ReadEvents(TKeyEvent* events, uint32_t capacity, uint32_t& count) override;

    // Key repeats and keys without a DirectInput code are dropped, and so is
    // everything while the keyboard is not acquired.
    void OnKeyEvent(const SDL_KeyboardEvent& event);
    // A key a game pad holds or lets go of (pad input comes as the keys it
    // stands for), buffered like a key of the keyboard.
    void OnPadKey(int scanCode, bool down);

    bool Acquired() const { return acquired_; }

private:
    void Buffer(int scanCode, bool down, uint32_t sdlTimestamp);

    SDL_Window* window_;
    IClockSource* clock_;
    bool acquired_ = false;
    bool overflow_ = false;
    std::vector<TKeyEvent> buffer_;
    uint32_t sequence_ = 0;
};

// Relative mouse in SDL's relative mode (the cursor hidden and held in the
// window) while acquired. Movement and wheel add up until the next read; the
// buttons read as held, and a click made entirely between two reads still
// reads as pressed once, so that no click is lost on a slow frame.
class TSdlMouse final : public IMouseDevice {
public:
    // DirectInput reports one wheel notch as 120 units.
    static constexpr int32_t kWheelNotch = 120;

    explicit TSdlMouse(SDL_Window* window, IClockSource* clock = nullptr) : window_(window), clock_(clock) {}
    ~TSdlMouse() override;
    TSdlMouse(const TSdlMouse&) = delete;
    TSdlMouse& operator=(const TSdlMouse&) = delete;

    TAcquireResult Acquire() override;
    void Unacquire() override;
    bool ReadState(TMouseState& state) override;
    void ReadEvents(std::vector<TMouseEvent>& events) override;

    void OnMotion(const SDL_MouseMotionEvent& event);
    void OnButton(const SDL_MouseButtonEvent& event);
    void OnWheel(const SDL_MouseWheelEvent& event);
    // What a game pad does with the mouse: movement and the left and right
    // buttons, taken like the mouse's own.
    void OnPadMotion(int32_t dx, int32_t dy);
    void OnPadButton(int index, bool down);

    bool Acquired() const { return acquired_; }

    // The device's button index (0 left, 1 right, 2 middle, 3 first extra) of
    // an SDL button; -1 for the others.
    static int ButtonIndex(uint8_t sdlButton);

private:
    void ClearState();
    uint32_t Stamp(uint32_t sdlTimestamp) const;
    void Move(int32_t dx, int32_t dy, uint32_t stamp);
    void Press(int index, bool down, uint32_t stamp);

    SDL_Window* window_;
    IClockSource* clock_;
    bool acquired_ = false;
    TMouseState pending_;
    std::vector<TMouseEvent> events_;
    bool held_[4] = {false, false, false, false};
    bool pressedSinceRead_[4] = {false, false, false, false};
};
