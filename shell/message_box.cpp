/*
 * Joins the lines that WrapLines makes with breaks between them and none added at the end.
 */
#include "shell/message_box.h"

#include "shell/text_lines.h"

std::string WrapMessageText(const std::string& text, size_t columns) {
    // Width is counted in bytes, not letters.
    const std::vector<std::string> lines =
        WrapLines(text, [columns](std::string_view line) { return line.size() <= columns; });
    std::string wrapped;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) wrapped += '\n';
        wrapped += lines[i];
    }
    return wrapped;
}
