// Paths that name something other than a regular file, for the readers that
// must refuse them at once: a FIFO without a writer, an endless device and a
// folder; on Windows, the null device and a folder.
#pragma once

#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "tests/support/temp_dir.h"

// `name` is the FIFO's name in `dir`; empty when it cannot be made.
inline std::vector<std::string> NotRegularFiles(const TTempDir& dir, const std::string& name) {
#ifdef _WIN32
    (void)name;
    return {"NUL", dir.Path().string()};
#else
    const std::string fifo = dir.File(name);
    if (::mkfifo(fifo.c_str(), 0600) != 0) return {};
    return {fifo, "/dev/zero", dir.Path().string()};
#endif
}
