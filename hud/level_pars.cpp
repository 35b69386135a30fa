/*
 * Reads the par times of the listed levels from a profile file into a map keyed by file name, and
 * looks them up by path.
 */
#include "hud/level_pars.h"

#include "shell/paths.h"
#include "shell/profile_file.h"

void TLevelPars::Read(const std::string& path, const std::vector<TPlaylistEntry>& levels) {
    pars_.clear();
    TProfileDocument document;
    if (!document.Load(path)) return;
    for (const TPlaylistEntry& entry : levels) {
        const std::string name = FileNameOf(entry.path);
        const std::string text = document.Get("Par", name, "");
        // A level without a line gets no entry, so Of answers -1 and not a par of 0.
        if (!text.empty()) pars_[name] = ParseDoubleLikeAtof(text);
    }
}

double TLevelPars::Of(const std::string& levelPath) const {
    const auto found = pars_.find(FileNameOf(levelPath));
    return found == pars_.end() ? -1.0 : found->second;
}
