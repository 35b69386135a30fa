#include "online/tab_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool TabField(const std::string& text) {
    return !text.empty() && text.find_first_of("\t\r\n") == std::string::npos;
}

std::vector<TTabLine> ReadTabFile(const std::string& path, size_t fields) {
    std::vector<TTabLine> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        TTabLine parts;
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        bool whole = parts.size() == fields;
        for (const std::string& part : parts) whole = whole && TabField(part);
        if (whole) lines.push_back(std::move(parts));
    }
    return lines;
}

bool WriteTabFile(const std::string& path, const std::vector<TTabLine>& lines, bool ownerOnly, std::string& problem) {
    std::string bytes;
    for (const TTabLine& line : lines) {
        for (size_t i = 0; i < line.size(); ++i) {
            if (!TabField(line[i])) {
                problem = "a field is empty or holds a tab or a line break";
                return false;
            }
            bytes += (i ? "\t" : "") + line[i];
        }
        bytes += '\n';
    }
    const std::string temporary = path + ".new";
#ifdef _WIN32
    (void)ownerOnly;
    FILE* file = std::fopen(temporary.c_str(), "wb");
#else
    // Made for its owner alone before a byte of it is written.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, ownerOnly ? 0600 : 0644);
    if (descriptor >= 0 && ownerOnly) ::fchmod(descriptor, 0600);
    FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
#endif
    if (!file) {
        problem = temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        problem = temporary + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
#ifdef _WIN32
    std::remove(path.c_str());
#endif
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
