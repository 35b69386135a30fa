#include "shell/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// Saving through a link to another name in the same folder keeps the link
// and replaces the file it leads to; whatever a killed save left under a
// temporary name (this process's, the old shared one, a gone process's) is
// cleared, never written through.
TEST(AtomicFile, SavesThroughALinkInItsFolderAndClearsWhatKilledSavesLeft) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a right that players do not have on Windows";
#else
    TTempDir dir;
    TTempDir elsewhere;
    const std::string target = dir.Write("real.ini", "old");
    const std::string link = dir.File("settings.ini");
    fs::create_symlink("real.ini", link);
    const std::string planted = elsewhere.File("planted");
    // Process ids run far below 999999999: that one is gone.
    for (const std::string& left : {TemporaryFileOf(target), target + ".tmp", target + ".999999999.tmp"}) {
        fs::create_symlink(planted, left);
    }
    std::string problem;
    ASSERT_TRUE(WriteFileAtomically(link, "new", &problem)) << problem;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(dir.Read("real.ini"), "new");
    EXPECT_FALSE(fs::exists(planted));
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().extension(), ".ini") << entry.path() << " is left";
    }
#endif
}

// A save never replaces anything but a regular file in its own folder: a
// link to a device, a pipe, a folder or a file elsewhere, and a loop of
// links, are refused with the reason, and what they lead to is untouched.
TEST(AtomicFile, ASaveOnlyEverReplacesARegularFileInItsFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a right that players do not have on Windows";
#else
    TTempDir dir;
    TTempDir elsewhere;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string outside = elsewhere.Write("kept.replay", "kept");
    fs::create_directories(dir.File("folder"));
    struct TCase {
        const char* name;
        std::string leadsTo;  // empty: the save's path is itself what is named
        const char* reason;
    } const cases[] = {
        {"a link to a device", "/dev/null", "not a regular file"},
        {"a link to a pipe", fifo, "not a regular file"},
        {"a link to a folder", dir.File("folder"), "not a regular file"},
        {"a link out of the folder", outside, "outside its folder"},
        {"a loop of links", "", "does not end"},
        {"a folder", "", "not a regular file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("x.replay");
        fs::remove_all(path);
        if (!c.leadsTo.empty()) {
            fs::create_symlink(c.leadsTo, path);
        } else if (std::string(c.name) == "a folder") {
            fs::create_directory(path);
        } else {
            fs::create_symlink("y.replay", path);
            fs::create_symlink("x.replay", dir.File("y.replay"));
        }
        std::string problem;
        EXPECT_FALSE(WriteFileAtomically(path, "new", &problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        fs::remove(dir.File("y.replay"));
    }
    struct stat device {};
    ASSERT_EQ(::stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode)) << "/dev/null was replaced";
    EXPECT_EQ(elsewhere.Read("kept.replay"), "kept");
#endif
}

// Two processes saving the same file at once each write a temporary file of
// their own: every save succeeds, and the file is always one of theirs whole.
TEST(AtomicFile, TwoProcessesSavingTheSameFileNeverMeet) {
#ifdef _WIN32
    GTEST_SKIP() << "the second process is made with fork";
#else
    TTempDir dir;
    const std::string path = dir.File("record.replay");
    const std::string first(4096, 'a'), second(8192, 'b');
    const pid_t child = ::fork();
    if (child == 0) {
        int failures = 0;
        for (int i = 0; i < 200; ++i) failures += WriteFileAtomically(path, second) ? 0 : 1;
        ::_exit(failures == 0 ? 0 : 1);
    }
    int failures = 0;
    std::string lastProblem;
    for (int i = 0; i < 200; ++i) {
        std::string problem;
        if (!WriteFileAtomically(path, first, &problem)) {
            ++failures;
            lastProblem = problem;
        }
        const std::string now = TTempDir::ReadFile(path);
        EXPECT_TRUE(now == first || now == second) << "a file of " << now.size() << " bytes";
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(failures, 0) << lastProblem;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's saves failed";
#endif
}
