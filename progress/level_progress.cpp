/*
 * Holds a stage for each level file name in memory, mirrors it to an ini file, and works out from
 * it which entries of a level list may be started and where to continue. Reached and Finished both
 * go through Raise, which moves a stage up but not down and rewrites the file on a change.
 * OpenLevels and ContinueLevel read the stages through StageOf and treat repeated names in a list
 * as one level.
 */
#include "progress/level_progress.h"

#include <filesystem>
#include <system_error>

#include "shell/atomic_file.h"
#include "shell/profile_file.h"
#include "shell/paths.h"

namespace {

constexpr const char* kSection = "Levels";
constexpr const char* kReachedText = "reached";
constexpr const char* kFinishedText = "finished";

}  // namespace

std::string TLevelProgress::FilePath() const { return JoinPath(folder_, kFileName); }

void TLevelProgress::Load() {
    stages_.clear();
    problem_.clear();
    unreadable_ = false;
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as a file
    // and goes on to the load below instead of passing for no progress.
    if (!std::filesystem::exists(std::filesystem::symlink_status(FilePath(), error))) return;
    TProfileDocument document;
    if (!document.Load(FilePath())) {
        // Whatever it is, it is not replaced by what little this game knows.
        problem_ = document.Problem();
        unreadable_ = true;
        return;
    }
    // "name=reached" or "name=finished" under [Levels]; anything else is
    // passed over, so that a damaged line costs only its own level.
    for (const auto& [name, stage] : document.Pairs(kSection)) {
        // If a name comes twice, the higher stage wins: "reached" after "finished" changes
        // nothing, and "finished" after "reached" replaces it.
        if (stage == kFinishedText) {
            stages_[name] = TStage::kFinished;
        } else if (stage == kReachedText && stages_[name] != TStage::kFinished) {
            stages_[name] = TStage::kReached;
        }
    }
}

// Only the file name counts, so two paths that end in the same name share one stage.
TLevelProgress::TStage TLevelProgress::StageOf(const std::string& levelPath) const {
    const auto found = stages_.find(FileNameOf(levelPath));
    return found == stages_.end() ? TStage::kNone : found->second;
}

void TLevelProgress::Reached(const std::string& levelPath) { Raise(levelPath, TStage::kReached); }

void TLevelProgress::Finished(const std::string& levelPath) { Raise(levelPath, TStage::kFinished); }

void TLevelProgress::Raise(const std::string& levelPath, TStage stage) {
    const std::string name = FileNameOf(levelPath);
    // Such a name could not be read back from a "name=stage" line, so it gets no progress at all,
    // not even in memory.
    if (name.empty() || name.find_first_of("=[];\r\n") != std::string::npos) return;
    TStage& kept = stages_[name];
    // A new name starts at kNone (0), so its first stage is always news. Reached on a finished
    // level compares 2 >= 1 and returns without writing.
    if (kept >= stage) return;
    kept = stage;
    if (!unreadable_) Save();
}

void TLevelProgress::Save() {
    std::string text = "; How far the player has come in each level, by its file's name.\r\n";
    text += "[" + std::string(kSection) + "]\r\n";
    for (const auto& [name, stage] : stages_) {
        if (stage == TStage::kNone) continue;
        text += name + "=" + (stage == TStage::kFinished ? kFinishedText : kReachedText) + "\r\n";
    }
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    problem_.clear();
    // A folder that could not be made shows up here as a failed write. An empty problem_ means
    // success to callers, so a failure without a reason is given one.
    if (!WriteFileAtomically(FilePath(), text, &problem_) && problem_.empty()) problem_ = "it cannot be written";
}

namespace {
// Whether entry i of the list is the first to name its level file: a list
// may name a level twice (to play it again), and the later entry follows the
// first one.
std::vector<size_t> FirstEntries(const std::vector<std::string>& levelPaths) {
    std::vector<size_t> first(levelPaths.size());
    for (size_t i = 0; i < levelPaths.size(); ++i) {
        first[i] = i;
        // The search runs upwards and stops at the first match, so the files a, b, a give 0, 1, 0.
        for (size_t j = 0; j < i; ++j) {
            if (FileNameOf(levelPaths[j]) == FileNameOf(levelPaths[i])) {
                first[i] = j;
                break;
            }
        }
    }
    return first;
}
}  // namespace

std::vector<bool> OpenLevels(const std::vector<std::string>& levelPaths, const TLevelProgress& progress,
                             bool openAll) {
    const std::vector<size_t> first = FirstEntries(levelPaths);
    std::vector<bool> open(levelPaths.size(), openAll);
    bool firstUnfinishedSeen = false;
    for (size_t i = 0; i < levelPaths.size(); ++i) {
        if (first[i] != i) {
            // The first entry has a smaller index, so its answer is already final.
            open[i] = open[first[i]];
            continue;
        }
        const TLevelProgress::TStage stage = progress.StageOf(levelPaths[i]);
        if (stage != TLevelProgress::TStage::kNone) open[i] = true;
        // With a finished, b reached and c untouched, b uses up the flag and c stays closed. Once
        // b is finished too, c is the first unfinished level and opens.
        if (stage != TLevelProgress::TStage::kFinished && !firstUnfinishedSeen) {
            firstUnfinishedSeen = true;
            open[i] = true;
        }
    }
    return open;
}

size_t ContinueLevel(const std::vector<std::string>& levelPaths, const TLevelProgress& progress) {
    const std::vector<size_t> first = FirstEntries(levelPaths);
    // The index is unsigned: it is tested before it is lowered, so the loop ends after entry 0 and
    // does not run on an empty list.
    for (size_t i = levelPaths.size(); i-- > 0;) {
        if (first[i] != i) continue;
        const TLevelProgress::TStage stage = progress.StageOf(levelPaths[i]);
        if (stage == TLevelProgress::TStage::kNone) continue;
        // For a finished, b reached, c untouched this gives 1, and 2 once b is finished. A
        // finished last level is itself the answer.
        if (stage == TLevelProgress::TStage::kFinished && i + 1 < levelPaths.size()) return i + 1;
        return i;
    }
    return 0;
}
