#include "shell/message_box.h"

std::string WrapMessageText(const std::string& text, size_t columns) {
    std::string wrapped;
    size_t lineStart = 0;  // in `wrapped`
    size_t lastSpace = std::string::npos;
    for (const char c : text) {
        if (c == '\n') {
            wrapped += c;
            lineStart = wrapped.size();
            lastSpace = std::string::npos;
            continue;
        }
        wrapped += c;
        if (c == ' ') lastSpace = wrapped.size() - 1;
        if (wrapped.size() - lineStart > columns && lastSpace != std::string::npos && lastSpace > lineStart) {
            wrapped[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
    }
    return wrapped;
}
