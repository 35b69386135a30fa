/*
 * Shows the board's best runs for one level and lets the player pick one to race. Open starts the
 * board's lookup and resets the menu; from then on GetAction and Draw read the board's view anew,
 * so the list can change between frames as the answer comes in. The runs stay with the board link,
 * and this class itself adds only the title.
 */
#include "menu/world_menu.h"

#include "menu/menu.h"
#include "online/board_link.h"

void TWorldMenu::Open(const std::string& levelPath, int32_t startId, const std::string& title) {
    title_ = title;
    board_.Look(levelPath, startId);
    Reset();
}

void TWorldMenu::Reset() {
    problem_.clear();
    selection = 1;
    activated = false;
}

size_t TWorldMenu::LineCount() const { return board_.View().top.size(); }

void TWorldMenu::GetAction(TMenuAction& action) {
    // One more than the runs, for "Back"; worked out again here because the list may have changed
    // since the last Draw.
    maxSelection = static_cast<uint32_t>(LineCount() + 1);
    if (activated && BackChosen()) {
        action = maBack;
    } else if (activated && ChosenIndex() < LineCount()) {
        // A run chosen: raced as the ghost of the next attempts at the level.
        board_.Race(board_.View().levelPath, board_.View().startId, board_.View().top[ChosenIndex()]);
    }
    activated = false;
}

void TWorldMenu::Draw() {
    const TBoardView& view = board_.View();
    maxSelection = static_cast<uint32_t>(LineCount() + 1);
    // A list that became shorter would leave the selection past its end: 11 with ten runs falls to
    // 1 once the list is empty.
    if (selection > static_cast<int32_t>(maxSelection)) selection = static_cast<int32_t>(maxSelection);
    std::vector<std::vector<std::string>> cells;
    for (const TBoardListedRun& run : view.top) {
        cells.push_back({"#" + std::to_string(run.rank), run.player, run.time, std::to_string(run.collisions)});
    }
    // The first case that holds takes the message line, so news of a race hides the player's own
    // place.
    if (!board_.RaceNews().empty()) {
        problem_ = board_.RaceNews();
    } else if (view.waiting) {
        problem_ = "Asking the board...";
    } else if (!view.problem.empty()) {
        problem_ = view.problem;
    } else if (view.mine) {
        problem_ = "You: #" + std::to_string(view.mine->rank) + "   " + view.mine->time + "   " +
                   std::to_string(view.mine->collisions) + " collisions";
    } else if (view.top.empty()) {
        problem_ = "No run of this level on the board yet.";
    } else {
        problem_ = "You have no run of this level on the board.";
    }
    DrawList("WORLD   " + title_ + "   (Enter: race the run; Escape: back)", {0.10f, 0.22f, 0.62f, 0.78f}, {"Place", "Player", "Time", "Collisions"},
             cells);
}
