/*
 * Places generated files under one root directory, making parent folders as needed, turning
 * failures into exceptions and noting the name of each file written.
 */
#include "tools/assets/output_dir.h"

#include <filesystem>
#include <stdexcept>

#include "shell/atomic_file.h"

std::string TOutputDir::PathOf(std::string_view relative) const {
    return (std::filesystem::path(root_) / std::filesystem::path(std::string(relative))).string();
}

void TOutputDir::MakeRoot() const {
    std::error_code error;
    std::filesystem::create_directories(root_, error);
    // The second test catches a path that exists but is not a directory, whatever the first call
    // reported.
    if (error || !std::filesystem::is_directory(root_))
        throw std::runtime_error("cannot create the game directory " + root_);
}

void TOutputDir::MakeParent(std::string_view relative) const {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(PathOf(relative)).parent_path(), error);
    if (error) throw std::runtime_error("cannot create the folder for " + PathOf(relative) + ": " + error.message());
}

void TOutputDir::Write(std::string_view relative, const std::vector<uint8_t>& bytes) {
    // The view carries its length, so zero bytes inside binary data do not cut it short.
    Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TOutputDir::Write(std::string_view relative, std::string_view text) {
    MakeParent(relative);
    if (!WriteFileAtomically(PathOf(relative), text)) throw std::runtime_error("cannot write " + PathOf(relative));
    // Reached only after a successful write, so a failed file is not listed.
    written_.emplace_back(relative);
}
