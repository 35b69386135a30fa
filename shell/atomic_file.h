#pragma once

#include <string>
#include <string_view>

// Writes `content` to a temporary file beside `path` and renames it over
// `path`, so readers see either the old file or the whole new one.
bool WriteFileAtomically(const std::string& path, std::string_view content);
