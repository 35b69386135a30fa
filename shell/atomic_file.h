// Saving a whole file so that a crash, a kill or a power cut at any moment
// leaves either the old file or the complete new one.
#pragma once

#include <string>
#include <string_view>

// Writes `content` to "<target>.tmp" beside the target, flushes it to the
// disk, renames it over the target and flushes the folder. The target is
// `path`, or, when `path` is a symbolic link, the file it leads to: the link
// stays a link. A temporary file left by a save that was killed is removed
// first; the temporary file is created anew, never opened through a link.
// False when anything failed; `problem` (when given) then says what and why.
bool WriteFileAtomically(const std::string& path, std::string_view content, std::string* problem = nullptr);

// The file a save to `path` replaces: `path` itself, or the end of the chain
// of symbolic links it starts (relative links resolved from their folder).
std::string SaveTarget(const std::string& path);
