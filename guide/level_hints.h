// The first-time hints of the campaign's first levels, with the player aids
// on ([Video] feedback): one short line at the bottom of the screen, clear of
// the ball at the centre, telling how to do what the level teaches. Each
// hint goes as soon as the player does what it says, and a level gives its
// hints only until it has been finished once. Which level gives which hints
// is content: "Levels/hints.ini". Presentation only: it reads the world and
// the input after each frame and draws; nothing flows back.
#pragma once

#include <string>
#include <vector>

#include "input/input.h"
#include "shell/profile_file.h"
#include "shell/settings.h"
#include "base/game_services.h"

class TGame;
class TLevelProgress;

enum class THint { kShoot, kSwing, kRelease, kReshoot, kReel };

class TLevelHints {
public:
    // "[Hints]" with "<level file name>=<hint>,<hint>..." lines; the hints
    // are shoot, swing, release, reshoot and reel, given in that order.
    static constexpr const char* kHintsPath = "Levels/hints.ini";

    // `progress` may be null: a level then gives its hints every time.
    TLevelHints(IGameRenderer& renderer, const IGameWindow& window, const TLevelProgress* progress)
        : renderer_(renderer), window_(window), progress_(progress) {}

    // Reads the hints file again (a missing one gives no hints).
    void Load(const std::string& path = kHintsPath);
    // After the world's frame is drawn: notes what the player did with
    // `input` and draws the hint still to be followed, if any.
    void Frame(const TGame& game, const TInput& input);

    // The hint shown now, or none.
    const std::string& Shown() const { return shown_; }
    static std::string HintText(THint hint, const TKeySettings& keys);

private:
    // The level's hints, when it is another level than the last frame's.
    void Enter(const TGame& game);
    bool Followed(THint hint, const TGame& game, const TInput& input) const;

    IGameRenderer& renderer_;
    const IGameWindow& window_;
    const TLevelProgress* progress_;
    TProfileDocument hints_;
    std::string level_;
    std::vector<THint> pending_;
    std::string shown_;
    // The rope held at the end of the last frame.
    bool hanging_ = false;
};
