/*
 * Breaks text into lines by asking the caller's test whether each longer line still fits, and
 * rewrites control bytes as visible escapes.
 */
#include "shell/text_lines.h"

#include <cstdio>

std::vector<std::string> WrapLines(std::string_view text, const std::function<bool(std::string_view)>& fits) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With <=, empty text or a final line break still gives a last, empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        size_t word = 0;
        while (word <= paragraph.size()) {
            size_t space = paragraph.find(' ', word);
            if (space == std::string_view::npos) space = paragraph.size();
            const std::string_view next = paragraph.substr(word, space - word);
            std::string longer = line.empty() ? std::string(next) : line + " " + std::string(next);
            // A line's first word is taken untested, so an overlong one leaves no empty line
            // before it. If five characters fit, "aa bb cc" gives "aa bb" and "cc".
            if (!line.empty() && !fits(longer)) {
                lines.push_back(line);
                line = std::string(next);
            } else {
                line = std::move(longer);
            }
            word = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string Printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 128 up would be negative and pass for control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}
