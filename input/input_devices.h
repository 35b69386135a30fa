// The keyboard and mouse as the input service sees them: a buffered keyboard
// that delivers scan-code events and a mouse that delivers relative states.
// The platform layer implements these on its own event source.
#pragma once

#include <cstdint>
#include <vector>

// DirectInput-style buffered keyboard event.
struct TKeyEvent {
    uint32_t scanCode = 0;  // DirectInput scan code
    uint32_t data = 0;      // bit 7 set: key down; clear: key up
    uint32_t timeStamp = 0;  // when it was seen, in the game clock's milliseconds
    uint32_t sequence = 0;
    uintptr_t appData = 0;
};

// Relative mouse record: movement since the previous read, then four button
// bytes whose bit 7 means pressed (0 left, 1 right, 2 middle, 3 first extra).
struct TMouseState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint8_t buttons[4] = {0, 0, 0, 0};
};

// Buffered mouse event: one movement or one button change, stamped like a
// key event.
struct TMouseEvent {
    uint32_t timeStamp = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t button = -1;  // 0 to 3 for a button change, -1 for a movement
    bool down = false;
};

enum class TAcquireResult {
    Ok,
    InputLost,          // try again at once
    OtherAppHasPriority,  // the window is in the background
};

enum class TReadResult {
    Ok,
    Overflow,  // more events arrived than the buffer holds: the read failed
    NotAcquired,
};

class IKeyboardDevice {
public:
    virtual ~IKeyboardDevice() = default;
    virtual TAcquireResult Acquire() = 0;
    virtual void Unacquire() = 0;
    // Takes the events buffered since the previous read, at most `capacity`.
    virtual TReadResult ReadEvents(TKeyEvent* events, uint32_t capacity, uint32_t& count) = 0;
};

class IMouseDevice {
public:
    virtual ~IMouseDevice() = default;
    virtual TAcquireResult Acquire() = 0;
    virtual void Unacquire() = 0;
    // The movement and buttons since the previous read; false when unacquired.
    virtual bool ReadState(TMouseState& state) = 0;
    // The same movements and button changes one by one, oldest first, since
    // the previous call; read together with ReadState. Appends to `events`.
    virtual void ReadEvents(std::vector<TMouseEvent>& events) = 0;
};
