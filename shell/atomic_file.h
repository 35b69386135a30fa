// Saving a whole file so that a crash, a kill or a power cut at any moment
// leaves either the old file or the complete new one.
#pragma once

#include <string>
#include <string_view>

// Writes `content` to "<target>.<process id>.tmp" beside the target, flushes
// it to the disk, renames it over the target and flushes the folder. The
// target is `path`, or, when `path` is a symbolic link to another name in the
// same folder, the file it leads to: the link stays a link. Refused: a
// target that exists and is not a regular file (a folder, a device, a pipe),
// a read-only file, a link out of the folder, a chain of links that does not
// end. Temporary
// files left by killed saves (this process's name, those of processes that
// are gone) are removed first; the temporary file is created anew, never
// opened through a link. False when anything failed or was refused;
// `problem` (when given) then says what and why.
// `ownerOnly`: the new file may be read by its owner alone (made so before a
// byte of it is written), whatever the old one allowed; otherwise it keeps
// the old one's permissions. Windows: the player's own folders already keep
// a file theirs.
bool WriteFileAtomically(const std::string& path, std::string_view content, std::string* problem = nullptr,
                         bool ownerOnly = false);

// The temporary file this process writes a save of `target` (a save's
// target, see SaveTarget) to first.
std::string TemporaryFileOf(const std::string& target);

// The file a save to `path` replaces: `path` itself, or the end of the chain
// of symbolic links it starts (relative links resolved from their folder).
std::string SaveTarget(const std::string& path);
