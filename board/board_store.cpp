#include "board/board_store.h"

#include <random>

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
