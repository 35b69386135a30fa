// The names players go by on a board of the world's times, one rule for the
// board that keeps them and the tools that let a player choose one.
#pragma once

#include <string>
#include <string_view>

// Why `name` cannot be a player's name, or empty when it can: 1 to 24
// printable ASCII characters, not starting or ending with a space.
std::string BoardNameProblem(std::string_view name);
