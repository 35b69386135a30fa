#include "shell/input_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

std::string SystemProblem(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

uint64_t MaxFileBytes(TFileKind kind) {
    switch (kind) {
        case TFileKind::kSettings: return 1 * kMiB;
        case TFileKind::kList: return 16 * kMiB;
        case TFileKind::kLevel: return 512 * kMiB;
        case TFileKind::kPicture: return 256 * kMiB;
        case TFileKind::kSound: return 64 * kMiB;
        case TFileKind::kMusic: return 128 * kMiB;
        case TFileKind::kMap: return 256 * kMiB;
        case TFileKind::kReplay: return 64 * kMiB;
        case TFileKind::kScript: return 16 * kMiB;
    }
    return 0;
}

std::string DescribeBytes(uint64_t bytes) {
    if (bytes >= 1024 * kMiB && bytes % (1024 * kMiB) == 0) return std::to_string(bytes / (1024 * kMiB)) + " GiB";
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

TInputFile TInputFile::Open(const std::string& path, TFileKind kind) {
    TInputFile result;
#ifdef _WIN32
    // Windows has no FIFO in the file system and opening never waits for a
    // writer; a device name (CON, NUL, a pipe) is not a disk file. A folder
    // cannot be opened at all, which would read as a denied permission.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result.problem_ = "it is not a regular file";
        return result;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        result.problem_ = SystemProblem(errno);
        return result;
    }
    result.file_.reset(file);
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    struct _stat64 status {};
    if (GetFileType(handle) != FILE_TYPE_DISK || _fstat64(_fileno(file), &status) != 0 ||
        (status.st_mode & _S_IFMT) != _S_IFREG) {
        result.file_.reset();
        result.problem_ = "it is not a regular file";
        return result;
    }
    const uint64_t size = static_cast<uint64_t>(status.st_size);
#else
    // Non-blocking, so that a FIFO without a writer cannot hold the open.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        result.problem_ = SystemProblem(errno);
        return result;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        result.problem_ = "it is not a regular file";
        return result;
    }
    // Reads of a regular file never block; blocking mode is restored so
    // that stdio sees ordinary reads.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(descriptor, "rb");
    if (file == nullptr) {
        result.problem_ = SystemProblem(errno);
        ::close(descriptor);
        return result;
    }
    result.file_.reset(file);
    const uint64_t size = static_cast<uint64_t>(status.st_size);
#endif
    if (size > MaxFileBytes(kind)) {
        result.file_.reset();
        result.problem_ = "it is larger than " + DescribeBytes(MaxFileBytes(kind)) + ", the most such a file may be";
        return result;
    }
    result.size_ = size;
    return result;
}

bool TInputFile::ReadAll(std::string& content) {
    if (!file_) return false;
    content.clear();
    // The size was checked on opening; a file that grows since is read no
    // further than that.
    content.resize(static_cast<size_t>(size_));
    const size_t read = std::fread(content.data(), 1, content.size(), file_.get());
    content.resize(read);
    if (std::ferror(file_.get())) {
        problem_ = SystemProblem(errno);
        return false;
    }
    return true;
}

bool TInputFile::Close() {
    if (!file_) return false;
    return std::fclose(file_.release()) == 0;
}

bool ReadInputFile(const std::string& path, TFileKind kind, std::string& content, std::string* problem) {
    TInputFile file = TInputFile::Open(path, kind);
    if (!file || !file.ReadAll(content)) {
        if (problem) *problem = file.Problem();
        return false;
    }
    return true;
}
