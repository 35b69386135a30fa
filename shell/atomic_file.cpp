#include "shell/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A chain longer than this is a loop.
constexpr int kMaxLinkHops = 40;

bool Fail(std::string* problem, const std::string& what, int error) {
    if (problem) *problem = what + ": " + std::strerror(error);
    return false;
}

#ifdef _WIN32
int OpenNew(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
int WriteSome(int fd, const char* data, size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<size_t>(size, 1u << 30)));
}
int Flush(int fd) { return _commit(fd); }
int CloseFile(int fd) { return _close(fd); }
void KeepMode(int, const std::string&) {}
bool ReplaceFile(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
void FlushFolder(const std::string&) {}  // MOVEFILE_WRITE_THROUGH has done it
#else
int OpenNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}
ssize_t WriteSome(int fd, const char* data, size_t size) { return ::write(fd, data, size); }
int Flush(int fd) { return ::fsync(fd); }
int CloseFile(int fd) { return ::close(fd); }
// The new file gets the permissions the old one had.
void KeepMode(int fd, const std::string& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) ::fchmod(fd, status.st_mode & 07777);
}
bool ReplaceFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }
void FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

}  // namespace

std::string SaveTarget(const std::string& path) {
    fs::path target(path);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error)) || error) break;
        const fs::path next = fs::read_symlink(target, error);
        if (error) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
}

bool WriteFileAtomically(const std::string& path, std::string_view content, std::string* problem) {
    const std::string target = SaveTarget(path);
    const std::string temporary = target + ".tmp";
    // Whatever is there under the temporary name is a killed save's (or a
    // planted link): it goes, and the new file must be made, not reused.
    std::error_code removeError;
    fs::remove(temporary, removeError);
    const int fd = OpenNew(temporary);
    if (fd < 0) return Fail(problem, "cannot create " + temporary, errno);
    KeepMode(fd, target);

    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        const auto written = WriteSome(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            CloseFile(fd);
            fs::remove(temporary, removeError);
            return Fail(problem, "cannot write " + temporary, error);
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // On the disk before the rename, or a power cut could leave the new
    // name on an empty file.
    if (Flush(fd) != 0) {
        const int error = errno;
        CloseFile(fd);
        fs::remove(temporary, removeError);
        return Fail(problem, "cannot write " + temporary, error);
    }
    if (CloseFile(fd) != 0) {
        const int error = errno;
        fs::remove(temporary, removeError);
        return Fail(problem, "cannot write " + temporary, error);
    }
    if (!ReplaceFile(temporary, target)) {
        const int error = errno;
        fs::remove(temporary, removeError);
        return Fail(problem, "cannot replace " + target, error);
    }
    FlushFolder(fs::path(target).parent_path().string());
    return true;
}
