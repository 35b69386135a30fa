// The records screen: every level of the campaign with its best time,
// collisions and par, one line each (and a line for each record made from
// another start of a level); choosing a line with a record plays its replay
// in the window, and, where levels can be chosen, P starts the level. With a
// board named, each record's world place once the board took it (asked
// again each time the screen opens, as others' runs move it down), S sends
// a record not sent yet and W shows the level's world screen. Shown from the
// main menu when records are kept.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "menu/list_menu.h"

class TBoardLink;
class TRecordKeeper;

class TRecordsMenu final : public TListMenu {
public:
    struct TLine {
        std::string levelPath;
        uint32_t listIndex = 0;  // its first entry in the level list
        int32_t startId = -1;    // -1: the level's default start
        std::string title;       // "02 hook shot", "11 two roads (start 2)"
        bool hasRecord = false;
        double seconds = 0.0;
        int32_t collisions = 0;
        double par = -1.0;
        std::string problem;  // why a record file there cannot be used
        bool checking = false;  // the record is still being read and proved
        int64_t worldRank = 0;  // the board's place for the record as it is; 0: not sent
    };

    TRecordsMenu(TMenu& owner, TRecordKeeper& records) : TListMenu(owner), records_(records) {}
    // The board the records go to (may be null: none).
    void SetBoard(TBoardLink* board) { board_ = board; }

    // Reads the level list, the pars and the records again.
    void Reset() override;
    void GetAction(TMenuAction& action) override;
    void Draw() override;

    const std::vector<TLine>& Lines() const { return lines_; }
    // The line chosen to watch or play (valid after maWatch or maPlayLevel).
    const TLine* Chosen() const;

    // "01_first_swing.DME" as a player reads it: "01 first swing".
    static std::string TitleOf(const std::string& levelPath);

private:
    size_t LineCount() const override { return lines_.size(); }
    // The line's record as the keeper knows it now.
    void Fill(TLine& line);

    // The world places, read again when the board has taken a record or
    // told a new place since.
    void FillWorldRanks();
    bool BoardNamed() const;

    TRecordKeeper& records_;
    TBoardLink* board_ = nullptr;
    int boardRankChanges_ = -1;
    std::vector<TLine> lines_;
};
