// Every file and folder of a tree with its size, time and rights: what a
// program that writes nothing there leaves as it was. (As root, rights alone
// cannot keep a program from writing; comparing snapshots shows it did not.)
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

inline std::map<std::string, std::string> TreeSnapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(root)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        files[entry.path().string()] =
            std::to_string(info.st_size) + " " + std::to_string(info.st_mtime) + " " + std::to_string(info.st_mode);
    }
    return files;
}
