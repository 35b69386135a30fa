/*
 * Drives one translator frame by frame with hand-set pad states and compares what it reports,
 * written as short strings such as "+30" or "L-", with the expected changes. The fixture keeps the
 * pad, the translator and a clock between calls, so the result of a step depends on the steps
 * before it in the same test. Every test runs a frame with nothing pressed before its first press.
 * Reports carry changes, not states: a button that stays down while playing gives an empty string.
 */
#include "input/pad_translator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input.h"

namespace {

using B = TPadButton;

constexpr TVec2f kAimRange{370.0f, 280.0f};

// A translator with the built-in bindings, fed one frame at a time.
struct TPadFixture : ::testing::Test {
    TPadFixture() { translator.Configure(TKeySettings{}, TPadSettings{}, kAimRange); }

    // The clock moves on after the translator has seen it, so a test that adds to now gets 16 ms
    // more for each frame already run.
    TPadOutput Frame(TPadMode mode = TPadMode::kPlay, TVec2f cursor = {0.0f, 0.0f}) {
        const TPadOutput out = translator.Frame(pad, mode, cursor, now);
        now += 16;
        return out;
    }
    TPadOutput Press(B button, TPadMode mode = TPadMode::kPlay) {
        pad.Set(button, true);
        return Frame(mode);
    }
    TPadOutput Release(B button, TPadMode mode = TPadMode::kPlay) {
        pad.Set(button, false);
        return Frame(mode);
    }

    TPadState pad;
    TPadTranslator translator;
    uint32_t now = 1000;
};

// "+30" a key going down, "-30" one going up, "L+" "R-" the mouse buttons.
std::string Changes(const TPadOutput& out) {
    std::string text;
    for (const TPadOutput::TKeyChange& key : out.keys) {
        text += (text.empty() ? "" : " ") + std::string(key.down ? "+" : "-") + std::to_string(key.scanCode);
    }
    // Mouse buttons come after all keys whatever the order of events, so a frame that lets go of
    // both reads "-32 L-".
    for (const TPadOutput::TButtonChange& button : out.buttons) {
        text += (text.empty() ? "" : " ") + std::string(button.button == 0 ? "L" : "R") + (button.down ? "+" : "-");
    }
    return text;
}

}  // namespace

TEST_F(TPadFixture, EachControlsButtonHoldsItsKeyOrMouseButtonWhilePlaying) {
    struct TCase {
        B button;
        const char* down;
        const char* up;
    };
    const TKeySettings keys;
    const std::string reset = std::to_string(keys.reset), lock = std::to_string(keys.lock);
    const std::vector<TCase> cases = {
        {B::kRightTrigger, "L+", "L-"},
        {B::kLeftTrigger, "R+", "R-"},
        {B::kDpadLeft, "+30", "-30"},
        {B::kDpadRight, "+32", "-32"},
        {B::kDpadUp, "+17", "-17"},
        {B::kDpadDown, "+31", "-31"},
        {B::kStart, "+1", "-1"},  // the in-game menu: Escape
        {B::kA, "+28", "-28"},
        {B::kY, "+34", "-34"},
        {B::kB, "", ""},  // bound to nothing
    };
    Frame();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(PadButtonName(c.button)));
        EXPECT_EQ(Changes(Press(c.button)), c.down);
        EXPECT_EQ(Changes(Frame()), "");  // held: no repeat while playing
        EXPECT_EQ(Changes(Release(c.button)), c.up);
    }
    // Back is still held when the shoulder button goes down; the second string holds only the lock
    // key because a held button reports nothing new.
    EXPECT_EQ(Changes(Press(B::kBack)), "+" + reset);
    EXPECT_EQ(Changes(Press(B::kRightShoulder)), "+" + lock);
}

TEST_F(TPadFixture, TheBindingsInForceAreTheOnesConfigured) {
    TKeySettings keys;
    keys.startGame = 57;
    keys.lock = 42;
    TPadSettings buttons;
    buttons.buttons[static_cast<size_t>(TControl::kShoot)] = B::kA;
    buttons.buttons[static_cast<size_t>(TControl::kStartGame)] = B::kX;
    buttons.buttons[static_cast<size_t>(TControl::kLock)] = std::nullopt;
    translator.Configure(keys, buttons, kAimRange);
    Frame();
    EXPECT_EQ(Changes(Press(B::kA)), "L+");
    EXPECT_EQ(Changes(Press(B::kX)), "+57");
    EXPECT_EQ(Changes(Press(B::kRightShoulder)), "");
    // Shooting has moved to A, so the trigger that shot under the default bindings now does
    // nothing.
    EXPECT_EQ(Changes(Press(B::kRightTrigger)), "");
}

TEST_F(TPadFixture, TheLeftStickSwingsAndReelsWithHysteresis) {
    struct TStep {
        TVec2f stick;
        const char* changes;
    };
    // The same tilt of 0.4 does two things: from rest it presses nothing, after 0.6 it keeps key
    // 32 down, as the "-32" at 0.3 proves. A direction therefore goes on somewhere from 0.4 to 0.6
    // and off from 0.3 to 0.4.
    const std::vector<TStep> steps = {
        {{0.4f, 0.0f}, ""},       // not yet a direction
        {{0.6f, 0.0f}, "+32"},    // right
        {{0.4f, 0.0f}, ""},       // between off and on: still held
        {{0.3f, 0.0f}, "-32"},    // below off
        {{-0.7f, -0.7f}, "+17 +30"},  // up and to the left at once (y grows downwards)
        {{-0.7f, 0.0f}, "-17"},
        {{0.0f, 0.9f}, "-30 +31"},
        {{0.0f, 0.0f}, "-31"},
    };
    Frame();
    for (const TStep& step : steps) {
        SCOPED_TRACE(std::to_string(step.stick.x) + "," + std::to_string(step.stick.y));
        pad.leftStick = step.stick;
        EXPECT_EQ(Changes(Frame()), step.changes);
    }
}

// Both sources feed key 30. The stick joining gives no second "+30", and the D-pad leaving gives
// no "-30" while the stick still points left.
TEST_F(TPadFixture, TheStickAndTheDpadHoldingOneDirectionLetGoOnlyWhenBothDo) {
    Frame();
    EXPECT_EQ(Changes(Press(B::kDpadLeft)), "+30");
    pad.leftStick = {-1.0f, 0.0f};
    EXPECT_EQ(Changes(Frame()), "");
    EXPECT_EQ(Changes(Release(B::kDpadLeft)), "");
    pad.leftStick = {0.0f, 0.0f};
    EXPECT_EQ(Changes(Frame()), "-30");
}

TEST_F(TPadFixture, TheRightStickPutsTheReticleWhereItsTiltPoints) {
    struct TCase {
        TVec2f stick;
        TVec2f cursor;
        int dx, dy;
    };
    // The expected values are target minus cursor, rounded, with y negated for the mouse. For
    // stick (0, 1) the target is (0, -280), so from (10, 20) dx is 0 - 10 and dy is -(-280 - 20) =
    // 300. A tilt of 0.625 giving half of 370 puts the dead zone at 0.25, since (0.625 - 0.25) /
    // 0.75 = 0.5. The diagonal is cut to length 1: 0.7071 * 370 = 261.6.
    const std::vector<TCase> cases = {
        {{1.0f, 0.0f}, {0.0f, 0.0f}, 370, 0},        // full tilt: the mouse's whole range
        {{1.0f, 0.0f}, {370.0f, 0.0f}, 0, 0},        // already there
        {{0.0f, -1.0f}, {0.0f, 0.0f}, 0, -280},      // stick up: the mouse goes forward
        {{0.0f, 1.0f}, {10.0f, 20.0f}, -10, 300},  // the offset's y grows upwards
        {{0.625f, 0.0f}, {0.0f, 0.0f}, 185, 0},      // half way past the dead zone: half the range
        {{0.2f, 0.1f}, {50.0f, 60.0f}, 0, 0},        // at rest: the reticle stays where it was
        {{0.0f, 0.0f}, {50.0f, 60.0f}, 0, 0},
        {{-0.8f, 0.8f}, {0.0f, 0.0f}, -262, 198},    // past full tilt on a diagonal: no further
    };
    Frame();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.stick.x) + "," + std::to_string(c.stick.y));
        pad.rightStick = c.stick;
        const TPadOutput out = Frame(TPadMode::kPlay, c.cursor);
        EXPECT_EQ(out.dx, c.dx);
        EXPECT_EQ(out.dy, c.dy);
    }
    pad.rightStick = {1.0f, 0.0f};
    EXPECT_EQ(Frame(TPadMode::kMenu).dx, 0);  // the menus' cursor is not the stick's
}

TEST_F(TPadFixture, MenusTakeTheDpadAndStickAsArrowsRepeatingWhileHeld) {
    Frame(TPadMode::kMenu);
    EXPECT_EQ(Changes(Press(B::kDpadDown, TPadMode::kMenu)), "+208");
    // The press was seen at 1016 and the clock stands at 1032, so this frame falls 24 ms before
    // the delay runs out.
    now += TPadTranslator::kRepeatDelayMs - 40;
    EXPECT_EQ(Changes(Frame(TPadMode::kMenu)), "");
    // With the 16 ms of the last frame added, the next one is 32 ms past the delay, and the key
    // goes up and down again within one frame.
    now += 40;
    EXPECT_EQ(Changes(Frame(TPadMode::kMenu)), "-208 +208");
    EXPECT_EQ(Changes(Frame(TPadMode::kMenu)), "");
    now += TPadTranslator::kRepeatMs;
    EXPECT_EQ(Changes(Frame(TPadMode::kMenu)), "-208 +208");
    EXPECT_EQ(Changes(Release(B::kDpadDown, TPadMode::kMenu)), "-208");
    now += 1000;
    EXPECT_EQ(Changes(Frame(TPadMode::kMenu)), "");

    pad.leftStick = {0.0f, -0.9f};
    EXPECT_EQ(Changes(Frame(TPadMode::kMenu)), "+200");
    pad.leftStick = {0.0f, 0.0f};
    EXPECT_EQ(Changes(Frame(TPadMode::kMenu)), "-200");

    EXPECT_EQ(Changes(Press(B::kA, TPadMode::kMenu)), "+28");
    EXPECT_EQ(Changes(Release(B::kA, TPadMode::kMenu)), "-28");
    EXPECT_EQ(Changes(Press(B::kStart, TPadMode::kMenu)), "+28");
    EXPECT_EQ(Changes(Release(B::kStart, TPadMode::kMenu)), "-28");
    EXPECT_EQ(Changes(Press(B::kB, TPadMode::kMenu)), "+1");
    EXPECT_EQ(Changes(Press(B::kRightTrigger, TPadMode::kMenu)), "");  // the menus do not shoot
}

TEST_F(TPadFixture, AButtonHeldAcrossAModeChangeActsOnlyOnceLetGo) {
    Frame(TPadMode::kMenu);
    EXPECT_EQ(Changes(Press(B::kA, TPadMode::kMenu)), "+28");
    // The A that started the level must not also start its run.
    EXPECT_EQ(Changes(Frame(TPadMode::kPlay)), "-28");
    EXPECT_EQ(Changes(Frame(TPadMode::kPlay)), "");
    EXPECT_EQ(Changes(Release(B::kA)), "");
    EXPECT_EQ(Changes(Press(B::kA)), "+28");

    pad.Set(B::kA, false);
    pad.leftStick = {1.0f, 0.0f};
    Frame(TPadMode::kPlay);
    EXPECT_EQ(Changes(Frame(TPadMode::kMenu)), "-32");
    EXPECT_EQ(Changes(Frame(TPadMode::kMenu)), "");  // still tilted: swallowed
    pad.leftStick = {0.0f, 0.0f};
    // The translator has to see the stick at rest once in the new mode; without this frame the
    // tilt would go on being swallowed.
    Frame(TPadMode::kMenu);
    pad.leftStick = {1.0f, 0.0f};
    EXPECT_EQ(Changes(Frame(TPadMode::kMenu)), "+205");
}

TEST_F(TPadFixture, APadThatGoesAwayLetsGoOfEverythingItHeld) {
    Frame();
    pad.Set(B::kRightTrigger, true);
    pad.Set(B::kDpadRight, true);
    Frame();
    const TPadOutput out = translator.Frame(std::nullopt, TPadMode::kPlay, {0.0f, 0.0f}, now);
    EXPECT_EQ(Changes(out), "-32 L-");
    // The releases are reported once; a second frame without a pad has nothing left to let go.
    EXPECT_TRUE(translator.Frame(std::nullopt, TPadMode::kPlay, {0.0f, 0.0f}, now).Empty());
}
