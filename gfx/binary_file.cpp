/*
 * Opens or creates a stdio file and returns it in an object that owns the handle; on failure the
 * handle stays null and `problem` holds the reason. Reads, writes and seeks then share the
 * stream's one position, and each reports failure once the handle is gone.
 */
#include "gfx/binary_file.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "shell/input_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

TBinaryFile TBinaryFile::OpenForReading(const std::string& fileName) {
    TBinaryFile result;
    TInputFile input = TInputFile::Open(fileName, TFileKind::kPicture);
    if (!input) {
        result.problem = input.Problem();
        return result;
    }
    result.size_ = input.Size();
    result.file_.reset(input.Release());
    return result;
}

TBinaryFile TBinaryFile::CreateForWriting(const std::string& fileName) {
    TBinaryFile result;
#ifdef _WIN32
    const int fd = _open(fileName.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                         _S_IREAD | _S_IWRITE);
    std::FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
#else
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
#endif
    if (file == nullptr) {
        // The reason is taken before the close below, which can change errno. If only the stream
        // could not be made, nothing owns the descriptor yet.
        result.problem = std::strerror(errno);
        if (fd >= 0) {
#ifdef _WIN32
            _close(fd);
#else
            ::close(fd);
#endif
        }
        return result;
    }
    result.file_.reset(file);
    return result;
}

uint64_t TBinaryFile::Remaining() const {
    if (!file_) return 0;
    const long position = std::ftell(file_.get());
    // Without this check a position past the end would wrap the subtraction to a huge length.
    if (position < 0 || static_cast<uint64_t>(position) > size_) return 0;
    return size_ - static_cast<uint64_t>(position);
}

bool TBinaryFile::Read(void* target, size_t count) {
    if (!file_) return false;
    if (count == 0) return true;
    return std::fread(target, 1, count, file_.get()) == count;
}

bool TBinaryFile::Seek(uint64_t offset) {
    // fseek takes a long, which has 32 bits on Windows, so a larger offset is refused, not cut.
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
    // Released first so the destructor cannot close it again. Below, fclose comes before && so
    // that it runs even after a failed flush.
    std::FILE* file = file_.release();
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    return std::fclose(file) == 0 && flushed;
}
