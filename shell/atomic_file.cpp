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
#include <signal.h>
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
int ProcessId() { return static_cast<int>(GetCurrentProcessId()); }
// A temporary file of another process is never taken for a killed one's on
// Windows: the name says which process made it, and that one may be saving.
bool ProcessGone(int) { return false; }
int OpenNew(const std::string& path, bool) {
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
int ProcessId() { return static_cast<int>(::getpid()); }
bool ProcessGone(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }
int OpenNew(const std::string& path, bool ownerOnly) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ownerOnly ? 0600 : 0644);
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

bool Refuse(std::string* problem, const std::string& what) {
    if (problem) *problem = what;
    return false;
}

// The folder a path lies in, as the system finds it (links in the folders
// resolved), to tell whether a link leads out of it.
fs::path FolderOf(const fs::path& path) {
    std::error_code error;
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const fs::path canonical = fs::weakly_canonical(folder, error);
    return error ? folder.lexically_normal() : canonical;
}

// "<name>.<pid>.tmp": what a save of `target` by process `pid` writes first.
std::string TemporaryName(const std::string& target, int pid) { return target + "." + std::to_string(pid) + ".tmp"; }

// Temporary files a killed save of `target` left: this process's own name,
// the name saves used before names told processes apart, and those of
// processes that are gone.
void ClearKilledSaves(const fs::path& target) {
    std::error_code error;
    fs::remove(TemporaryName(target.string(), ProcessId()), error);
    fs::remove(target.string() + ".tmp", error);
    const std::string stem = target.filename().string() + ".";
    for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= stem.size() + 4 || name.compare(0, stem.size(), stem) != 0) continue;
        if (name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        const std::string digits = name.substr(stem.size(), name.size() - 4 - stem.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code removeError;
        if (ProcessGone(std::stoi(digits))) fs::remove(it->path(), removeError);
    }
}

}  // namespace

std::string TemporaryFileOf(const std::string& target) { return TemporaryName(target, ProcessId()); }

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

bool WriteFileAtomically(const std::string& path, std::string_view content, std::string* problem, bool ownerOnly) {
    const std::string target = SaveTarget(path);
    // Only a regular file is replaced, and only in the save's own folder: a
    // link may lead to another name beside it, never to a device, a folder
    // or a file elsewhere.
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (fs::is_symlink(status)) return Refuse(problem, path + " is a chain of links that does not end");
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return Refuse(problem, path + (target == path ? "" : " leads to " + target + ", which") +
                                   " is not a regular file (a folder, a device or a pipe)");
    }
    if (target != path && FolderOf(target) != FolderOf(path)) {
        return Refuse(problem, path + " is a link to " + target + ", outside its folder");
    }
    // A file made read-only is one its owner wants kept as it is; renaming
    // over it would replace it all the same (and root may write anything).
    if (fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        return Refuse(problem, path + " is read-only");
    }
    // Whatever is there under the temporary name is a killed save's (or a
    // planted link): it goes, and the new file must be made, not reused. The
    // name is this process's own: two processes saving at once never share it.
    ClearKilledSaves(target);
    const std::string temporary = TemporaryName(target, ProcessId());
    std::error_code removeError;
    const int fd = OpenNew(temporary, ownerOnly);
    if (fd < 0) return Fail(problem, "cannot create " + temporary, errno);
    if (!ownerOnly) KeepMode(fd, target);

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
