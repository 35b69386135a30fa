/*
 * Drives the input layer with scripted devices: a test queues key and mouse changes, polls, and
 * checks what the poll made of them. A press is reported only by the poll that read it, while the
 * down state lasts until a release is read. When asked to, the input also keeps a time-ordered
 * timeline, from which a tick reader takes the changes belonging to each tick. The last test
 * covers the repair of key settings.
 */
#include "input/input.h"
#include "input/key_check.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "headless/scripted_input.h"
#include "input/tick_input.h"

namespace {
// The input is given the addresses of the devices, so it is declared after them and destroyed
// first.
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

// Both changes are read by one poll. The press has to survive on its own, or a tap shorter than a
// frame would be lost.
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
    // 286 is 256 + 30, so its low eight bits name key 30.
    EXPECT_TRUE(input.KeyDown(286));
    EXPECT_TRUE(input.KeyPressed(286));
}

TEST_F(TInputFixture, OverflowIsAFailedReadThatKeepsTheTable) {
    keyboard.Press(17);
    Poll();
    // The codes run from 2 to 12 and leave out 17, whose held state must survive. None of the
    // eleven presses is reported, not even those that came before the overflow.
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
    // The button is still held and no new motion came: the press is not repeated, and the motion
    // is that of one poll, not a running total.
    Poll();
    EXPECT_FALSE(input.MouseButtonPressed(0));
    EXPECT_EQ(input.MouseState().x, 0);
    EXPECT_FALSE(input.MouseButtonPressed(7));
}

TEST_F(TInputFixture, LostDevicesReportNothingAndReacquire) {
    input.Unacquire(TInput::kBoth);
    mouse.SetButton(1, true);
    keyboard.Press(30);
    // The poll that finds the devices lost only takes them back; what they hold is read by the
    // next one.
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
    // The mouse is left out, so the single message box can only come from the keyboard.
    EXPECT_FALSE(input.Init(&keyboard, nullptr, &messages));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Couldn't Acquire");
    EXPECT_EQ(messages.shown[0].caption, "Failure");
    input.PollKeyboard();  // background: fails, retries, reports nothing
    EXPECT_FALSE(input.KeyDown(30));
}

TEST(Input, WithoutDevicesNothingIsReported) {
    TInput input;
    // Init was not called, so both polls run without a device and must cope with that.
    input.PollKeyboard();
    input.PollMouse();
    EXPECT_FALSE(input.KeyPressed(1));
    EXPECT_FALSE(input.MouseButtonPressed(0));
}

TEST_F(TInputFixture, TheTimelineKeepsEveryChangeInTimeOrderOnlyWhileAsked) {
    keyboard.stamp = 5;
    keyboard.Press(30);
    Poll();
    EXPECT_TRUE(input.Timeline().empty());

    input.KeepTimeline(true);
    // The keyboard is polled first but carries the later stamp, so the expected order 10, 10, 20
    // shows sorting by time and not by device. The two mouse changes share a stamp and stay in the
    // order motion, button.
    keyboard.stamp = 20;
    keyboard.Release(30);
    mouse.stamp = 10;
    mouse.Move(3, 4);
    mouse.SetButton(0, true);
    Poll();
    std::vector<std::pair<uint32_t, TInputRecord::TKind>> seen;
    for (const TInputRecord& record : input.Timeline()) seen.emplace_back(record.time, record.kind);
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, TInputRecord::TKind>>{
                        {10, TInputRecord::kMotion}, {10, TInputRecord::kButton}, {20, TInputRecord::kKey}}));
    input.KeepTimeline(false);
    EXPECT_TRUE(input.Timeline().empty());
}

TEST_F(TInputFixture, ATickTakesWhatCameBeforeItsTime) {
    input.KeepTimeline(true);
    keyboard.stamp = 0;
    keyboard.Press(32);  // held from before
    Poll();
    TTickInputReader reader;
    reader.Sync(input);  // a fresh start at the latest poll: its press is played
    keyboard.stamp = 20;
    keyboard.Press(17);
    keyboard.Release(17);  // a tap inside the second tick
    mouse.stamp = 20;
    mouse.Move(-7, 2);
    mouse.SetButton(1, true);
    Poll();

    // Only the press stamped 0 lies before 15; everything stamped 20 waits for the next tick.
    const TTickInput& first = reader.Take(input, 15);
    EXPECT_TRUE(first.KeyPressed(32));
    EXPECT_TRUE(first.KeyDown(32));
    EXPECT_FALSE(first.KeyPressed(17));
    EXPECT_EQ(first.MouseState().x, 0);
    // Looking at the waiting motion does not consume it: the second tick still receives the -7.
    EXPECT_EQ(TTickInputReader::PendingMotion(input).x, -7);

    // Key 32 is now merely held, while the tap on 17 counts as pressed although the key is already
    // up again.
    const TTickInput& second = reader.Take(input, 31);
    EXPECT_FALSE(second.KeyPressed(32));
    EXPECT_TRUE(second.KeyDown(32));
    EXPECT_TRUE(second.KeyPressed(17));
    EXPECT_FALSE(second.KeyDown(17));
    EXPECT_TRUE(second.MouseButtonPressed(1));
    EXPECT_EQ(second.MouseState().x, -7);
    EXPECT_EQ(second.MouseState().y, 2);
    EXPECT_TRUE(input.Timeline().empty());

    // Starting again drops what earlier polls left and keeps what is held.
    keyboard.stamp = 40;
    keyboard.Release(32);
    Poll();
    // This second, empty poll makes the release something an earlier poll left, so Sync drops its
    // record, yet the key must still read as up.
    Poll();
    reader.Sync(input);
    EXPECT_TRUE(input.Timeline().empty());
    EXPECT_FALSE(reader.Take(input, 100).KeyDown(32));
}

// A key no keyboard sends is refused by name and the built-in key used (a
// code of 256 and more was taken modulo 256 before: 288 acted as D); one key
// for two actions is reported.
TEST(KeyCheck, UnknownKeysAreRefusedAndSharedKeysReported) {
    TKeySettings keys;
    keys.right = 288;
    keys.lock = 0;
    keys.ghost = keys.reset;
    // The settings are corrected in place. Problems with unknown keys come first, then the shared
    // ones.
    const std::vector<std::string> problems = CheckKeys(keys);
    EXPECT_EQ(keys.right, TKeySettings().right);
    EXPECT_EQ(keys.lock, TKeySettings().lock);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "[Keys] right=288 is no key of a keyboard; D is used");
    EXPECT_EQ(problems[1], "[Keys] lock=0 is no key of a keyboard; Space is used");
    EXPECT_EQ(problems[2], "[Keys] reset and ghost are both F12");

    // The built-in keys replace refused ones, so they must pass the check themselves.
    TKeySettings builtIn;
    EXPECT_TRUE(CheckKeys(builtIn).empty());
}
