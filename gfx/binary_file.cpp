#include "gfx/binary_file.h"

#include <climits>

TBinaryFile TBinaryFile::OpenForReading(const std::string& fileName) {
    TBinaryFile result;
    result.file_.reset(std::fopen(fileName.c_str(), "rb"));
    if (!result.file_) return result;
    std::FILE* file = result.file_.get();
    // A directory opens on some systems but cannot be sized or read.
    if (std::fseek(file, 0, SEEK_END) != 0) {
        result.file_.reset();
        return result;
    }
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        result.file_.reset();
        return result;
    }
    result.size_ = static_cast<uint64_t>(size);
    return result;
}

TBinaryFile TBinaryFile::CreateForWriting(const std::string& fileName) {
    TBinaryFile result;
    result.file_.reset(std::fopen(fileName.c_str(), "wb"));
    return result;
}

uint64_t TBinaryFile::Remaining() const {
    if (!file_) return 0;
    const long position = std::ftell(file_.get());
    if (position < 0 || static_cast<uint64_t>(position) > size_) return 0;
    return size_ - static_cast<uint64_t>(position);
}

bool TBinaryFile::Read(void* target, size_t count) {
    if (!file_) return false;
    if (count == 0) return true;
    return std::fread(target, 1, count, file_.get()) == count;
}

bool TBinaryFile::Seek(uint64_t offset) {
    if (!file_ || offset > static_cast<uint64_t>(LONG_MAX)) return false;
    return std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) == 0;
}

bool TBinaryFile::Write(const void* source, size_t count) {
    if (!file_) return false;
    if (count == 0) return true;
    return std::fwrite(source, 1, count, file_.get()) == count;
}

bool TBinaryFile::Close() {
    if (!file_) return false;
    std::FILE* file = file_.release();
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    return std::fclose(file) == 0 && flushed;
}
