// The generator: same sources, same bytes; the level list hook; failures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/playlist.h"
#include "tests/support/temp_dir.h"

namespace {

// The command goes through the shell and the arguments are pasted in as given, so callers put
// their own quotes around paths. The tool's output is thrown away. A run that did not exit
// normally gives -1.
int RunTool(const std::string& arguments) {
    const std::string command = std::string("\"") + VANTO_ASSETS_TOOL + "\" " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(AssetGenerator, SameSourcesGiveTheSameBytes) {
    TTempDir dir;
    ASSERT_EQ(RunTool("\"" + dir.Path().string() + "\""), 0);
    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), dir.Path());
        SCOPED_TRACE(relative.string());
        const std::string again = TTempDir::ReadFile(entry.path().string());
        const std::string built = TTempDir::ReadFile((std::filesystem::path(VANTO_GAME_DIR) / relative).string());
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both files in full on a
        // mismatch.
        EXPECT_TRUE(again == built) << "differs from the build's game directory";
        ++compared;
    }
    // Without this, a tool that exits with 0 but writes nothing would pass, since the loop would
    // have no file to compare.
    EXPECT_GT(compared, 30u);
}

TEST(AssetGenerator, WritesTheLevelListInCampaignOrder) {
    TTempDir dir;
    // The names are given against alphabetical order, so a tool that sorted them would fail here.
    ASSERT_EQ(RunTool("--levels \"" + dir.Path().string() + "\" Levels/02_b.DME Levels/01_a.DME"), 0);
    TPlaylist list;
    ASSERT_TRUE(list.Read(dir.File("Levels/levels.m3u")));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.entries[0], (TPlaylistEntry{"Levels/02_b.DME", "02_b.DME", 0}));
    EXPECT_EQ(list.entries[1], (TPlaylistEntry{"Levels/01_a.DME", "01_a.DME", 0}));
}

TEST(AssetGenerator, FailsClearlyWhenTheDirectoryCannotBeMade) {
    TTempDir dir;
    // A regular file stands where a parent folder is needed, so making "game" below it must fail.
    const std::string blocker = dir.Write("not_a_folder", "x");
    EXPECT_NE(RunTool("\"" + blocker + "/game\""), 0);
    EXPECT_NE(RunTool(""), 0) << "a missing argument is a usage error";
}
