// The keys the settings bind, checked: a code no key of a keyboard sends is
// refused (the built-in key is used, and the settings file's key is named),
// and two actions on one key are reported. The game checks its keys with it
// at every new game; the start of the game reports what it finds.
#pragma once

#include <string>
#include <vector>

#include "shell/settings.h"

// Puts the built-in key in place of every unknown code in `keys`; one line
// for each key refused and each key bound twice, empty when all is well.
std::vector<std::string> CheckKeys(TKeySettings& keys);
