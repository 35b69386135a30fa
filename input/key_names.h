// What a player calls a key: the name printed on it, for the keys a screen
// tells the player about ("A", "Space", "F12", "Left").
#pragma once

#include <string>

// The name of the key with DirectInput scan code `scanCode`; "key <code>"
// for one without a name here.
std::string KeyName(int scanCode);
// A key of a keyboard: a scan code this table names.
bool IsKnownKey(int scanCode);
