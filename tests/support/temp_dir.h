// A fresh directory under the system's temporary folder, removed with
// everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// Owns one directory from construction to destruction; the other methods take names relative to
// it. It cannot be copied, as the first copy destroyed would delete the folder under the other.
class TTempDir {
public:
    TTempDir() {
#ifdef _WIN32
        // No mkdtemp: a random name, taken only when create_directory made it.
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (;;) {
            path_ = std::filesystem::temp_directory_path() / ("vanto-test-" + std::to_string(random()));
            // False means the name already exists, so another one is drawn; other errors throw.
            if (std::filesystem::create_directory(path_)) break;
        }
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "vanto-test-XXXXXX").string();
        // mkdtemp overwrites the X's in place, hence the writable string, which then holds the
        // real path.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
#endif
    }
    ~TTempDir() {
        // With an error code remove_all reports failure without throwing filesystem errors out of
        // the destructor.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(std::string_view name) const { return (path_ / std::string(name)).string(); }

    // Creates missing parent folders, so a name like "a/b.txt" works, and replaces an existing
    // file. Binary mode keeps line ends as given.
    std::string Write(std::string_view name, std::string_view bytes) const {
        const std::string file = File(name);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    std::string Read(std::string_view name) const { return ReadFile(File(name)); }

    // A file that cannot be opened reads as an empty string.
    static std::string ReadFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

// Runs the enclosing scope with the current directory set to `dir`.
class TScopedCurrentDir {
public:
    // Declare it after the TTempDir it enters, as TReplayFixture does, so that the old directory
    // is restored before the folder is removed.
    explicit TScopedCurrentDir(const std::filesystem::path& dir) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~TScopedCurrentDir() {
        std::error_code error;
        std::filesystem::current_path(saved_, error);
    }
    TScopedCurrentDir(const TScopedCurrentDir&) = delete;
    TScopedCurrentDir& operator=(const TScopedCurrentDir&) = delete;

private:
    std::filesystem::path saved_;
};
