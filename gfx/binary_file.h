// A C stdio file that closes itself, with the little-endian field readers the
// image readers share. The size is known up front so a reader can check every
// length a header announces before it allocates anything.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class TBinaryFile {
public:
    // Opens a picture for reading: only a regular file of at most
    // MaxFileBytes(TFileKind::kPicture). IsOpen() tells whether that worked.
    static TBinaryFile OpenForReading(const std::string& fileName);
    // Creates a new file for writing: never one that is already there, and
    // never through a symbolic link of that name.
    static TBinaryFile CreateForWriting(const std::string& fileName);

    bool IsOpen() const { return file_ != nullptr; }
    std::FILE* Handle() const { return file_.get(); }
    // The size in bytes when opened for reading.
    uint64_t Size() const { return size_; }
    // Bytes from the current position to the end.
    uint64_t Remaining() const;

    // True when exactly `count` bytes were read.
    bool Read(void* target, size_t count);
    bool Seek(uint64_t offset);
    bool Write(const void* source, size_t count);
    // Flushes and closes; false when anything written did not reach the file.
    bool Close();

private:
    struct TCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, TCloser> file_;
    uint64_t size_ = 0;

public:
    // Why the latest open or create failed.
    std::string problem;
};

inline uint16_t ReadLe16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t ReadLe32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
