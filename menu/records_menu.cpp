#include "menu/records_menu.h"

#include <algorithm>

#include "audio/playlist.h"
#include "menu/menu.h"
#include "shell/paths.h"
#include "sim/game.h"
#include "sim/game_clock.h"
#include "sim/record_keeper.h"

namespace {
constexpr int kVirtualHeight = 600;
}  // namespace

std::string TRecordsMenu::TitleOf(const std::string& levelPath) {
    std::string title = FileNameOf(levelPath);
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos && dot > 0) title.erase(dot);
    std::replace(title.begin(), title.end(), '_', ' ');
    return title;
}

void TRecordsMenu::Reset() {
    lines_.clear();
    problem_.clear();
    TPlaylist levels;
    levels.Read(TGame::kLevelListPath);
    const std::map<std::string, double> pars = TGame::ReadLevelPars(TGame::kLevelParPath, levels.entries);
    std::vector<std::string> seen;
    for (const TPlaylistEntry& entry : levels.entries) {
        // A level the list names twice has one record.
        if (std::find(seen.begin(), seen.end(), FileNameOf(entry.path)) != seen.end()) continue;
        seen.push_back(FileNameOf(entry.path));
        const auto par = pars.find(FileNameOf(entry.path));
        std::vector<int32_t> starts{-1};
        for (int32_t start : records_.OtherStarts(entry.path)) starts.push_back(start);
        for (int32_t start : starts) {
            TLine line;
            line.levelPath = entry.path;
            line.startId = start;
            line.title = TitleOf(entry.path);
            if (start >= 0) line.title += " (start " + std::to_string(start) + ")";
            if (start < 0 && par != pars.end()) line.par = par->second;
            const TRecordKeeper::TRecordInfo info = records_.Lookup(entry.path, start);
            line.hasRecord = info.present;
            line.seconds = info.seconds;
            line.collisions = info.collisions;
            line.problem = info.problem;
            lines_.push_back(std::move(line));
        }
    }
    selection = 1;
    maxSelection = static_cast<uint32_t>(lines_.size() + 1);  // and "Back"
    activated = false;
}

const TRecordsMenu::TLine* TRecordsMenu::Chosen() const {
    if (selection < 1 || static_cast<size_t>(selection) > lines_.size()) return nullptr;
    return &lines_[static_cast<size_t>(selection) - 1];
}

void TRecordsMenu::GetAction(TMenuAction& action) {
    if (activated) {
        if (static_cast<size_t>(selection) == lines_.size() + 1) {
            action = maBack;
        } else if (const TLine* line = Chosen()) {
            if (line->hasRecord) {
                action = maWatch;
            } else {
                problem_ = line->problem.empty() ? line->title + " has no record yet."
                                                 : line->title + ": the record " + line->problem + ".";
            }
        }
    }
    activated = false;
}

int TRecordsMenu::RowY(size_t index) const {
    const IOverlayPainter* painter = owner_.Painter();
    const int height = painter ? painter->Height() : kVirtualHeight;
    const int row = std::max(16, height / 34);
    return height / 5 + static_cast<int>(index) * row;
}

void TRecordsMenu::UpdateMouse() {
    TInput* input = owner_.Input();
    const IOverlayPainter* painter = owner_.Painter();
    if (!input || !painter) return;
    const bool held = input->currentMouse.buttons[0] & 0x80;
    if (owner_.mouseDX == 0 && owner_.mouseDY == 0 && !held) return;
    const int y = owner_.cursorY * painter->Height() / kVirtualHeight;
    for (size_t i = 0; i <= lines_.size(); ++i) {
        const int baseline = RowY(i);
        if (y > baseline - (RowY(1) - RowY(0)) + 2 && y <= baseline + 2) {
            selection = static_cast<int32_t>(i + 1);
            if (input->MouseButtonPressed(0)) activated = true;
            return;
        }
    }
}

void TRecordsMenu::Draw() {
    IOverlayPainter* painter = owner_.Painter();
    if (!painter) return;
    const int width = painter->Width();
    const int columns[4] = {width / 10, width * 46 / 100, width * 62 / 100, width * 78 / 100};
    painter->PrintText(columns[0], RowY(0) - 3 * (RowY(1) - RowY(0)),
                       "RECORDS   (Enter or click: watch the run; Escape: back)");
    const int header = RowY(0) - (RowY(1) - RowY(0)) - 4;
    painter->PrintText(columns[0], header, "Level");
    painter->PrintText(columns[1], header, "Best");
    painter->PrintText(columns[2], header, "Collisions");
    painter->PrintText(columns[3], header, "Par");
    const auto marker = [&](size_t index) { return static_cast<size_t>(selection) == index + 1 ? "> " : "  "; };
    for (size_t i = 0; i < lines_.size(); ++i) {
        const TLine& line = lines_[i];
        const int y = RowY(i);
        painter->PrintText(columns[0] - 16, y, marker(i) + line.title);
        painter->PrintText(columns[1], y, line.hasRecord ? TGameClock::FormatTime(line.seconds)
                                                         : (line.problem.empty() ? "-" : "unusable"));
        painter->PrintText(columns[2], y, line.hasRecord ? std::to_string(line.collisions) : "-");
        painter->PrintText(columns[3], y, line.par >= 0.0 ? TGameClock::FormatTime(line.par) : "-");
    }
    painter->PrintText(columns[0] - 16, RowY(lines_.size()), std::string(marker(lines_.size())) + "Back");
    if (!problem_.empty()) painter->PrintText(columns[0], RowY(lines_.size() + 2), problem_);
}
