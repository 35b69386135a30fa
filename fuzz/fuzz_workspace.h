// The readers take file names, libFuzzer hands over bytes: each fuzzer
// process writes every input to a file in a private temporary directory
// (a TTempDir), which goes when the process ends normally. A crash leaves it
// behind under the system's temporary folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

// Writes libFuzzer's input to `name` in `workspace` (folders made as
// needed) and returns the file's full path.
inline std::string WriteInput(const TTempDir& workspace, std::string_view name, const uint8_t* data, size_t size) {
    return workspace.Write(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

// A check that holds for every input; a failure is a finding.
#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (false)
