// vanto_include_check: holds the source tree to the include rule.
//
//   vanto_include_check RULES ROOT
//
// RULES is include_rules.txt of a build tree (cmake/rooms.cmake writes it),
// ROOT the source tree. Prints every include a room may not make, every
// circle of includes and every room without a rule; exits 1 when there is
// any, 2 when the rules cannot be read, 0 when the tree keeps the rule.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/include_check/include_check.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vanto_include_check RULES ROOT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    TIncludeRules rules;
    std::string problem;
    if (!in || !rules.Parse(text.str(), problem)) {
        std::fprintf(stderr, "vanto_include_check: %s: %s\n", argv[1], problem.empty() ? "cannot be read" : problem.c_str());
        return 2;
    }
    const TIncludeReport report = CheckIncludes(argv[2], rules);
    for (const std::string& line : report.wrongWay) std::printf("wrong way: %s\n", line.c_str());
    for (const std::string& line : report.circles) std::printf("include circle: %s\n", line.c_str());
    for (const std::string& room : report.unruled) std::printf("no rule for the room %s\n", room.c_str());
    if (!report.Clean()) return 1;
    std::printf("the includes keep the rule\n");
    return 0;
}
