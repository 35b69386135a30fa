// Setting up the folders of paths.h when a program starts: the data folder
// becomes the current directory, whatever directory the program was started
// from, and an installed game gets the player's folders, with the shipped
// settings and lists in them at its first start.
#pragma once

#include <string>

// Makes the data folder of the running program (DataFolderFor) the current
// directory. False, with why, when it cannot: the program then goes on in
// the directory it was started in.
bool EnterDataFolder(std::string& problem);

// When installed: makes the player's configuration and data folders and,
// where they have none yet, writes the shipped settings.ini and copies the
// shipped level and music lists into the configuration folder. Portable:
// nothing. Returns what could not be done, a sentence naming each folder or
// file as the system writes it and the system's reason; empty when all is
// well. The game plays on either way.
std::string PreparePlayerFolders();
