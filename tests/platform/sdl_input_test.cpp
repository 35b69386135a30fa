/*
 * Drives the input path from SDL's event queue to the TInput service with a real window. Helpers
 * push made-up events into the queue; the pump takes them out, hands key and mouse input to the
 * SDL devices and returns window events to the caller. TInput then polls the devices, and the
 * tests check the state it reports. Frame joins these steps in the order they need: pump first,
 * poll second.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "input/input.h"
#include "platform/sdl_event_pump.h"
#include "platform/sdl_input_devices.h"
#include "tests/platform/window_fixture.h"

namespace {
// Pushing an event does not change the keyboard state that SDL itself keeps, so the tests reach
// only code that works from events. repeat is nonzero for the presses the system generates while a
// key is held.
void PushKey(SDL_Scancode scancode, bool down, uint8_t repeat = 0) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on an error.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushMotion(int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushButton(uint8_t button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The direction is only a flag beside y; SDL leaves it to the reader of the event to turn the
// sign.
void PushWheel(int notches, bool flipped) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushWindowEvent(uint8_t what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    // For a size change these are the new width and height; the other window events pushed here
    // leave them at zero.
    event.window.data1 = data1;
    event.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The game window with the real devices, the pump and the input service, as
// the main loop will hold them.
struct TSdlInputTest : TWindowTest {
    void SetUp() override {
        TWindowTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so without this check the
        // devices would be built without a window.
        if (IsSkipped()) return;
        window = Open(SmallWindow(160, 120));
        keyboard = std::make_unique<TSdlKeyboard>(window->SdlWindow());
        mouse = std::make_unique<TSdlMouse>(window->SdlWindow());
        pump = std::make_unique<TSdlEventPump>(keyboard.get(), mouse.get());
        // Throws away the events that opening the window caused, so a test sees only those it
        // brings about itself.
        Drain();
        ASSERT_TRUE(input.Init(keyboard.get(), mouse.get(), &messages));
    }

    // Returns the window events only; key and mouse events in the queue go to the devices on the
    // way. Even a call whose result is ignored therefore delivers input.
    std::vector<TWindowEvent> Drain() {
        std::vector<TWindowEvent> events;
        TWindowEvent event;
        while (pump->NextWindowEvent(event)) events.push_back(event);
        return events;
    }

    // One pass of the main loop as far as input goes.
    std::vector<TWindowEvent> Frame() {
        // The pump has to run before the polls, since it gives the devices their events; the other
        // way round, input would show up one frame late.
        std::vector<TWindowEvent> events = Drain();
        input.PollKeyboard();
        input.PollMouse();
        return events;
    }

    // Pumps until the game window has (or has lost) the focus; the window
    // events seen on the way are returned.
    std::vector<TWindowEvent> WaitForFocus(bool focused) {
        std::vector<TWindowEvent> seen;
        // The window system moves the focus in its own time, so the flag is checked up to 500
        // times, 2 ms apart, or for about a second.
        for (int i = 0; i < 500; ++i) {
            for (const TWindowEvent& e : Drain()) seen.push_back(e);
            const bool hasFocus = SDL_GetWindowFlags(window->SdlWindow()) & SDL_WINDOW_INPUT_FOCUS;
            if (hasFocus == focused) return seen;
            SDL_Delay(2);
        }
        // Records a failure without throwing, so the caller still gets the events seen so far.
        ADD_FAILURE() << "the focus did not " << (focused ? "come" : "go");
        return seen;
    }

    // Declared in order of dependence, as destruction runs backwards: input and the pump go before
    // the devices they point to, and the window goes last.
    std::unique_ptr<TGLWindow> window;
    std::unique_ptr<TSdlKeyboard> keyboard;
    std::unique_ptr<TSdlMouse> mouse;
    std::unique_ptr<TSdlEventPump> pump;
    TInput input;
};

bool Contains(const std::vector<TWindowEvent>& events, TWindowEventKind kind) {
    for (const TWindowEvent& e : events) {
        if (e.kind == kind) return true;
    }
    return false;
}
}  // namespace

using SdlInput = TSdlInputTest;

TEST_F(SdlInput, KeysReachTheInputServiceByDirectInputCode) {
    PushKey(SDL_SCANCODE_ESCAPE, true);
    PushKey(SDL_SCANCODE_A, true);
    PushKey(SDL_SCANCODE_A, false);  // tapped between two frames
    Frame();
    EXPECT_TRUE(input.KeyPressed(1));
    EXPECT_TRUE(input.KeyDown(1));
    // A is 30. Its press and release fall in the same frame, so it counts as pressed although it
    // is no longer down.
    EXPECT_TRUE(input.KeyPressed(30));
    EXPECT_FALSE(input.KeyDown(30));

    PushKey(SDL_SCANCODE_ESCAPE, true, 1);  // held: the system repeats, DirectInput does not
    PushKey(SDL_SCANCODE_F20, true);        // no DirectInput code
    Frame();
    // Neither the repeat nor the key without a code may become an event, while Escape stays down
    // from the first frame.
    EXPECT_EQ(input.eventCount, 0u);
    EXPECT_TRUE(input.KeyDown(1));

    PushKey(SDL_SCANCODE_ESCAPE, false);
    Frame();
    EXPECT_FALSE(input.KeyDown(1));
}

TEST_F(SdlInput, MoreThanTenKeyEventsInOneFrameAreAFailedRead) {
    const SDL_Scancode keys[] = {SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_E, SDL_SCANCODE_R,
                                 SDL_SCANCODE_T, SDL_SCANCODE_Y};
    // Five keys, each pressed and released, make exactly ten events, the most that one read can
    // take.
    for (int i = 0; i < 5; ++i) {
        PushKey(keys[i], true);
        PushKey(keys[i], false);
    }
    Frame();
    EXPECT_EQ(input.eventCount, 10u);
    EXPECT_TRUE(input.KeyPressed(16));

    // One more event makes eleven. Shift is pushed first, so if only the surplus were dropped it
    // would still arrive; KeyDown(42) being false shows that the whole read is discarded.
    PushKey(SDL_SCANCODE_LSHIFT, true);
    for (int i = 0; i < 5; ++i) {
        PushKey(keys[i], true);
        PushKey(keys[i], false);
    }
    Frame();
    EXPECT_EQ(input.eventCount, 0u);
    EXPECT_FALSE(input.KeyPressed(16));
    EXPECT_FALSE(input.KeyDown(42));  // the lost events never reach the table

    // The overflow costs one frame only: the next read works again, and Y arrives as 21.
    PushKey(SDL_SCANCODE_Y, true);
    Frame();
    EXPECT_TRUE(input.KeyPressed(21));
}

TEST_F(SdlInput, MouseMovesRelativelyWithFourButtonsAndAWheel) {
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    PushMotion(3, 4);
    PushMotion(5, -1);
    PushWheel(1, false);
    Frame();
    // Motions within a frame add up: 3 + 5 = 8 and 4 - 1 = 3. One wheel notch counts as 120.
    EXPECT_EQ(input.currentMouse.x, 8);
    EXPECT_EQ(input.currentMouse.y, 3);
    EXPECT_EQ(input.currentMouse.z, 120);
    PushWheel(1, true);
    Frame();
    // Movement belongs to a single frame, so x is back at zero when no new motion came.
    EXPECT_EQ(input.currentMouse.x, 0);
    EXPECT_EQ(input.currentMouse.z, -120);

    const std::pair<uint8_t, int> buttons[] = {
        {SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, 3}};
    for (const auto& [sdlButton, index] : buttons) {
        PushButton(sdlButton, true);
        Frame();
        EXPECT_TRUE(input.MouseButtonPressed(index)) << index;
        // A second frame without a new event separates held from pressed: the button's byte stays
        // 0x80, but the press is not reported again.
        Frame();
        EXPECT_FALSE(input.MouseButtonPressed(index)) << "held, not pressed again";
        EXPECT_EQ(input.currentMouse.buttons[index], 0x80);
        PushButton(sdlButton, false);
        Frame();
        EXPECT_EQ(input.currentMouse.buttons[index], 0);
    }
}

TEST_F(SdlInput, AClickBetweenTwoFramesIsPressedForOneFrame) {
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_LEFT, false);
    Frame();
    // The button is already up when the mouse is polled, so the press must be remembered from the
    // events; the current state alone would miss the click.
    EXPECT_TRUE(input.MouseButtonPressed(0));
    Frame();
    EXPECT_FALSE(input.MouseButtonPressed(0));
    EXPECT_EQ(input.currentMouse.buttons[0], 0);
}

TEST_F(SdlInput, RealPointerMotionArrivesInRelativeMode) {
    // The shell returns nonzero when the tool is not found, and the test is then skipped rather
    // than failed.
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_EQ(std::system("xdotool mousemove_relative -- 15 7"), 0);
    int x = 0, y = 0;
    // The motion comes through the window system and may arrive late or in pieces, so the movement
    // of each frame is summed until it is exactly 15 and 7, for at most 200 rounds of 5 ms.
    for (int i = 0; i < 200 && (x != 15 || y != 7); ++i) {
        Frame();
        x += input.currentMouse.x;
        y += input.currentMouse.y;
        SDL_Delay(5);
    }
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 7);
}

TEST_F(SdlInput, WithoutTheFocusTheDevicesCannotBeAcquiredAndReportNothing) {
    // A second window of the same program takes the focus, which leaves the game window in the
    // background.
    SDL_Window* other = SDL_CreateWindow("other", 200, 0, 40, 40, SDL_WINDOW_SHOWN);
    ASSERT_NE(other, nullptr);
    SDL_SetWindowInputFocus(other);
    EXPECT_TRUE(Contains(WaitForFocus(false), TWindowEventKind::FocusLost));
    input.Unacquire(TInput::kBoth);  // what the loop does on losing the focus
    EXPECT_FALSE(SDL_GetRelativeMouseMode());

    // Acquiring fails without the focus, and the service reports that once through messages.
    EXPECT_FALSE(input.Acquire(TInput::kBoth));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Couldn't Acquire");
    EXPECT_EQ(messages.shown[0].caption, "Failure");

    PushKey(SDL_SCANCODE_SPACE, true);
    PushMotion(4, 4);
    Frame();  // fails, tries to acquire again, still in the background
    Frame();
    EXPECT_FALSE(input.KeyPressed(57));
    EXPECT_EQ(input.currentMouse.x, 0);
    EXPECT_FALSE(SDL_GetRelativeMouseMode());

    SDL_SetWindowInputFocus(window->SdlWindow());
    EXPECT_TRUE(Contains(WaitForFocus(true), TWindowEventKind::FocusGained));
    // Once the focus is back, acquiring works and turns relative mouse mode on again.
    EXPECT_TRUE(input.Acquire(TInput::kBoth));
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    PushKey(SDL_SCANCODE_SPACE, true);
    Frame();
    EXPECT_TRUE(input.KeyPressed(57));
    SDL_DestroyWindow(other);
}

TEST_F(SdlInput, ThePumpPassesWindowEventsInOrderAndInputToTheDevices) {
    // Queued ahead of the window events to show that input among them is neither returned nor
    // lost.
    PushKey(SDL_SCANCODE_A, true);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 200);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);  // nothing the loop acts on
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);

    const std::vector<TWindowEvent> events = Drain();
    const TWindowEventKind expected[] = {TWindowEventKind::Resized, TWindowEventKind::FocusLost,
                                         TWindowEventKind::FocusGained, TWindowEventKind::Minimised,
                                         TWindowEventKind::Restored, TWindowEventKind::Quit};
    // An ASSERT, because the loop below indexes expected by the size of events. Seven events
    // besides the key were pushed; the exposed one is dropped, leaving six.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].kind, expected[i]) << i;
    EXPECT_EQ(events[0].width, 300);
    EXPECT_EQ(events[0].height, 200);

    // No Frame is needed: Drain has already given the key to the keyboard, so a poll finds it.
    input.PollKeyboard();
    EXPECT_TRUE(input.KeyPressed(30));
}

TEST_F(SdlInput, WaitingForAWindowEventEndsWithTheEventOrTheTimeout) {
    TWindowEvent event;
    // SetUp emptied the queue, so this wait can only run out after 20 ms.
    EXPECT_FALSE(pump->WaitWindowEvent(event, 20));
    PushMotion(1, 1);  // input alone does not end the wait for the loop
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    // The motion is first in the queue, so the wait must pass over it and go on to the restored
    // event. The 1000 ms are only an upper limit.
    ASSERT_TRUE(pump->WaitWindowEvent(event, 1000));
    EXPECT_EQ(event.kind, TWindowEventKind::Restored);
}
