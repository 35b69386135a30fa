#include "input/input.h"

#include <gtest/gtest.h>

#include "input/scripted_input.h"

namespace {
struct TInputFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(input.Init(&keyboard, &mouse, &messages)); }
    void Poll() {
        input.PollKeyboard();
        input.PollMouse();
    }
    TScriptedKeyboard keyboard;
    TScriptedMouse mouse;
    TRecordingMessageBox messages;
    TInput input;
};
}  // namespace

TEST_F(TInputFixture, KeyPressedOnlyInThePollThatSawTheKeyGoDown) {
    keyboard.Press(30);
    Poll();
    EXPECT_TRUE(input.KeyPressed(30));
    EXPECT_TRUE(input.KeyDown(30));
    Poll();  // held: no repeat
    EXPECT_FALSE(input.KeyPressed(30));
    EXPECT_TRUE(input.KeyDown(30));
    keyboard.Release(30);
    Poll();
    EXPECT_FALSE(input.KeyDown(30));
}

TEST_F(TInputFixture, TapBetweenTwoPollsIsPressedButEndsUp) {
    keyboard.Press(57);
    keyboard.Release(57);
    Poll();
    EXPECT_TRUE(input.KeyPressed(57));
    EXPECT_FALSE(input.KeyDown(57));
}

TEST_F(TInputFixture, OnlyTheLowEightBitsOfACodeCount) {
    keyboard.Press(30);
    Poll();
    EXPECT_TRUE(input.KeyDown(286));
    EXPECT_TRUE(input.KeyPressed(286));
}

TEST_F(TInputFixture, OverflowIsAFailedReadThatKeepsTheTable) {
    keyboard.Press(17);
    Poll();
    for (int i = 0; i < 11; ++i) keyboard.Press(2 + i);
    Poll();
    EXPECT_EQ(input.eventCount, 0u);
    EXPECT_FALSE(input.KeyPressed(2));
    EXPECT_TRUE(input.KeyDown(17));  // the table keeps what it had
    keyboard.Press(3);
    Poll();
    EXPECT_TRUE(input.KeyPressed(3));
}

TEST_F(TInputFixture, MouseButtonPressedForOneFramePerClick) {
    mouse.SetButton(0, true);
    mouse.Move(5, -3);
    Poll();
    EXPECT_TRUE(input.MouseButtonPressed(0));
    EXPECT_EQ(input.MouseState().x, 5);
    EXPECT_EQ(input.MouseState().y, -3);
    Poll();
    EXPECT_FALSE(input.MouseButtonPressed(0));
    EXPECT_EQ(input.MouseState().x, 0);
    EXPECT_FALSE(input.MouseButtonPressed(7));
}

TEST_F(TInputFixture, LostDevicesReportNothingAndReacquire) {
    input.Unacquire(TInput::kBoth);
    mouse.SetButton(1, true);
    keyboard.Press(30);
    Poll();  // failed reads re-acquire
    EXPECT_EQ(input.eventCount, 0u);
    EXPECT_FALSE(input.MouseButtonPressed(1));
    EXPECT_TRUE(keyboard.acquired);
    EXPECT_TRUE(mouse.acquired);
    Poll();
    EXPECT_TRUE(input.MouseButtonPressed(1));  // the same button reads as pressed again
}

TEST(Input, AcquireFailureShowsTheMessage) {
    TScriptedKeyboard keyboard;
    keyboard.acquireResult = TAcquireResult::OtherAppHasPriority;
    TRecordingMessageBox messages;
    TInput input;
    EXPECT_FALSE(input.Init(&keyboard, nullptr, &messages));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Couldn't Acquire");
    EXPECT_EQ(messages.shown[0].caption, "Failure");
    input.PollKeyboard();  // background: fails, retries, reports nothing
    EXPECT_FALSE(input.KeyDown(30));
}

TEST(Input, WithoutDevicesNothingIsReported) {
    TInput input;
    input.PollKeyboard();
    input.PollMouse();
    EXPECT_FALSE(input.KeyPressed(1));
    EXPECT_FALSE(input.MouseButtonPressed(0));
}
