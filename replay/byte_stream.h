// The little-endian building blocks of the replay format: fixed-width
// integers, IEEE floats by their bits, LEB128 variable-length integers
// (signed ones zigzag-coded) and length-prefixed strings. The reader never
// reads past its end: a read beyond it fails, and every later read fails too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TByteWriter {
public:
    void U8(uint8_t value) { bytes_ += static_cast<char>(value); }
    void Bool(bool value) { U8(value ? 1 : 0); }
    void U32(uint32_t value);
    void U64(uint64_t value);
    void F32(float value);
    void F64(double value);
    void Varint(uint64_t value);
    void SignedVarint(int64_t value);
    void Bytes(std::string_view bytes) { bytes_.append(bytes.data(), bytes.size()); }
    // The length as a varint, then the bytes.
    void String(std::string_view text);

    const std::string& Written() const { return bytes_; }
    std::string& Written() { return bytes_; }

private:
    std::string bytes_;
};

class TByteReader {
public:
    explicit TByteReader(std::string_view bytes) : bytes_(bytes) {}

    uint8_t U8();
    bool Bool();
    uint32_t U32();
    uint64_t U64();
    float F32();
    double F64();
    uint64_t Varint();
    int64_t SignedVarint();
    // A varint that must not exceed `limit`; beyond it the read fails.
    uint64_t Count(uint64_t limit);
    std::string_view Bytes(size_t size);
    // A string of at most `limit` bytes.
    std::string String(size_t limit);

    // False once any read failed.
    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    bool AtEnd() const { return at_ == bytes_.size(); }
    size_t Remaining() const { return bytes_.size() - at_; }
    size_t Position() const { return at_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};
