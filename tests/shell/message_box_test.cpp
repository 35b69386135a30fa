#include "shell/message_box.h"

#include <gtest/gtest.h>

// Lines are broken at the last space before they grow too long; a word
// longer than a line stays whole, and the text's own breaks stay.
TEST(WrapMessageText, BreaksLongLinesAtSpaces) {
    struct TCase {
        const char* text;
        size_t columns;
        const char* wrapped;
    } const cases[] = {
        {"short enough", 20, "short enough"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"a Levels/an_overlong_file_name.DME b", 10, "a\nLevels/an_overlong_file_name.DME\nb"},
        {"first line\nsecond line here", 12, "first line\nsecond line\nhere"},
        {"", 10, ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(WrapMessageText(c.text, c.columns), c.wrapped) << c.text;
}
