// The records screen: every level of the campaign with its best time,
// collisions and par, one line each (and a line for each record made from
// another start of a level); choosing a line with a record plays its replay
// in the window. Shown from the main menu when records are kept.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "menu/base_menu.h"

class TRecordKeeper;

class TRecordsMenu final : public TBaseMenu {
public:
    struct TLine {
        std::string levelPath;
        int32_t startId = -1;  // -1: the level's default start
        std::string title;     // "02 hook shot", "11 two roads (start 2)"
        bool hasRecord = false;
        double seconds = 0.0;
        int32_t collisions = 0;
        double par = -1.0;
        std::string problem;  // why a record file there cannot be used
    };

    TRecordsMenu(TMenu& owner, TRecordKeeper& records) : TBaseMenu(owner), records_(records) {}

    void Init(const TMenuTextures& textures) override { this->textures = textures; }
    // Reads the level list, the pars and the records again.
    void Reset() override;
    void GetAction(TMenuAction& action) override;
    void Draw() override;
    void UpdateMouse() override;
    bool EscapeGoesBack() const override { return true; }

    const std::vector<TLine>& Lines() const { return lines_; }
    // The line chosen to watch (valid after maWatch).
    const TLine* Chosen() const;
    // Shown under the list: why the chosen replay could not be played.
    void SetProblem(std::string problem) { problem_ = std::move(problem); }

    // "01_first_swing.DME" as a player reads it: "01 first swing".
    static std::string TitleOf(const std::string& levelPath);

private:
    // The window pixel row of line `index` (0 is the first level; the last
    // selectable line is "Back").
    int RowY(size_t index) const;

    TRecordKeeper& records_;
    std::vector<TLine> lines_;
    std::string problem_;
};
