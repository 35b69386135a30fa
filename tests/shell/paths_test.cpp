/*
 * Checks that stored paths come out with forward slashes, and that joining neither doubles a
 * separator nor puts one before a lone name.
 */
#include "shell/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

TEST(Paths, StoredBackslashesBecomeSlashes) {
    EXPECT_EQ(ToNativePath("Levels\\Level1.DME"), "Levels/Level1.DME");
    EXPECT_EQ(ToNativePath("Music/a\\b.ogg"), "Music/a/b.ogg");
    EXPECT_EQ(ToNativePath(""), "");
}


TEST(Paths, JoinAddsOneSeparator) {
    EXPECT_EQ(JoinPath("a", "b"), "a/b");
    EXPECT_EQ(JoinPath("a/", "b"), "a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
}
