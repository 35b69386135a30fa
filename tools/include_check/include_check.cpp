/*
 * Builds a graph of the source files from their quoted includes and judges it against the room
 * rules. One pass collects the file paths, a second reads each file and resolves its includes
 * against those paths, so the graph holds links between known files alone. The finished graph is
 * then checked for includes between rooms and walked for circles. Allowed use is transitive: the
 * rules form a graph of their own, searched anew for each include.
 */
#include "tools/include_check/include_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Without a slash, find gives npos and the whole name comes back, so callers must sort out files
// at the top themselves.
std::string RoomOf(const std::string& relative) { return relative.substr(0, relative.find('/')); }

// Build trees and hidden folders hold no source of the project's own.
bool Skipped(const std::string& name) { return name.empty() || name[0] == '.' || name.rfind("build", 0) == 0; }

struct TInclude {
    int line = 0;
    std::string target;  // relative to the root
};

}  // namespace

// Lines naming the same room add up: "a: b" and then "a: c" let a use both. On failure the rooms
// read before the bad line stay in `uses`.
bool TIncludeRules::Parse(const std::string& text, std::string& problem) {
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            problem = "line " + std::to_string(number) + " is not \"<room>: <rooms>\"";
            return false;
        }
        std::set<std::string>& used = uses[Trim(line.substr(0, colon))];
        std::istringstream words(line.substr(colon + 1));
        for (std::string word; words >> word;) used.insert(word);
    }
    return true;
}

// Searches the rules from `room` outwards. With "a: b" and "b: c", a may use c, and a "*" met on
// the way allows any room. `seen` ends the search when rooms name each other in a ring.
bool TIncludeRules::Allows(const std::string& room, const std::string& other) const {
    if (room == other) return true;
    std::set<std::string> seen{room};
    std::vector<std::string> next{room};
    while (!next.empty()) {
        const std::string current = next.back();
        next.pop_back();
        const auto found = uses.find(current);
        if (found == uses.end()) continue;
        for (const std::string& used : found->second) {
            if (used == "*" || used == other) return true;
            if (seen.insert(used).second) next.push_back(used);
        }
    }
    return false;
}

TIncludeReport CheckIncludes(const std::string& rootText, const TIncludeRules& rules) {
    const fs::path root(rootText);
    TIncludeReport report;
    std::map<std::string, std::vector<TInclude>> graph;  // every file, by its path from the root

    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && Skipped(name)) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string extension = it->path().extension().string();
        if (!it->is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        // Indexing alone creates the entry, so a file that includes nothing still counts as a
        // target for others.
        graph[fs::relative(it->path(), root).generic_string()];
    }
    for (auto& [file, includes] : graph) {
        std::ifstream in(root / file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::string text = Trim(line);
            if (text.rfind("#include", 0) != 0) continue;
            const size_t open = text.find('"');
            const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
            if (close == std::string::npos) continue;  // <system> headers
            const std::string written = text.substr(open + 1, close - open - 1);
            std::string target;
            // The path from the root wins over one beside the file. Otherwise "../level/x.h"
            // written in sim/a.cpp is normalised to "level/x.h", the form the graph's keys have.
            // An include matching neither is dropped as foreign to the tree.
            if (graph.count(written)) {
                target = written;
            } else {
                const std::string beside = (fs::path(file).parent_path() / written).lexically_normal().generic_string();
                if (graph.count(beside)) target = beside;
            }
            if (!target.empty()) includes.push_back({number, target});
        }
    }

    std::set<std::string> unruled;
    for (const auto& [file, includes] : graph) {
        const std::string room = RoomOf(file);
        if (file.find('/') == std::string::npos) continue;  // a file at the top belongs to no room
        // A room without a rule is reported once, through the set, instead of once for each of its
        // includes.
        if (!rules.uses.count(room)) {
            unruled.insert(room);
            continue;
        }
        for (const TInclude& include : includes) {
            const std::string other = RoomOf(include.target);
            if (rules.Allows(room, other)) continue;
            report.wrongWay.push_back(file + ":" + std::to_string(include.line) + ": includes " + include.target +
                                      ", but " + room + " may not use " + other);
        }
    }
    report.unruled.assign(unruled.begin(), unruled.end());

    // Circles: a depth-first walk that meets a file still on its path.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> walk = [&](const std::string& file) {
        state[file] = 1;
        path.push_back(file);
        // Targets were checked against the graph when they were stored, so this lookup adds no
        // entry while the loop below is iterating over the map.
        for (const TInclude& include : graph[file]) {
            const int seen = state[include.target];
            if (seen == 1) {
                // The circle starts where the target sits on the path: with a, b, c on it and c
                // including b, the report reads "b -> c -> b".
                const auto from = std::find(path.begin(), path.end(), include.target);
                std::string circle;
                for (auto at = from; at != path.end(); ++at) circle += *at + " -> ";
                report.circles.push_back(circle + include.target);
            } else if (seen == 0) {
                walk(include.target);
            }
        }
        path.pop_back();
        // A finished file is not entered again, so shared headers cost one walk and their circles
        // are not repeated for each file that includes them.
        state[file] = 2;
    };
    for (const auto& entry : graph) {
        if (state[entry.first] == 0) walk(entry.first);
    }
    return report;
}
