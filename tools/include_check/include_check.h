// The include rule: a file of one room (a top folder of the source tree)
// includes files of its own room and of the rooms its rule lets it use,
// directly or through another; and no file includes itself through others.
// The rules come from the build (cmake/rooms.cmake writes them): one line
// "<room>: <room> <room> ...", or "<room>: *" for a room that may use any.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct TIncludeRules {
    // The rooms each room may use directly; "*" for any.
    std::map<std::string, std::set<std::string>> uses;

    // False with `problem` set when a line cannot be read.
    bool Parse(const std::string& text, std::string& problem);
    // Whether `room` may include a file of `other`, through any chain.
    bool Allows(const std::string& room, const std::string& other) const;
};

struct TIncludeReport {
    std::vector<std::string> wrongWay;  // "file:line: ..." per include the rules forbid
    std::vector<std::string> circles;   // "a -> b -> a" per circle of files
    std::vector<std::string> unruled;   // rooms holding source files without a rule
    bool Clean() const { return wrongWay.empty() && circles.empty() && unruled.empty(); }
};

// Reads every .h and .cpp file under `root` (but the build trees and hidden
// folders) and checks its quoted includes, resolved from `root` or from the
// file's own folder, against `rules`.
TIncludeReport CheckIncludes(const std::string& root, const TIncludeRules& rules);
