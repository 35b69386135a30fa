// The game's keyboard and mouse service: a key-down table by scan code, the
// key-down events of the latest poll and the mouse states of the latest two
// polls. Polled once per drawn frame, keyboard first. On request it also
// keeps the timeline: every key and mouse change with the time it was seen,
// for a game world that steps its physics tick by tick.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "input/control_input.h"
#include "input/input_devices.h"
#include "shell/message_box.h"

// One change of the keyboard or the mouse on the timeline.
struct TInputRecord {
    enum TKind : uint8_t { kKey, kButton, kMotion };
    uint32_t time = 0;  // the game clock's milliseconds
    uint32_t poll = 0;  // the keyboard poll that took it in (TInput::PollCount)
    TKind kind = kKey;
    int32_t code = 0;   // kKey: scan code; kButton: 0 to 3
    bool down = false;  // kKey, kButton
    int32_t dx = 0;     // kMotion
    int32_t dy = 0;
};

// Scan codes the program uses as fixed numbers.
namespace key_code {
constexpr int kEscape = 1;
constexpr int kW = 17;
constexpr int kY = 21;
constexpr int kP = 25;
constexpr int kEnter = 28;
constexpr int kS = 31;
constexpr int kOutlines = 35;  // H
constexpr int kN = 49;
constexpr int kPrintScreen = 183;
constexpr int kUp = 200;
constexpr int kLeft = 203;
constexpr int kRight = 205;
constexpr int kDown = 208;
}  // namespace key_code

// Told what the devices answered at every poll, for a recording of a run.
class IInputReadListener {
public:
    virtual ~IInputReadListener() = default;
    virtual void KeyboardRead(TReadResult result, const TKeyEvent* events, uint32_t count) = 0;
    // `events` is empty when the read failed (`ok` false).
    virtual void MouseRead(bool ok, const TMouseState& state, const std::vector<TMouseEvent>& events) = 0;
};

// What the input service holds between two polls, for a recorded run to
// start again from.
struct TInputState {
    std::array<uint8_t, 256> keyDown{};
    std::array<TKeyEvent, 10> events{};
    uint32_t eventCount = 0;
    TMouseState previousMouse;
    TMouseState currentMouse;
    bool keepTimeline = false;
    uint32_t pollCount = 0;
    std::deque<TInputRecord> timeline;
};

class TInput final : public IControlInput {
public:
    static constexpr uint32_t kEventCapacity = 10;
    // The timeline drops its oldest records beyond this many, so that input
    // nobody takes (a long stay in the menus) cannot pile up.
    static constexpr size_t kTimelineCapacity = 4096;
    enum { kBoth = 0, kMouseOnly = 1, kKeyboardOnly = 2 };

    // Takes the devices (either may be null: that device then never reports
    // anything) and acquires them. Returns false after a message when
    // acquiring fails.
    bool Init(IKeyboardDevice* keyboard, IMouseDevice* mouse, IMessageBox* messages);

    bool Acquire(int which);
    void Unacquire(int which);

    void PollKeyboard();
    void PollMouse();

    bool KeyDown(int code) const override;
    bool KeyPressed(int code) const override;
    // The first key that went down during the latest poll, leaving out
    // those `passesBy` (may be null) names; 0 for none.
    int FirstKeyPressed(bool (*passesBy)(int) = nullptr) const;
    bool MouseButtonPressed(int button) const override;
    TMouseState MouseState() const override { return currentMouse; }

    // Polls append to the timeline while it is kept; it is emptied when
    // switched off. Records are in time order; at equal times the keyboard's
    // come first, as it is polled first.
    void KeepTimeline(bool keep);
    bool KeepsTimeline() const { return keepTimeline_; }
    std::deque<TInputRecord>& Timeline() { return timeline_; }
    const std::deque<TInputRecord>& Timeline() const { return timeline_; }
    // Keyboard polls so far; a frame's mouse poll counts with its keyboard poll.
    uint32_t PollCount() const { return pollCount_; }

    // Null: nobody listens. Told only when a device was read.
    void SetReadListener(IInputReadListener* listener) { readListener_ = listener; }
    TInputState SaveState() const;
    void RestoreState(const TInputState& state);

    TMouseState previousMouse;
    TMouseState currentMouse;
    std::array<uint8_t, 256> keyDown{};
    std::array<TKeyEvent, kEventCapacity> events{};
    uint32_t eventCount = 0;

private:
    void Failure(const char* text);
    void AppendToTimeline(const TInputRecord& record);

    IKeyboardDevice* keyboard_ = nullptr;
    IMouseDevice* mouse_ = nullptr;
    IMessageBox* messages_ = nullptr;
    IInputReadListener* readListener_ = nullptr;
    bool keepTimeline_ = false;
    uint32_t pollCount_ = 0;
    std::deque<TInputRecord> timeline_;
    std::vector<TMouseEvent> mouseEvents_;
};

static_assert(std::tuple_size<decltype(TInputState::events)>::value == TInput::kEventCapacity);
