// The headless runner's input scripts.
#include "headless/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(InputScript, ParsesFramesAndRejectsBadTokens) {
    TInputScript script;
    std::string error;
    // A bare number is a tap, a plus sign presses and a minus sign releases. One frame plus three
    // repeated ones gives the four frames checked below.
    ASSERT_TRUE(ParseInputScript("# start\ntick 10\nframe 28 +32 mouse:5,-7\nframes 3 click:left -32\n", script,
                                 error))
        << error;
    EXPECT_EQ(script.tickMilliseconds, 10.0);
    ASSERT_EQ(script.frames.size(), 4u);
    EXPECT_EQ(script.frames[0].taps, std::vector<int>{28});
    EXPECT_EQ(script.frames[0].keysDown, std::vector<int>{32});
    EXPECT_EQ(script.frames[0].mouseX, 5);
    EXPECT_EQ(script.frames[0].mouseY, -7);
    EXPECT_EQ(script.frames[1].buttons[0], 2);
    EXPECT_EQ(script.frames[1].keysUp, std::vector<int>{32});
    // The release belongs to the first of the three repeated frames only; repeating it would let
    // go of a key that is no longer held.
    EXPECT_TRUE(script.frames[3].keysUp.empty());

    for (const char* bad : {"frame -17\n", "frame +300\n", "jump\n", "frame mouse:1\n", "frames 0\n", "frame click:middle\n",
                            "tick -1\n", "frame aim:3\n", "frame aim:x,4\n"}) {
        TInputScript ignored;
        EXPECT_FALSE(ParseInputScript(bad, ignored, error)) << bad;
        EXPECT_NE(error.find("line 1"), std::string::npos) << bad;
    }
}

// A key let go of must be held: the message names the line and the key.
TEST(InputScript, AReleaseOfAKeyNotHeldIsRefused) {
    TInputScript script;
    std::string error;
    EXPECT_TRUE(ParseInputScript("frame +17\nframes 3\nframe -17 +30\nframe -30\n", script, error)) << error;
    EXPECT_FALSE(ParseInputScript("frame 28\nframe +17\nframe -17\nframe -17\n", script, error));
    EXPECT_EQ(error, "line 4: key 17 is released but not held");
}
