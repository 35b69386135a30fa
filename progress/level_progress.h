// How far the player has come: the levels reached (played at least once)
// and the levels finished, kept by the level file's name, so that a level
// list put in another order loses nothing. Kept in "progress.ini" in the
// records folder and saved atomically whenever it changes.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class TLevelProgress {
public:
    enum class TStage { kNone = 0, kReached = 1, kFinished = 2 };
    static constexpr const char* kFileName = "progress.ini";

    // `folder`: the records folder; nothing is read until Load.
    explicit TLevelProgress(std::string folder) : folder_(std::move(folder)) {}

    // Reads the file again. A missing file is no progress; a file that
    // cannot be read is too, Problem() says why, and it is left alone: the
    // progress made meanwhile is kept until the game ends, not saved.
    void Load();
    // The level of the list path `levelPath` was loaded to be played; a
    // finished level stays finished. Saves when that is news.
    void Reached(const std::string& levelPath);
    // The level was finished. Saves when that is news.
    void Finished(const std::string& levelPath);
    TStage StageOf(const std::string& levelPath) const;

    // Why the latest load or save failed, as the end of a sentence; empty
    // when it did not.
    const std::string& Problem() const { return problem_; }
    std::string FilePath() const;

private:
    void Raise(const std::string& levelPath, TStage stage);
    void Save();

    std::string folder_;
    std::map<std::string, TStage> stages_;
    std::string problem_;
    bool unreadable_ = false;
};

// Which entries of a level list (their stored paths, in list order) a player
// may start: every level reached or finished, the first one not finished
// yet, or, with `openAll`, every one. A level the list names again is where
// it is first named.
std::vector<bool> OpenLevels(const std::vector<std::string>& levelPaths, const TLevelProgress& progress,
                             bool openAll);
// Where "Continue" starts: the furthest level of the list reached, or the
// one after it when it is finished and the list goes on; 0 when none.
size_t ContinueLevel(const std::vector<std::string>& levelPaths, const TLevelProgress& progress);
