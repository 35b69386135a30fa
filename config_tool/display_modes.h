// The sizes the display offers, for the resolution list.
#pragma once

#include <utility>
#include <vector>

// The primary display's modes as (width, height), largest first as the
// system lists them; empty when they cannot be asked for.
std::vector<std::pair<int, int>> DisplayModes();
