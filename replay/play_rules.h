// The physics a proof holds a run to. A replay carries the settings its run
// was played with; a run played with other physics than the game gives (a
// stronger swing, a longer rope, a lighter ball) is no run of the level as
// every player meets it, so it proves nothing. The game's own rules are the
// shipped settings'; the board uses the same. The camera is the player's
// choice, as the keys are: how the level is seen, not how it moves.
#pragma once

#include <string>

#include "shell/settings.h"
#include "sim/attempt_state.h"

struct TPlayRules {
    // How often the world steps (catch-up) is the player's, not a rule.
    TPhysicsSettings physics;
};

// What the shipped settings give.
TPlayRules ShippedPlayRules();
// What the settings file at `path` gives (a level author's own physics).
TPlayRules PlayRulesOf(const std::string& settingsPath);

// The first of the run's physics settings, or of the world's own copies of
// them (the rope's lengths, speeds and mass, the ball's mass, the pause
// between shots), that differs from `rules`, as
// "rope_push 0.25 (the game's 0.152)"; empty when the run kept every rule.
std::string BrokenPlayRule(const TAttemptState& start, const TPlayRules& rules);
