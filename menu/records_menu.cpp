/*
 * Builds and drives the table of levels, records and world places. Reset rebuilds the lines from
 * the level list, the pars and the record keeper and hands the records over for checking; Draw
 * then asks again about lines still being checked, so the table fills in over later frames.
 * GetAction turns a key or a chosen line into an action for the caller or a message in problem_.
 * The world column and the S and W keys work only while BoardNamed holds.
 */
#include "menu/records_menu.h"

#include <algorithm>

#include "audio/playlist.h"
#include "menu/menu.h"
#include "shell/paths.h"
#include "hud/level_pars.h"
#include "sim/game.h"
#include "sim/game_clock.h"
#include "online/board_link.h"
#include "records/record_keeper.h"

// Only the last extension goes, so "a.b.DME" becomes "a.b". The dot > 0 test keeps a name whose
// only dot comes first from ending up empty.
std::string TRecordsMenu::TitleOf(const std::string& levelPath) {
    std::string title = FileNameOf(levelPath);
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos && dot > 0) title.erase(dot);
    std::replace(title.begin(), title.end(), '_', ' ');
    return title;
}

// The world place is left alone here: it comes from the board, not from the keeper.
void TRecordsMenu::Fill(TLine& line) {
    const TRecordKeeper::TRecordInfo info = records_.Lookup(line.levelPath, line.startId);
    line.checking = info.checking;
    line.hasRecord = info.present;
    line.seconds = info.seconds;
    line.collisions = info.collisions;
    line.problem = info.problem;
}

void TRecordsMenu::Reset() {
    lines_.clear();
    problem_.clear();
    TPlaylist levels;
    levels.Read(LevelListPath());
    TLevelPars pars;
    pars.Read(TLevelPars::kPath, levels.entries);
    std::vector<std::string> seen;
    for (size_t index = 0; index < levels.entries.size(); ++index) {
        const TPlaylistEntry& entry = levels.entries[index];
        // A level the list names twice has one record.
        if (std::find(seen.begin(), seen.end(), FileNameOf(entry.path)) != seen.end()) continue;
        seen.push_back(FileNameOf(entry.path));
        const double par = pars.Of(entry.path);
        // The default start, -1, goes in first, so its line stands above those of the level's
        // other starts.
        std::vector<int32_t> starts{-1};
        for (int32_t start : records_.OtherStarts(entry.path)) starts.push_back(start);
        for (int32_t start : starts) {
            TLine line;
            line.levelPath = entry.path;
            line.listIndex = static_cast<uint32_t>(index);
            line.startId = start;
            line.title = TitleOf(entry.path);
            if (start >= 0) line.title += " (start " + std::to_string(start) + ")";
            // The par belongs to the default start alone; other starts keep -1.0, which Draw shows
            // as "-".
            if (start < 0) line.par = par;
            lines_.push_back(std::move(line));
        }
    }
    // Read and proved off the frame loop: the list shows at once and fills in.
    std::vector<std::pair<std::string, int32_t>> records;
    // The lines must be complete by now: the same list of level and start pairs goes to the check
    // and, further down, to the board's refresh.
    for (const TLine& line : lines_) records.emplace_back(line.levelPath, line.startId);
    records_.CheckInBackground(records);
    for (TLine& line : lines_) Fill(line);
    // The new lines all have place 0, so the remembered count is dropped; otherwise an unchanged
    // count would make FillWorldRanks skip them.
    boardRankChanges_ = -1;
    FillWorldRanks();
    // Others' runs sent since may have moved the player's down.
    if (BoardNamed()) board_->RefreshRanks(records);
    selection = 1;
    // Selections start at 1, so three lines give a highest selection of 4.
    maxSelection = static_cast<uint32_t>(lines_.size() + 1);  // and "Back"
    activated = false;
}

// Guards each use of board_ in this class, since the pointer may be null.
bool TRecordsMenu::BoardNamed() const { return board_ && board_->Active(); }

void TRecordsMenu::FillWorldRanks() {
    if (!BoardNamed() || board_->RankChanges() == boardRankChanges_) return;
    boardRankChanges_ = board_->RankChanges();
    // A record the board has no place for gets 0, which Draw shows as "not sent".
    for (TLine& line : lines_) line.worldRank = board_->SentRank(line.levelPath, line.startId).value_or(0);
}

// Null when the selection is on no line, as on "Back". The pointer goes into lines_ and is good
// only until the next Reset.
const TRecordsMenu::TLine* TRecordsMenu::Chosen() const {
    const size_t index = ChosenIndex();
    return index < lines_.size() ? &lines_[index] : nullptr;
}

// The letter keys are tested before the activation, so P wins over an Enter in the same frame. P
// asks for a line but not for a record, while watching needs a record that has been checked.
void TRecordsMenu::GetAction(TMenuAction& action) {
    const TInput* input = owner_.Input();
    if (owner_.LevelsChosen() && input && input->KeyPressed(key_code::kP) && Chosen()) {
        action = maPlayLevel;
    } else if (BoardNamed() && input && input->KeyPressed(key_code::kW) && Chosen()) {
        action = maWorld;
    } else if (BoardNamed() && input && input->KeyPressed(key_code::kS) && Chosen()) {
        const TLine& line = *Chosen();
        if (!line.hasRecord) {
            problem_ = line.title + " has no record to send.";
        } else if (line.worldRank > 0) {
            problem_ = line.title + ": the board has this record (#" + std::to_string(line.worldRank) + ").";
        } else {
            board_->SendRecord(line.levelPath, line.startId);
            problem_ = "Sending the record of " + line.title + " to the board.";
        }
    } else if (activated) {
        if (BackChosen()) {
            action = maBack;
        } else if (const TLine* line = Chosen()) {
            if (line->checking) {
                problem_ = line->title + ": the record is still being checked.";
            } else if (line->hasRecord) {
                action = maWatch;
            } else {
                // An empty problem means there is no record; otherwise the keeper's words finish
                // the sentence after "the record".
                problem_ = line->problem.empty() ? line->title + " has no record yet."
                                                 : line->title + ": the record " + line->problem + ".";
            }
        }
    }
    // Cleared whichever branch ran, so one activation acts once.
    activated = false;
}

void TRecordsMenu::Draw() {
    FillWorldRanks();
    const bool board = BoardNamed();
    std::vector<std::vector<std::string>> cells;
    for (TLine& line : lines_) {
        if (line.checking) {
            Fill(line);
            // The place is asked for as soon as the check ends, because FillWorldRanks reads it
            // only when the board's count of changes moves.
            if (!line.checking && board) line.worldRank = board_->SentRank(line.levelPath, line.startId).value_or(0);
        }
        // The cells follow the order of the column names given to DrawList. "checking..." is
        // tested first, so a line still being checked shows no time.
        cells.push_back({line.title,
                         line.checking    ? "checking..."
                         : line.hasRecord ? TGameClock::FormatTime(line.seconds)
                                          : (line.problem.empty() ? "-" : "unusable"),
                         line.hasRecord ? std::to_string(line.collisions) : "-",
                         line.par >= 0.0 ? TGameClock::FormatTime(line.par) : "-"});
        // This fifth cell goes with the "World" column, which is listed only when a board is
        // named; both depend on the same `board` value.
        if (board) {
            cells.back().push_back(line.worldRank > 0 ? "#" + std::to_string(line.worldRank)
                                   : line.hasRecord    ? "not sent"
                                                       : "-");
        }
    }
    std::string help = owner_.LevelsChosen() ? "(Enter or click: watch the run; P: play the level; Escape: back)"
                                             : "(Enter or click: watch the run; Escape: back)";
    if (board) {
        help = owner_.LevelsChosen() ? "(Enter: watch; P: play; S: send; W: world; Escape: back)"
                                     : "(Enter: watch; S: send; W: world; Escape: back)";
        DrawList("RECORDS   " + help, {0.10f, 0.42f, 0.56f, 0.70f, 0.82f}, {"Level", "Best", "Collisions", "Par", "World"},
                 cells);
        return;
    }
    DrawList("RECORDS   " + help, {0.10f, 0.46f, 0.62f, 0.78f}, {"Level", "Best", "Collisions", "Par"}, cells);
}
