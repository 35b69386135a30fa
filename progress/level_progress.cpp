#include "progress/level_progress.h"

#include <filesystem>
#include <system_error>

#include "shell/atomic_file.h"
#include "shell/input_file.h"
#include "shell/paths.h"

namespace {

constexpr const char* kSection = "[Levels]";
constexpr const char* kReachedText = "reached";
constexpr const char* kFinishedText = "finished";

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string TLevelProgress::FilePath() const { return JoinPath(folder_, kFileName); }

void TLevelProgress::Load() {
    stages_.clear();
    problem_.clear();
    unreadable_ = false;
    std::string text;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(FilePath(), error))) return;
    if (!ReadInputFile(FilePath(), TFileKind::kSettings, text, &problem_)) {
        // Whatever it is, it is not replaced by what little this game knows.
        unreadable_ = true;
        return;
    }
    // "name=reached" or "name=finished" under [Levels]; anything else is
    // passed over, so that a damaged line costs only its own level.
    bool inLevels = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            inLevels = line == kSection;
            continue;
        }
        const size_t equals = line.find('=');
        if (!inLevels || equals == std::string::npos) continue;
        const std::string name = Trim(line.substr(0, equals));
        const std::string stage = Trim(line.substr(equals + 1));
        if (name.empty()) continue;
        if (stage == kFinishedText) {
            stages_[name] = TStage::kFinished;
        } else if (stage == kReachedText && stages_[name] != TStage::kFinished) {
            stages_[name] = TStage::kReached;
        }
    }
}

TLevelProgress::TStage TLevelProgress::StageOf(const std::string& levelPath) const {
    const auto found = stages_.find(FileNameOf(levelPath));
    return found == stages_.end() ? TStage::kNone : found->second;
}

void TLevelProgress::Reached(const std::string& levelPath) { Raise(levelPath, TStage::kReached); }

void TLevelProgress::Finished(const std::string& levelPath) { Raise(levelPath, TStage::kFinished); }

void TLevelProgress::Raise(const std::string& levelPath, TStage stage) {
    const std::string name = FileNameOf(levelPath);
    if (name.empty() || name.find_first_of("=[];\r\n") != std::string::npos) return;
    TStage& kept = stages_[name];
    if (kept >= stage) return;
    kept = stage;
    if (!unreadable_) Save();
}

void TLevelProgress::Save() {
    std::string text = "; How far the player has come in each level, by its file's name.\r\n";
    text += std::string(kSection) + "\r\n";
    for (const auto& [name, stage] : stages_) {
        if (stage == TStage::kNone) continue;
        text += name + "=" + (stage == TStage::kFinished ? kFinishedText : kReachedText) + "\r\n";
    }
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    problem_.clear();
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
            open[i] = open[first[i]];
            continue;
        }
        const TLevelProgress::TStage stage = progress.StageOf(levelPaths[i]);
        if (stage != TLevelProgress::TStage::kNone) open[i] = true;
        if (stage != TLevelProgress::TStage::kFinished && !firstUnfinishedSeen) {
            firstUnfinishedSeen = true;
            open[i] = true;
        }
    }
    return open;
}

size_t ContinueLevel(const std::vector<std::string>& levelPaths, const TLevelProgress& progress) {
    const std::vector<size_t> first = FirstEntries(levelPaths);
    for (size_t i = levelPaths.size(); i-- > 0;) {
        if (first[i] != i) continue;
        const TLevelProgress::TStage stage = progress.StageOf(levelPaths[i]);
        if (stage == TLevelProgress::TStage::kNone) continue;
        if (stage == TLevelProgress::TStage::kFinished && i + 1 < levelPaths.size()) return i + 1;
        return i;
    }
    return 0;
}
