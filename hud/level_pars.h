// Each campaign level's par: the play time of its solution, measured when the
// game is built. The figures over a finished level and the level and records
// screens show it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "audio/playlist.h"

class TLevelPars {
public:
    // "[Par]" with a "<level file name>=<seconds>" line per level.
    static constexpr const char* kPath = "Levels/par.ini";

    // The pars of `levels` from the file at `path`; a missing file or line
    // leaves a level without one.
    void Read(const std::string& path, const std::vector<TPlaylistEntry>& levels);
    // The par of a level by its path in the list; below 0 when unknown.
    double Of(const std::string& levelPath) const;

private:
    std::map<std::string, double> pars_;  // by level file name
};
