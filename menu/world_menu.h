// The world screen: a level's ten best runs on the board of the world's
// times, with names, times and collisions, and the player's own place and
// time, as the board answers (the screen shows at once and fills in). Shown
// from the records screen (W) when a board is named; choosing a run makes it
// the ghost of the next attempts at the level, once it has proved itself.
#pragma once

#include <cstdint>
#include <string>

#include "menu/list_menu.h"

class TBoardLink;

class TWorldMenu final : public TListMenu {
public:
    TWorldMenu(TMenu& owner, TBoardLink& board) : TListMenu(owner), board_(board) {}

    // Asks the board about the level from the start (-1: its own); `title`
    // as the records screen shows it.
    void Open(const std::string& levelPath, int32_t startId, const std::string& title);
    void Reset() override;
    void GetAction(TMenuAction& action) override;
    void Draw() override;

private:
    size_t LineCount() const override;

    TBoardLink& board_;
    std::string title_;
};
