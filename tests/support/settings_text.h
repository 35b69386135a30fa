// Editing the text of a settings file the way a player would in an editor.
#pragma once

#include <gtest/gtest.h>

#include <string>

// `settings` with `key`'s value (the first line that sets it) replaced; the
// lines end in CR LF, like the shipped file's.
inline std::string WithSetting(std::string settings, const std::string& key, const std::string& value) {
    const size_t at = settings.find("\n" + key + "=");
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos) return settings;
    const size_t begin = at + key.size() + 2;
    settings.replace(begin, settings.find('\r', begin) - begin, value);
    return settings;
}
