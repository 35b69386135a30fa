// The settings the game ships with: the values its "settings.ini" sets
// otherwise than the game's built-in defaults, the whole file they make, and
// the physics a run of the campaign is played and proved with.
#pragma once

#include <string>
#include <vector>

#include "shell/settings.h"

// A value the shipped "settings.ini" sets differently from the game's
// built-in default.
struct TShippedSetting {
    const char* section;
    const char* key;
    const char* value;
};

// The shipped values: the two volumes, which the game would read as 1 of 100
// (all but silent) when missing, and the physics and camera tuned for people
// (the built-in defaults run about five times too fast for a person at the
// game's 320 physics steps a second; content/README.md gives the measured
// figures, tools/tuning measures them).
const std::vector<TShippedSetting>& ShippedSettings();

// The text the shipped file gives `key` of `section`: its shipped value, else
// the game's default.
std::string ShippedSettingText(const std::string& section, const std::string& key);

// "settings.ini" as shipped: every key, with the shipped values above and
// the game's defaults elsewhere.
std::string ShippedSettingsText();

// The physics the shipped file gives: what a record must be played with.
TPhysicsSettings ShippedPhysics();
