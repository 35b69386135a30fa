// The readers take file names, libFuzzer hands over bytes: each fuzzer
// process writes every input to a file in a private temporary directory,
// which goes when the process ends normally. A crash leaves it behind under
// the system's temporary folder, next to the input that caused it.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class TFuzzWorkspace {
public:
    TFuzzWorkspace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vanto-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        directory_ = pattern;
    }
    ~TFuzzWorkspace() {
        std::error_code error;
        std::filesystem::remove_all(directory_, error);
    }
    TFuzzWorkspace(const TFuzzWorkspace&) = delete;
    TFuzzWorkspace& operator=(const TFuzzWorkspace&) = delete;

    const std::filesystem::path& Directory() const { return directory_; }

    // Writes `size` bytes to `name` (relative to the directory, folders made
    // as needed) and returns the file's full path.
    std::string Write(const std::string& name, const uint8_t* data, size_t size) const {
        const std::filesystem::path path = directory_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
        if (std::fclose(file) != 0) std::abort();
        return path.string();
    }
    std::string Write(const std::string& name, const std::string& text) const {
        return Write(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

private:
    std::filesystem::path directory_;
};

// A check that holds for every input; a failure is a finding.
#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (false)
