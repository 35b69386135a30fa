// The 32-bit hash stored beside every scene name; the texture cache keys its
// entries with it too. Cheap and order-sensitive, not collision-resistant:
// users compare the names themselves when the hashes agree.
#pragma once

#include <cstdint>
#include <string_view>

// h = length; then for every byte i, taken as signed: h += (byte + i) << (8 * (i % 4)),
// all modulo 2^32. "abc" gives 6,644,580.
uint32_t NameHash(std::string_view name);
