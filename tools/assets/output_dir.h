#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The game directory being filled. Every file is written whole through a
// temporary file and a rename, so an interrupted run never leaves a
// truncated picture or sound behind.
class TOutputDir {
public:
    explicit TOutputDir(std::string root) : root_(std::move(root)) {}

    const std::string& Root() const { return root_; }
    // The full path of a file given relative to the game directory with '/'.
    std::string PathOf(std::string_view relative) const;

    // Throws std::runtime_error naming the file when it cannot be written.
    void Write(std::string_view relative, const std::vector<uint8_t>& bytes);
    void Write(std::string_view relative, std::string_view text);
    // Makes the game directory itself; throws on failure.
    void MakeRoot() const;
    // Makes the folder that holds `relative`; throws on failure.
    void MakeParent(std::string_view relative) const;

    // Every file written so far, relative, in the order written.
    const std::vector<std::string>& Written() const { return written_; }
    // Records a file written by another writer (the playlist writer).
    void Record(std::string_view relative) { written_.emplace_back(relative); }

private:
    std::string root_;
    std::vector<std::string> written_;
};
