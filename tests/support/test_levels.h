// Small levels for the game world's tests: start points, end boxes and
// outlines placed by hand, written as a level list in a test directory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/playlist.h"
#include "level/scene_writer.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"

namespace test_levels {

// A level: start points, end zones and outlines (a name starting "DEATH"
// makes one deadly).
struct TLevelSpec {
    std::vector<std::pair<std::string, TVec2>> starts;  // helper name, position
    std::vector<std::pair<std::string, std::pair<TVec2, TVec2>>> endBoxes;
    std::vector<std::pair<std::string, std::vector<TVec2>>> lines;
};

inline TScene BuildScene(const TLevelSpec& spec) {
    using fixtures::Helper;
    using fixtures::Shape;
    using fixtures::Spline;
    TScene scene;
    for (const auto& [name, p] : spec.starts) {
        scene.helpers.push_back(Helper(name, std::make_unique<Point>(TVec3f{float(p.x), 0, float(p.y)})));
    }
    for (const auto& [name, box] : spec.endBoxes) {
        scene.helpers.push_back(Helper(name, std::make_unique<Box>(TVec3f{float(box.first.x), 0, float(box.first.y)},
                                                                  TVec3f{float(box.second.x), 0, float(box.second.y)})));
    }
    for (const auto& [name, points] : spec.lines) {
        std::vector<TVec3f> p3;
        for (const TVec2& p : points) p3.push_back({float(p.x), 0, float(p.y)});
        scene.shapes.push_back(Shape(name, {Spline(p3)}));
    }
    return scene;
}

// A room with a ceiling at y = 200 and a floor at y = -200.
inline TLevelSpec Room(const std::string& start, TVec2 at) {
    TLevelSpec spec;
    spec.starts = {{start, at}};
    spec.lines = {{"ceiling", {{-1000, 200}, {1000, 200}}}, {"floor", {{-1000, -200}, {1000, -200}}}};
    return spec;
}

// Writes "Levels/L<i>.DME" for each spec and "Levels/levels.m3u" listing
// them in order; false with the reason in `problem`.
inline bool WriteLevels(const TTempDir& dir, const std::vector<TLevelSpec>& specs, std::string& problem) {
    std::vector<TPlaylistEntry> entries;
    std::filesystem::create_directories(dir.Path() / "Levels");
    for (size_t i = 0; i < specs.size(); ++i) {
        const std::string name = "L" + std::to_string(i) + ".DME";
        if (!SaveScene(BuildScene(specs[i]), dir.File("Levels/" + name), &problem)) return false;
        entries.push_back({"Levels\\" + name, name, 0});
    }
    if (!WritePlaylist(dir.File("Levels/levels.m3u"), entries)) {
        problem = "cannot write the level list";
        return false;
    }
    return true;
}

}  // namespace test_levels
