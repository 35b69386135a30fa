// The levels a board serves: every level file (*.DME) of the folders it is
// given, known by the SHA-256 of its bytes. A submitted run names its level
// by that digest only; the file it is proved on is always the board's own,
// never a path the run carries.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/sha256.h"

struct TServedLevel {
    std::string name;  // the file's name, as the board lists it: "01_first_swing.DME"
    std::string path;  // where the board reads it
    TSha256Digest digest{};
};

class TServedLevels {
public:
    // Adds the level files of `folder` (not its subfolders). False, with
    // why, when the folder cannot be read; a file that cannot be read is
    // left out and named in `problems`.
    bool AddFolder(const std::string& folder, std::string& problem, std::vector<std::string>* problems = nullptr);

    // The level with these bytes; null when the board does not serve it.
    const TServedLevel* Find(const TSha256Digest& digest) const;
    const std::vector<TServedLevel>& Levels() const { return levels_; }

private:
    std::vector<TServedLevel> levels_;
    std::map<TSha256Digest, size_t> byDigest_;
};
