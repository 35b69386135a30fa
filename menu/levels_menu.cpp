/*
 * Lists the levels with best time, par and stage, and lets the player start an open one. Reset
 * reads the level list, the pars and the progress afresh and builds lines_, which Chosen,
 * GetAction and Draw then use by index. Best times may still be under check in the background, so
 * Draw asks for those again until they are settled.
 */
#include "menu/levels_menu.h"

#include <algorithm>

#include "audio/playlist.h"
#include "menu/menu.h"
#include "menu/records_menu.h"
#include "shell/paths.h"
#include "hud/level_pars.h"
#include "sim/game.h"
#include "sim/game_clock.h"
#include "records/record_keeper.h"

// Without a record keeper the line keeps its values. A best time of -1 means there is none, so a
// time of 0 would still be shown.
void TLevelsMenu::FillBest(TLine& line) {
    if (!records_) return;
    const TRecordKeeper::TRecordInfo info = records_->Lookup(line.levelPath, -1);
    line.checking = info.checking;
    line.best = info.present ? info.seconds : -1.0;
}

void TLevelsMenu::Reset() {
    lines_.clear();
    problem_.clear();
    TPlaylist levels;
    levels.Read(LevelListPath());
    TLevelPars pars;
    pars.Read(TLevelPars::kPath, levels.entries);
    std::vector<std::string> paths;
    for (const TPlaylistEntry& entry : levels.entries) paths.push_back(entry.path);
    // Worked out for the full list, repeated levels included, so `open` is indexed like `paths`
    // and not like lines_.
    const std::vector<bool> open = OpenLevels(paths, progress_, owner_.Settings().openAll);
    std::vector<std::string> seen;
    for (size_t index = 0; index < paths.size(); ++index) {
        // A level the list names twice is offered once, where it comes first.
        const std::string name = FileNameOf(paths[index]);
        // Compares file names, not paths: the same name in another folder counts as a repeat.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        TLine line;
        line.levelPath = paths[index];
        // Skipped repeats make line numbers and list positions drift apart: for A, A, B the line
        // of B is the second but its listIndex is 2.
        line.listIndex = static_cast<uint32_t>(index);
        line.title = TRecordsMenu::TitleOf(paths[index]);
        line.par = pars.Of(paths[index]);
        line.stage = progress_.StageOf(paths[index]);
        line.open = open[index];
        lines_.push_back(std::move(line));
    }
    // The best times are read and proved off the frame loop.
    if (records_) {
        // Hides the playlist of the same name, which is not needed from here on.
        std::vector<std::pair<std::string, int32_t>> levels;
        for (const TLine& line : lines_) levels.emplace_back(line.levelPath, -1);
        records_->CheckInBackground(levels);
    }
    for (TLine& line : lines_) FillBest(line);
    if (!progress_.Problem().empty()) {
        problem_ = "How far you have come cannot be read from " + progress_.FilePath() + ": " + progress_.Problem() +
                   ".";
    }
    // The list opens on the level "Continue" would start.
    const size_t next = ContinueLevel(paths, progress_);
    selection = 1;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].listIndex == next) selection = static_cast<int32_t>(i + 1);
    }
    // An empty list leaves "Back" as the only choice, at selection 1.
    maxSelection = static_cast<uint32_t>(lines_.size() + 1);  // and "Back"
    activated = false;
}

// Null on the "Back" line. The pointer leads into lines_ and is void after the next Reset.
const TLevelsMenu::TLine* TLevelsMenu::Chosen() const {
    const size_t index = ChosenIndex();
    return index < lines_.size() ? &lines_[index] : nullptr;
}

void TLevelsMenu::GetAction(TMenuAction& action) {
    if (activated) {
        if (BackChosen()) {
            action = maBack;
        } else if (const TLine* line = Chosen()) {
            // A locked level leaves `action` untouched, so the screen stays and only the message
            // changes.
            if (line->open) {
                action = maPlayLevel;
            } else {
                problem_ = line->title + " opens when the level before it is finished (open_all=1 under [Menu] in "
                                         "settings.ini opens every level).";
            }
        }
    }
    activated = false;
}

void TLevelsMenu::Draw() {
    std::vector<std::vector<std::string>> cells;
    for (TLine& line : lines_) {
        // Picks up the result of the background check; settled lines are not looked up again.
        if (line.checking) FillBest(line);
        // "finished" is tested first, so it shows whether or not the level counts as open.
        const char* stage = line.stage == TLevelProgress::TStage::kFinished ? "finished" : line.open ? "open" : "locked";
        cells.push_back({line.title,
                         line.checking ? "checking..." : line.best >= 0.0 ? TGameClock::FormatTime(line.best) : "-",
                         line.par >= 0.0 ? TGameClock::FormatTime(line.par) : "-", stage});
    }
    DrawList("CHOOSE A LEVEL   (Enter or click: play it; Escape: back)", {0.10f, 0.46f, 0.62f, 0.78f},
             {"Level", "Best", "Par", ""}, cells);
}
