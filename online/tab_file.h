// The small files the board link keeps: one entry a line, its fields
// separated by tabs, written as a whole (shell/atomic_file.h) so that a
// crash mid-write leaves the old one.
#pragma once

#include <string>
#include <vector>

using TTabLine = std::vector<std::string>;

// The lines of `path` that have `fields` fields, each without a tab or a
// line break and not empty; a missing or unreadable file has none.
std::vector<TTabLine> ReadTabFile(const std::string& path, size_t fields);
// False, with why, when it cannot be written or a field cannot be kept.
// `ownerOnly`: only the file's owner may read it.
bool WriteTabFile(const std::string& path, const std::vector<TTabLine>& lines, bool ownerOnly, std::string& problem);
// True for a field a line can hold.
bool TabField(const std::string& text);
