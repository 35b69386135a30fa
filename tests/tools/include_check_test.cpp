// The include rule held on a scratch copy of the source tree: the tree as it
// is keeps it; one include the wrong way, a circle of includes or a room
// without a rule each make the check fail, naming what broke it.
#include "tools/include_check/include_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TIncludeRules BuildRules() {
    std::ifstream in(VANTO_INCLUDE_RULES);
    std::stringstream text;
    text << in.rdbuf();
    TIncludeRules rules;
    std::string problem;
    EXPECT_TRUE(rules.Parse(text.str(), problem)) << problem;
    return rules;
}

// Every source file of the tree (not the build trees), under `to`.
void CopySources(const fs::path& from, const fs::path& to) {
    for (fs::recursive_directory_iterator it(from), end; it != end; ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name[0] == '.' || name.rfind("build", 0) == 0)) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string extension = it->path().extension().string();
        if (!it->is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        const fs::path target = to / fs::relative(it->path(), from);
        fs::create_directories(target.parent_path());
        fs::copy_file(it->path(), target);
    }
}

bool Holds(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(IncludeRule, RulesReachThroughTheRoomsTheyUse) {
    TIncludeRules rules;
    std::string problem;
    ASSERT_TRUE(rules.Parse("# comment\nbase:\nsim: base\nreplay: sim\ntests: *\n", problem)) << problem;
    EXPECT_TRUE(rules.Allows("replay", "base"));
    EXPECT_TRUE(rules.Allows("sim", "sim"));
    EXPECT_FALSE(rules.Allows("sim", "replay"));
    EXPECT_FALSE(rules.Allows("base", "sim"));
    EXPECT_TRUE(rules.Allows("tests", "replay"));
    EXPECT_FALSE(rules.Parse("no colon here\n", problem));
    EXPECT_NE(problem.find("line 1"), std::string::npos);
}

TEST(IncludeRule, TheTreeKeepsItAndAnyBreachIsNamed) {
    const TIncludeRules rules = BuildRules();
    TTempDir dir;
    CopySources(VANTO_SOURCE_DIR, dir.Path());
    const TIncludeReport clean = CheckIncludes(dir.Path().string(), rules);
    EXPECT_TRUE(clean.Clean()) << (clean.wrongWay.empty() ? "" : clean.wrongWay.front())
                               << (clean.circles.empty() ? "" : clean.circles.front());

    // The game world learning of the records: the wrong way, and a circle
    // through the ghost and the replay player back to the world.
    std::ofstream(dir.Path() / "sim/game.h", std::ios::app) << "#include \"records/record_keeper.h\"\n";
    // Two files of one room that include each other.
    std::ofstream(dir.Path() / "base/first.h") << "#pragma once\n#include \"base/second.h\"\n";
    std::ofstream(dir.Path() / "base/second.h") << "#pragma once\n#include \"first.h\"\n";
    // A room nobody declared.
    fs::create_directories(dir.Path() / "extras");
    std::ofstream(dir.Path() / "extras/extra.cpp") << "int extra;\n";

    const TIncludeReport report = CheckIncludes(dir.Path().string(), rules);
    EXPECT_FALSE(report.Clean());
    EXPECT_TRUE(Holds(report.wrongWay, "sim/game.h:")) << report.wrongWay.size();
    EXPECT_TRUE(Holds(report.wrongWay, "sim may not use records"));
    EXPECT_TRUE(Holds(report.circles, "base/first.h -> base/second.h -> base/first.h"));
    EXPECT_TRUE(Holds(report.circles, "records/record_keeper.h"));
    EXPECT_EQ(report.unruled, std::vector<std::string>{"extras"});
}
