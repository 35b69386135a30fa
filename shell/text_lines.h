// Text made fit for a message or a screen: broken into lines that fit, and
// with the bytes that are no text (a name from a file may hold any) shown as
// escapes instead of cutting or garbling the message.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// `text` broken at spaces into lines `fits` accepts, its own line breaks
// kept; a word that fits on no line stands alone on one.
std::vector<std::string> WrapLines(std::string_view text, const std::function<bool(std::string_view)>& fits);

// `text` with every control byte (below 32, and 127) as "\xNN":
// a name read from a file, made safe to put in a message.
std::string Printable(std::string_view text);
