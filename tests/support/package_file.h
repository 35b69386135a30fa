// The Debian package tools/make-package.sh made, for the tests that check
// it and play it as installed.
#pragma once

#include <filesystem>
#include <string>

// The .deb in `folder`, or empty when there is none.
inline std::string PackageIn(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return {};
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".deb") return entry.path().string();
    }
    return {};
}
