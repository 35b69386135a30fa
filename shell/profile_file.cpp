/*
 * Holds an INI file as a list of lines, each with its own line ending, and interprets a line only
 * when something asks for it. Load or Parse fills the list; Get, Pairs and Set walk it from the
 * top, running ParseLine on the lines and remembering whether the latest section header matched.
 * Since the raw lines are what is stored, Text can join them back byte for byte, apart from what
 * Set changed. The number conversions at the end work on plain text and touch no document.
 */
#include "shell/profile_file.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>

#include "shell/atomic_file.h"
#include "shell/input_file.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Changes only ASCII letters, so names match the same way in every locale; accented letters must
// agree exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::string CutValue(std::string_view value) {
    return std::string(value.substr(0, TProfileDocument::kMaxValueLength));
}

}  // namespace

// Sorts one line into a section header, a key or neither. The views in the result point into
// `text`, so they last only as long as that line stays unchanged.
TProfileDocument::TParsed TProfileDocument::ParseLine(std::string_view text) {
    TParsed parsed;
    const std::string_view line = Trim(text);
    // A semicolon starts a comment only at the front of a line. In "width=640 ; wide" the value is
    // "640 ; wide", which still converts to 640 because the digits stop at the space.
    if (line.empty() || line.front() == ';') return parsed;
    if (line.front() == '[') {
        const size_t close = line.find(']');
        parsed.kind = TKind::Section;
        // For "[Video]" the bracket closes at 6, so the five characters from 1 are the name. A
        // header with no closing bracket takes the rest of the line.
        parsed.name = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return parsed;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return parsed;
    parsed.kind = TKind::Key;
    parsed.name = Trim(line.substr(0, equals));
    std::string_view value = Trim(line.substr(equals + 1));
    // A value wrapped in a matching pair of quotes is read without them.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    parsed.value = value;
    return parsed;
}

bool TProfileDocument::Load(const std::string& path) {
    lines_.clear();
    byteOrderMark_.clear();
    problem_.clear();
    std::string content;
    if (!ReadInputFile(path, TFileKind::kSettings, content, &problem_)) return false;
    if (content.compare(0, 2, "\xFF\xFE") == 0 || content.compare(0, 2, "\xFE\xFF") == 0) {
        problem_ = "it is UTF-16 text; settings must be saved as UTF-8 or ANSI text";
        return false;
    }
    Parse(content);
    return true;
}

void TProfileDocument::Parse(std::string_view text) {
    lines_.clear();
    byteOrderMark_.clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        byteOrderMark_ = std::string(text.substr(0, 3));
        text.remove_prefix(3);
    }
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        TLine line;
        if (end == std::string_view::npos) {
            line.text = std::string(text);
            text = {};
        } else {
            // CR LF has to be seen as one ending; taken as two, it would add an empty line after
            // each real one.
            const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            line.text = std::string(text.substr(0, end));
            line.ending = std::string(text.substr(end, crlf ? 2 : 1));
            text.remove_prefix(end + line.ending.size());
        }
        lines_.push_back(std::move(line));
    }
}

std::string TProfileDocument::Get(std::string_view section, std::string_view key,
                                  std::string_view defaultText) const {
    bool inSection = false;
    for (const TLine& line : lines_) {
        const TParsed parsed = ParseLine(line.text);
        if (parsed.kind == TKind::Section) {
            inSection = EqualNoCase(parsed.name, section);
        } else if (inSection && parsed.kind == TKind::Key && EqualNoCase(parsed.name, key)) {
            // The first match wins, even when a later section of the same name repeats the key. A
            // key with nothing after its '=' counts as found and gives an empty text, not the
            // default.
            return CutValue(parsed.value);
        }
    }
    return CutValue(defaultText);
}

std::vector<std::pair<std::string, std::string>> TProfileDocument::Pairs(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> pairs;
    bool inSection = false;
    for (const TLine& line : lines_) {
        const TParsed parsed = ParseLine(line.text);
        if (parsed.kind == TKind::Section) {
            inSection = EqualNoCase(parsed.name, section);
        } else if (inSection && parsed.kind == TKind::Key && !parsed.name.empty()) {
            pairs.emplace_back(parsed.name, parsed.value);
        }
    }
    return pairs;
}

std::string TProfileDocument::DefaultEnding() const {
    for (const TLine& line : lines_) {
        if (!line.ending.empty()) return line.ending;
    }
    return "\r\n";
}

void TProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    // The key in any section of that name is replaced where it stands.
    bool inSection = false;
    for (TLine& line : lines_) {
        const TParsed parsed = ParseLine(line.text);
        if (parsed.kind == TKind::Section) {
            inSection = EqualNoCase(parsed.name, section);
        } else if (inSection && parsed.kind == TKind::Key && EqualNoCase(parsed.name, key)) {
            // The name keeps the file's spelling, while blanks around the '=' and quotes around
            // the old value go. The new string is complete before it replaces line.text, which
            // parsed.name still points into.
            line.text = std::string(parsed.name) + "=" + std::string(value);
            return;
        }
    }

    const std::string ending = DefaultEnding();
    TLine keyLine{std::string(key) + "=" + std::string(value), ending};

    // Otherwise the key goes after the last key line of the first section of
    // that name (right after its header when it has none).
    size_t header = lines_.size();
    for (size_t i = 0; i < lines_.size(); ++i) {
        const TParsed parsed = ParseLine(lines_[i].text);
        if (parsed.kind == TKind::Section && EqualNoCase(parsed.name, section)) {
            header = i;
            break;
        }
    }
    if (header < lines_.size()) {
        // Blank lines and comments after the last key stay below the new one. With the header at
        // 0, a key at 1, a blank line at 2 and the next header at 3, insertAt ends as 2.
        size_t insertAt = header + 1;
        for (size_t i = header + 1; i < lines_.size(); ++i) {
            const TKind kind = ParseLine(lines_[i].text).kind;
            if (kind == TKind::Section) break;
            if (kind == TKind::Key) insertAt = i + 1;
        }
        // The line before may be an unterminated last line.
        if (lines_[insertAt - 1].ending.empty()) lines_[insertAt - 1].ending = ending;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(keyLine));
        return;
    }

    // An unterminated last line must be ended first, or the new header would be joined to it.
    if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = ending;
    lines_.push_back(TLine{"[" + std::string(section) + "]", ending});
    lines_.push_back(std::move(keyLine));
}

std::string TProfileDocument::Text() const {
    std::string text = byteOrderMark_;
    for (const TLine& line : lines_) {
        text += line.text;
        text += line.ending;
    }
    return text;
}

bool TProfileDocument::Save(const std::string& path) const { return WriteFileAtomically(path, Text()); }

std::string GetProfileText(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view defaultText) {
    // A failed Load leaves the document empty, so its result needs no check: Get then returns the
    // default.
    TProfileDocument document;
    document.Load(path);
    return document.Get(section, key, defaultText);
}

bool WriteProfileText(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view value) {
    TProfileDocument document;
    document.Load(path);
    document.Set(section, key, value);
    return document.Save(path);
}

namespace {
std::string_view SkipLeadingSpace(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r'))) {
        text.remove_prefix(1);
    }
    return text;
}
}  // namespace

int ParseIntLikeAtoi(std::string_view text) {
    text = SkipLeadingSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Holding the value at 2147483648 keeps the next step, at most 21474836489, well within
        // long long however many digits follow. The limit is one above INT_MAX so that
        // "-2147483648" still gives INT_MIN exactly, while the same digits without the sign give
        // INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double ParseDoubleLikeAtof(std::string_view text) {
    text = SkipLeadingSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a minus of its own, so without this test "--5" would read as 5 instead of
    // 0.
    if (text.empty() || text.front() == '+' || text.front() == '-') return 0.0;
    double value = 0.0;
    // "inf" and "nan" are accepted here as well, so the result need not be finite;
    // TSectionReader::Real in settings.cpp tests for that.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow; atof gives HUGE_VAL or 0.
        value = 0.0;
        std::string_view digits = text.substr(0, static_cast<size_t>(result.ptr - text.data()));
        // The written exponent tells the two cases apart: "1e-999" gives 0 and "1e999" gives
        // HUGE_VAL. Only the matched part is searched, so an 'e' in trailing text has no say.
        const size_t exponent = digits.find_first_of("eE");
        const bool tiny = exponent != std::string_view::npos && digits.size() > exponent + 1 &&
                          digits[exponent + 1] == '-';
        if (!tiny) value = HUGE_VAL;
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::string TrimmedText(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}
