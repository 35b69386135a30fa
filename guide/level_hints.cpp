/*
 * Walks through a level's list of hints and draws the first one not yet followed. Frame drives it:
 * Enter refills the list when the level path changes, Followed tests the front hint against the
 * input, and whatever is then in front is drawn.
 */
#include "guide/level_hints.h"

#include "input/key_names.h"
#include "progress/level_progress.h"
#include "shell/paths.h"
#include "sim/game.h"

namespace {

const TVec3f kHintColour{1.0f, 0.93f, 0.55f};

struct TNamedHint {
    const char* name;
    THint hint;
};
constexpr TNamedHint kHintNames[] = {
    {"shoot", THint::kShoot}, {"swing", THint::kSwing}, {"release", THint::kRelease},
    {"reshoot", THint::kReshoot}, {"reel", THint::kReel},
};

// Keeps the order of the text and skips unknown or empty names, so "shoot, fly,reel" gives kShoot
// and kReel.
std::vector<THint> ParseHints(const std::string& text) {
    std::vector<THint> hints;
    size_t start = 0;
    // The last piece has no comma: for "shoot", end becomes 5 and start 6, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(start, end - start);
        // A piece of spaces alone is erased whole, as the search returns npos; the next line then
        // erases from npos + 1, which is 0, and that is valid on an empty string.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        for (const TNamedHint& known : kHintNames) {
            if (name == known.name) hints.push_back(known.hint);
        }
        start = end + 1;
    }
    return hints;
}

}  // namespace

std::string TLevelHints::HintText(THint hint, const TKeySettings& keys) {
    switch (hint) {
        case THint::kShoot:
            return "Aim with the mouse (the reticle moves with the view), left-click to shoot the hook";
        case THint::kSwing:
            return "Hold " + KeyName(keys.left) + " or " + KeyName(keys.right) + " to swing";
        case THint::kRelease:
            return "Right-click to let go - on the way up flies furthest";
        case THint::kReshoot:
            return "Left-click again while hanging: the hook flies to the new spot, no need to let go";
        case THint::kReel:
            return "Hold " + KeyName(keys.up) + " to reel in, " + KeyName(keys.down) + " to reel out";
    }
    return {};
}

void TLevelHints::Load(const std::string& path) {
    hints_ = TProfileDocument();
    hints_.Load(path);
    // Forgetting the level makes the next Enter look its hints up again, even if the player has
    // not left it.
    level_.clear();
    pending_.clear();
}

void TLevelHints::Enter(const TGame& game) {
    // The same path again, as after a restart, keeps the list as it is, so hints already followed
    // do not return.
    if (game.LevelPath() == level_) return;
    level_ = game.LevelPath();
    pending_.clear();
    if (progress_ && progress_->StageOf(level_) == TLevelProgress::TStage::kFinished) return;
    pending_ = ParseHints(hints_.Get("Hints", FileNameOf(level_), ""));
}

bool TLevelHints::Followed(THint hint, const TGame& game, const TInput& input) const {
    if (!game.playing) return false;
    const TKeySettings& keys = game.keys;
    switch (hint) {
        case THint::kShoot: return input.MouseButtonPressed(0);
        case THint::kSwing: return input.KeyDown(keys.left) || input.KeyDown(keys.right);
        case THint::kRelease: return input.MouseButtonPressed(1);
        // The shot has been taken by now: the rope held before this frame.
        case THint::kReshoot: return input.MouseButtonPressed(0) && hanging_;
        case THint::kReel: return input.KeyDown(keys.up) || input.KeyDown(keys.down);
    }
    return false;
}

void TLevelHints::Frame(const TGame& game, const TInput& input) {
    // Cleared before the early returns, so Shown is empty whenever nothing is drawn.
    shown_.clear();
    if (!game.hud.feedback) return;
    Enter(game);
    // One hint a frame: the click that follows "shoot" must not also count
    // for "reshoot".
    if (!pending_.empty() && Followed(pending_.front(), game, input)) pending_.erase(pending_.begin());
    // Stored only after Followed has read the value of the frame before.
    hanging_ = game.rope.attached;
    if (pending_.empty()) return;
    shown_ = HintText(pending_.front(), game.keys);
    const int width = window_.Width(), height = window_.Height();
    const int textWidth = renderer_.TextWidth(shown_);
    // In a 1280 x 720 window a text 600 wide starts at x 340, y 576, and its panel runs from 326
    // to 954 across and from 572 to 598 down.
    const int x = (width - textWidth) / 2, y = height * 4 / 5;
    // A line printed at y spans y + 3 to y + 16.
    renderer_.DrawPanel(x - 14, y - 4, x + textWidth + 14, y + 22);
    renderer_.PrintOutlinedText(x, y, shown_, kHintColour);
}
