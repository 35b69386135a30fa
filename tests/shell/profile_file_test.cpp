/*
 * Checks settings text in the INI style at two levels: a TProfileDocument filled by Parse or Load
 * and asked through Get, and GetProfileText and WriteProfileText, which work on a path. The
 * writing tests compare the whole file afterwards, so a change to any neighbouring line, byte mark
 * or line end shows up. The last test covers ReadInputFile, which turns down files by type and
 * size. Each test that touches the disk works in its own TTempDir, so no test depends on another
 * having run.
 */
#include "shell/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/atomic_file.h"
#include "shell/input_file.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

TEST(ProfileFile, ReadsValuesWithoutRegardToCase) {
    TProfileDocument doc;
    // The two video headers differ only in case and count as one section, so width comes from the
    // first and HEIGHT from the second. The blanks around "=" in "width = 1024" are not part of
    // the value.
    doc.Parse("; comment\r\n[Video]\r\nwidth = 1024\r\n[video]\r\nHEIGHT=768\r\n[Sound]\r\nmusic=\"0\"\r\n");
    EXPECT_EQ(doc.Get("video", "Width", "640"), "1024");
    EXPECT_EQ(doc.Get("VIDEO", "height", "480"), "768");  // found in the second "video" header
    EXPECT_EQ(doc.Get("Sound", "music", "1"), "0");       // quotes are stripped
    // The default is returned both when the section exists without the key, as here, and when the
    // section is absent, as with Keys below.
    EXPECT_EQ(doc.Get("Sound", "effects", "1"), "1");
    EXPECT_EQ(doc.Get("Keys", "left", "30"), "30");
}

TEST(ProfileFile, MissingFileGivesDefaults) {
    TTempDir dir;
    EXPECT_EQ(GetProfileText(dir.File("none.ini"), "Video", "width", "640"), "640");
}

TEST(ProfileFile, ValuesAreCutTo63Characters) {
    const std::string v63(63, 'a');
    const std::string v70(70, 'b');
    TProfileDocument doc;
    // The limit is inclusive: 63 characters come back whole, while the 70 of the next key lose
    // their last seven.
    doc.Parse("[S]\nexact=" + v63 + "\nlong=" + v70 + "\n");
    EXPECT_EQ(doc.Get("S", "exact", ""), v63);
    EXPECT_EQ(doc.Get("S", "long", ""), std::string(63, 'b'));
    // The cut applies to the caller's default too, so a lookup that finds nothing still returns at
    // most 63 characters.
    EXPECT_EQ(doc.Get("S", "none", v70), std::string(63, 'b'));
}

TEST(ProfileFile, WritingKeepsEveryOtherByte) {
    struct TCase {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // A replaced line keeps the key's spelling from the file but loses the blanks around "=":
    // "Width = 640" becomes "Width=800". Added lines take the line end the file already uses, and
    // an empty file gets CR LF. A new key goes straight after the section's last key, before the
    // blank line that follows, and an unterminated last line is ended first.
    const TCase cases[] = {
        {"replace in place, foreign lines kept",
         "; my comment\r\n[Video]\r\nwidth=640\r\nfoo = bar  \r\n\r\n[Other]\r\nx=1\r\n", "Video", "width", "1024",
         "; my comment\r\n[Video]\r\nwidth=1024\r\nfoo = bar  \r\n\r\n[Other]\r\nx=1\r\n"},
        {"replace in a differently cased section",
         "[video]\nWidth = 640\n", "Video", "width", "800", "[video]\nWidth=800\n"},
        {"append after the last key of the section",
         "[Video]\r\nwidth=640\r\n\r\n[Sound]\r\nmusic=1\r\n", "Video", "height", "768",
         "[Video]\r\nwidth=640\r\nheight=768\r\n\r\n[Sound]\r\nmusic=1\r\n"},
        {"append the section at the end",
         "[Video]\nwidth=640\n", "Sound", "music", "0", "[Video]\nwidth=640\n[Sound]\nmusic=0\n"},
        {"unterminated last line", "[Video]\r\nwidth=640", "Video", "bpp", "16",
         "[Video]\r\nwidth=640\r\nbpp=16\r\n"},
        {"empty file", "", "Video", "width", "800", "[Video]\r\nwidth=800\r\n"},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        const std::string path = dir.Write("settings.ini", c.before);
        // A failed write ends the whole test, since the comparisons below would say nothing about
        // the writer.
        ASSERT_TRUE(WriteProfileText(path, c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(dir.Read("settings.ini"), c.after) << c.name;
        // The default "?" is not among the values written, so a key that cannot be found again
        // cannot pass as a match.
        EXPECT_EQ(GetProfileText(path, c.section, c.key, "?"), c.value) << c.name;
    }
}

TEST(ProfileFile, WritingCreatesAMissingFileAndLeavesNoTemporary) {
    TTempDir dir;
    const std::string path = dir.File("settings.ini");
    ASSERT_TRUE(WriteProfileText(path, "Sound", "music_vol", "40"));
    // There is no earlier text to take a line end from, so CR LF is used, as for the empty file
    // above.
    EXPECT_EQ(dir.Read("settings.ini"), "[Sound]\r\nmusic_vol=40\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(ProfileFile, AFailedWriteKeepsTheOldFile) {
    TTempDir dir;
    const std::string path = dir.Write("settings.ini", "[Video]\nwidth=640\n");
    // This process's temporary file's place is taken by a directory that
    // cannot simply be cleared away: the write must fail.
    const std::string temporary = std::filesystem::path(TemporaryFileOf(path)).filename().string();
    // Putting a file inside keeps the directory from being empty, and a directory with content can
    // be neither removed by a plain remove nor replaced by a file.
    dir.Write(temporary + "/keep", "x");
    EXPECT_FALSE(WriteProfileText(path, "Video", "width", "800"));
    EXPECT_EQ(dir.Read("settings.ini"), "[Video]\nwidth=640\n");
}

TEST(ProfileFile, NumbersConvertLikeTheCLibrary) {
    struct TCase {
        const char* text;
        int asInt;
        double asDouble;
    };
    // Conversion takes the longest leading part that forms a number and gives 0 when there is
    // none. The integer form stops at a point or exponent, so "1e3" is 1 as an int but 1000 as a
    // double. Integers out of range are held at the limits of int, a case the C standard leaves
    // undefined for atoi.
    const TCase cases[] = {
        {"42", 42, 42.0},         {"  -7", -7, -7.0},      {"+3", 3, 3.0},
        {"12abc", 12, 12.0},      {"abc", 0, 0.0},         {"", 0, 0.0},
        {"-0.689", 0, -0.689},    {"10.25", 10, 10.25},    {"1e3", 1, 1000.0},
        {".5", 0, 0.5},           {"99999999999", 2147483647, 99999999999.0},
        {"-99999999999", -2147483647 - 1, -99999999999.0}, {"- 5", 0, 0.0},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ParseIntLikeAtoi(c.text), c.asInt) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(ParseDoubleLikeAtof(c.text), c.asDouble) << '"' << c.text << '"';
    }
}

// Settings read as the tool and the game write them, and as people's editors do.
TEST(ProfileFile, LineEndsMarksAndUnreadableText) {
    TTempDir dir;
    struct TCase {
        const char* name;
        std::string bytes;
        std::string width;  // "" when the file must be refused
    };
    // The UTF-16 text contains zero bytes, so its length of 6 is given explicitly; built from the
    // bare literal, the string would end after three bytes.
    const TCase cases[] = {
        {"CR only", "[Video]\rwidth=800\rheight=600", "800"},
        {"UTF-8 mark", "\xEF\xBB\xBF[Video]\r\nwidth=800\r\n", "800"},
        {"no final line end", "[Video]\nwidth=800", "800"},
        {"UTF-16", std::string("\xFF\xFE[\0V\0", 6), ""},
    };
    for (const TCase& c : cases) {
        const std::string path = dir.Write("settings.ini", c.bytes);
        TProfileDocument document;
        EXPECT_EQ(document.Load(path), !c.width.empty()) << c.name;
        EXPECT_EQ(document.Get("Video", "width", ""), c.width) << c.name;
        if (c.width.empty()) {
            EXPECT_NE(document.Problem().find("UTF-16"), std::string::npos) << c.name;
        }
    }
    // A mark and CR line ends stay as they were when a value is written.
    const std::string path = dir.Write("settings.ini", "\xEF\xBB\xBF[Video]\rwidth=640\r");
    ASSERT_TRUE(WriteProfileText(path, "Video", "height", "480"));
    EXPECT_EQ(dir.Read("settings.ini"), "\xEF\xBB\xBF[Video]\rwidth=640\rheight=480\r");
}

// Nothing but a regular file is read, and never more than its kind allows.
TEST(InputFile, OnlyRegularFilesOfTheirSize) {
    TTempDir dir;
    const std::vector<std::string> special = NotRegularFiles(dir, "pipe");
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(special.empty());
    std::string content;
    std::string problem;
    for (const std::string& path : special) {
        EXPECT_FALSE(ReadInputFile(path, TFileKind::kSettings, content, &problem)) << path;  // returns at once
        EXPECT_EQ(problem, "it is not a regular file") << path;
    }
    const std::string sparse = dir.File("sparse.ini");
    // Growing an empty file to one byte over the limit tests the smallest size that must be
    // refused, without writing a megabyte of data.
    std::filesystem::resize_file(dir.Write("sparse.ini", ""), MaxFileBytes(TFileKind::kSettings) + 1);
    EXPECT_FALSE(ReadInputFile(sparse, TFileKind::kSettings, content, &problem));
    EXPECT_NE(problem.find("larger than 1 MiB"), std::string::npos) << problem;
    EXPECT_TRUE(ReadInputFile(dir.Write("small.ini", "[a]"), TFileKind::kSettings, content, &problem));
    EXPECT_EQ(content, "[a]");
}
