// The game's keyboard and mouse service: a key-down table by scan code, the
// key-down events of the latest poll and the mouse states of the latest two
// polls. Polled once per drawn frame, keyboard first.
#pragma once

#include <array>
#include <cstdint>

#include "input/input_devices.h"
#include "shell/message_box.h"

// Scan codes the program uses as fixed numbers.
namespace key_code {
constexpr int kEscape = 1;
constexpr int kEnter = 28;
constexpr int kOutlines = 35;  // H
constexpr int kPrintScreen = 183;
constexpr int kUp = 200;
constexpr int kLeft = 203;
constexpr int kRight = 205;
constexpr int kDown = 208;
}  // namespace key_code

class TInput {
public:
    static constexpr uint32_t kEventCapacity = 10;
    enum { kBoth = 0, kMouseOnly = 1, kKeyboardOnly = 2 };

    // Takes the devices (either may be null: that device then never reports
    // anything) and acquires them. Returns false after a message when
    // acquiring fails.
    bool Init(IKeyboardDevice* keyboard, IMouseDevice* mouse, IMessageBox* messages);

    bool Acquire(int which);
    void Unacquire(int which);

    void PollKeyboard();
    void PollMouse();

    // Only the low 8 bits of a code count.
    bool KeyDown(int code) const;
    bool KeyPressed(int code) const;
    bool MouseButtonPressed(int button) const;
    TMouseState MouseState() const { return currentMouse; }

    TMouseState previousMouse;
    TMouseState currentMouse;
    std::array<uint8_t, 256> keyDown{};
    std::array<TKeyEvent, kEventCapacity> events{};
    uint32_t eventCount = 0;

private:
    void Failure(const char* text);

    IKeyboardDevice* keyboard_ = nullptr;
    IMouseDevice* mouse_ = nullptr;
    IMessageBox* messages_ = nullptr;
};
