/*
 * Tests a name rule by rule and stops at the first one broken.
 */
#include "shell/board_name.h"

std::string BoardNameProblem(std::string_view name) {
    constexpr size_t kLongestName = 24;
    if (name.empty()) return "A name needs at least one character.";
    if (name.size() > kLongestName) return "A name has at most " + std::to_string(kLongestName) + " characters.";
    for (const char c : name) {
        // Bytes above 0x7e fail either way: where char is signed, those from 0x80 are negative.
        if (c < 0x20 || c > 0x7e) return "A name is made of printable characters (letters, digits, signs, spaces).";
    }
    if (name.front() == ' ' || name.back() == ' ') return "A name does not start or end with a space.";
    return {};
}
