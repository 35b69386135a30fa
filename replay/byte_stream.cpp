/*
 * Turns numbers and text into bytes and back, lowest byte first. The writer's wider methods all
 * end in U8 or Bytes, which append to one string; the reader's counterparts move one position
 * through a view. A failed read clears a flag that stays cleared, after which U8 gives 0 and Bytes
 * an empty view, so a caller may read a series of fields and test Ok() once before using them.
 */
#include "replay/byte_stream.h"

#include <cstring>

void TByteWriter::U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(value >> (8 * i)));
}

void TByteWriter::U64(uint64_t value) {
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(value >> (8 * i)));
}

void TByteWriter::F32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
}

void TByteWriter::F64(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    U64(bits);
}

void TByteWriter::Varint(uint64_t value) {
    while (value >= 0x80) {
        // The top bit says that another byte follows. 300 becomes AC 02: 300 | 0x80 cut to a byte
        // is 0xAC, and 300 >> 7 leaves 2.
        U8(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    U8(static_cast<uint8_t>(value));
}

void TByteWriter::SignedVarint(int64_t value) {
    const uint64_t bits = static_cast<uint64_t>(value);
    // Moves the sign into bit 0 so that small negatives stay short: 0, -1, 1, -2 become 0, 1, 2,
    // 3.
    Varint((bits << 1) ^ (value < 0 ? ~uint64_t{0} : 0));
}

void TByteWriter::String(std::string_view text) {
    Varint(text.size());
    Bytes(text);
}

uint8_t TByteReader::U8() {
    if (!ok_ || at_ >= bytes_.size()) {
        ok_ = false;
        return 0;
    }
    return static_cast<uint8_t>(bytes_[at_++]);
}

bool TByteReader::Bool() {
    const uint8_t value = U8();
    if (value > 1) ok_ = false;
    return value == 1;
}

uint32_t TByteReader::U32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(U8()) << (8 * i);
    return value;
}

uint64_t TByteReader::U64() {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(U8()) << (8 * i);
    return value;
}

float TByteReader::F32() {
    const uint32_t bits = U32();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double TByteReader::F64() {
    const uint64_t bits = U64();
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint64_t TByteReader::Varint() {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const uint8_t byte = U8();
        if (!ok_) return 0;
        const uint64_t part = byte & 0x7F;
        // The tenth byte holds only the top bit; an encoding must be its shortest.
        if (shift == 63 && part > 1) break;
        value |= part << shift;
        if ((byte & 0x80) == 0) {
            // A closing zero byte adds nothing, so 80 00 is refused: 0 is written as 00 alone.
            if (byte == 0 && shift > 0) break;
            return value;
        }
    }
    ok_ = false;
    return 0;
}

int64_t TByteReader::SignedVarint() {
    const uint64_t bits = Varint();
    // The right operand is 0 for an even code and all ones for an odd one: 3 gives 1 ^ all ones,
    // which is -2.
    return static_cast<int64_t>((bits >> 1) ^ (~(bits & 1) + 1));
}

uint64_t TByteReader::Count(uint64_t limit) {
    const uint64_t count = Varint();
    if (count > limit) {
        ok_ = false;
        return 0;
    }
    return count;
}

std::string_view TByteReader::Bytes(size_t size) {
    // at_ never passes the end, so the subtraction cannot wrap, while at_ + size could for a huge
    // size.
    if (!ok_ || size > bytes_.size() - at_) {
        ok_ = false;
        return {};
    }
    const std::string_view part = bytes_.substr(at_, size);
    at_ += size;
    return part;
}

std::string TByteReader::String(size_t limit) {
    const uint64_t size = Count(limit);
    return std::string(Bytes(static_cast<size_t>(size)));
}
