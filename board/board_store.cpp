#include "board/board_store.h"

#include <random>

std::string BoardNameProblem(std::string_view name) {
    constexpr size_t kLongestName = 24;
    if (name.empty()) return "A name needs at least one character.";
    if (name.size() > kLongestName) return "A name has at most " + std::to_string(kLongestName) + " characters.";
    for (const char c : name) {
        if (c < 0x20 || c > 0x7e) return "A name is made of printable characters (letters, digits, signs, spaces).";
    }
    if (name.front() == ' ' || name.back() == ' ') return "A name does not start or end with a space.";
    return {};
}

std::string NewBoardToken() {
    // The system's own source of randomness, 32 bits at a time.
    std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 8; ++i) {
        uint32_t word = random();
        for (int j = 0; j < 8; ++j, word >>= 4) token += kHex[word & 15];
    }
    return token;
}

std::string BoardTokenHash(std::string_view token) { return TSha256::Hex(TSha256::Of(token)); }
