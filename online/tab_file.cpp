/*
 * Turns lines of fields into tab-separated text and back. Both directions hold every field to
 * TabField, so a line that could not be read back whole is refused on writing.
 */
#include "online/tab_file.h"

#include <fstream>

#include "shell/atomic_file.h"

bool TabField(const std::string& text) {
    return !text.empty() && text.find_first_of("\t\r\n") == std::string::npos;
}

std::vector<TTabLine> ReadTabFile(const std::string& path, size_t fields) {
    std::vector<TTabLine> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves the carriage return of a Windows line end in place; kept, it would
        // make TabField reject the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        TTabLine parts;
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            // A trailing tab yields a last, empty part, so "a\t" has two parts and is dropped
            // below.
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
                // Returning here, before anything is written, leaves the file on disk as it was.
                problem = "a field is empty or holds a tab or a line break";
                return false;
            }
            bytes += (i ? "\t" : "") + line[i];
        }
        bytes += '\n';
    }
    return WriteFileAtomically(path, bytes, &problem, ownerOnly);
}
