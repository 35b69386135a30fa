// SHA-256 (FIPS 180-4): the fingerprint a replay keeps of the level it was
// recorded on and of its own content.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using TSha256Digest = std::array<uint8_t, 32>;

class TSha256 {
public:
    TSha256();
    void Add(const void* data, size_t size);
    void Add(std::string_view bytes) { Add(bytes.data(), bytes.size()); }
    // The digest of everything added; the object is spent afterwards.
    TSha256Digest Finish();

    static TSha256Digest Of(std::string_view bytes);
    // 64 lower-case hexadecimal digits.
    static std::string Hex(const TSha256Digest& digest);
    // The digest written as 64 hexadecimal digits (either case); false for
    // anything else.
    static bool FromHex(std::string_view hex, TSha256Digest& digest);

private:
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> block_{};
    size_t blockFill_ = 0;
    uint64_t totalBytes_ = 0;
};
