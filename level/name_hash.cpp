#include "level/name_hash.h"

uint32_t NameHash(std::string_view name) {
    uint32_t hash = static_cast<uint32_t>(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // Bytes above 0x7F count as negative, as a signed char does; the
        // unsigned sum wraps exactly as the signed one would modulo 2^32.
        const uint32_t byte = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[i])));
        const uint32_t term = byte + static_cast<uint32_t>(i);
        hash += term << (8 * (i % 4));
    }
    return hash;
}
