// The level choice ([Menu] level_select): every level of the list with its
// name, best time and par and how far the player has come in it. An open
// level starts when its line is chosen; a locked one says what opens it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menu/list_menu.h"
#include "progress/level_progress.h"

class TRecordKeeper;

class TLevelsMenu final : public TListMenu {
public:
    struct TLine {
        std::string levelPath;
        uint32_t listIndex = 0;  // its first entry in the level list
        std::string title;
        double best = -1.0;  // the record's time; below 0 when there is none
        bool checking = false;  // the record is still being read and proved
        double par = -1.0;
        TLevelProgress::TStage stage = TLevelProgress::TStage::kNone;
        bool open = false;
    };

    // `records` may be null: no records are kept.
    TLevelsMenu(TMenu& owner, const TLevelProgress& progress, TRecordKeeper* records)
        : TListMenu(owner), progress_(progress), records_(records) {}

    // Reads the level list, the pars and the records again.
    void Reset() override;
    void GetAction(TMenuAction& action) override;
    void Draw() override;

    const std::vector<TLine>& Lines() const { return lines_; }
    // The line chosen to play (valid after maPlayLevel).
    const TLine* Chosen() const;

private:
    size_t LineCount() const override { return lines_.size(); }
    // The line's best time as the keeper knows it now.
    void FillBest(TLine& line);

    const TLevelProgress& progress_;
    TRecordKeeper* records_;
    std::vector<TLine> lines_;
};
