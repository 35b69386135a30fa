/*
 * Checks the key settings through a table of member pointers, in two passes. The first replaces
 * unknown codes with the built-in keys, the second compares the bindings pair by pair. The
 * problems come out in that order, and within a pass in the order of the table.
 */
#include "input/key_check.h"

#include <iterator>

#include "input/key_names.h"

namespace {

struct TBinding {
    const char* key;  // the settings file's name of the action
    int TKeySettings::*field;
};

constexpr TBinding kBindings[] = {
    {"left", &TKeySettings::left},           {"right", &TKeySettings::right},
    {"up", &TKeySettings::up},               {"down", &TKeySettings::down},
    {"lock", &TKeySettings::lock},           {"next_song", &TKeySettings::nextSong},
    {"prev_song", &TKeySettings::prevSong},  {"play_song", &TKeySettings::playSong},
    {"stop_song", &TKeySettings::stopSong},  {"start_game", &TKeySettings::startGame},
    {"reset", &TKeySettings::reset},         {"ghost", &TKeySettings::ghost},
};

}  // namespace

std::vector<std::string> CheckKeys(TKeySettings& keys) {
    std::vector<std::string> problems;
    const TKeySettings builtIn;
    for (const TBinding& binding : kBindings) {
        int& code = keys.*binding.field;
        if (IsKnownKey(code)) continue;
        problems.push_back("[Keys] " + std::string(binding.key) + "=" + std::to_string(code) +
                           " is no key of a keyboard; " + KeyName(builtIn.*binding.field) + " is used");
        code = builtIn.*binding.field;
    }
    // Runs after the replacement, so a built-in key just put in is also compared with the other
    // actions. Shared keys are reported but left as they are; three actions on one key give three
    // lines, one for each pair.
    for (size_t i = 0; i < std::size(kBindings); ++i) {
        for (size_t j = i + 1; j < std::size(kBindings); ++j) {
            const int code = keys.*kBindings[i].field;
            if (code != keys.*kBindings[j].field) continue;
            problems.push_back("[Keys] " + std::string(kBindings[i].key) + " and " + kBindings[j].key +
                               " are both " + KeyName(code));
        }
    }
    return problems;
}
