/*
 * Builds a list of level files and an index from digest to place in that list. AddFolder gathers a
 * folder's files, sorts them, hashes each and adds those with a new digest; Find looks one up.
 */
#include "board/served_levels.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "replay/replay_file.h"

namespace fs = std::filesystem;

bool TServedLevels::AddFolder(const std::string& folder, std::string& problem, std::vector<std::string>* problems) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        problem = folder + ": " + error.message();
        return false;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : entries) {
        if (entry.is_regular_file(error) && entry.path().extension() == ".DME") files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting fixes the list's order and which of two identical
    // files gives the name.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        TServedLevel level;
        level.name = file.filename().string();
        level.path = file.string();
        std::string why;
        if (!LevelFileDigest(level.path, level.digest, why)) {
            if (problems) problems->push_back(level.path + ": " + why);
            continue;
        }
        // The same bytes twice (a copy under another name) are one level.
        if (byDigest_.count(level.digest)) continue;
        byDigest_[level.digest] = levels_.size();
        levels_.push_back(std::move(level));
    }
    return true;
}

// The pointer holds until AddFolder next adds a level, since a growing vector may move its
// elements.
const TServedLevel* TServedLevels::Find(const TSha256Digest& digest) const {
    const auto found = byDigest_.find(digest);
    return found == byDigest_.end() ? nullptr : &levels_[found->second];
}
