// Windows profile ("INI") files, read and written with the semantics of the
// profile functions the settings were designed around: section and key names
// match without regard to case, a missing file, section or key gives the
// default text, values are cut to 63 characters. Writing changes one line
// (or appends one) and keeps every other byte of the file as it was.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TProfileDocument {
public:
    // Longest value text a reader receives; longer values are cut.
    static constexpr size_t kMaxValueLength = 63;

    // Reads the file; a missing or unreadable file gives an empty document,
    // and so does one in UTF-16, which these rules cannot read. Returns
    // whether the file was read; Problem() then says why not. Lines may end
    // in CR LF, LF or CR alone; a UTF-8 byte-order mark is kept.
    bool Load(const std::string& path);
    void Parse(std::string_view text);
    // Why the latest Load read nothing, as the end of a sentence.
    const std::string& Problem() const { return problem_; }

    // The value of the first `key` in any section named `section`, or
    // `defaultText`, cut to kMaxValueLength characters either way.
    std::string Get(std::string_view section, std::string_view key, std::string_view defaultText) const;
    // Every key of the sections named `section` with its whole value (not
    // cut: the game's own files keep longer ones), in the file's order.
    std::vector<std::pair<std::string, std::string>> Pairs(std::string_view section) const;

    // Replaces the key's value in place, or appends the key at the end of its
    // section, or appends the section at the end of the document.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // Writes the document to a temporary file beside `path` and renames it
    // over `path`, so a failed write never leaves a truncated file.
    bool Save(const std::string& path) const;

    std::string Text() const;

private:
    struct TLine {
        std::string text;    // the line without its end
        std::string ending;  // "\r\n", "\n", "\r" or "" for an unterminated last line
    };
    enum class TKind { Other, Section, Key };
    struct TParsed {
        TKind kind = TKind::Other;
        std::string_view name;   // section or key name, trimmed
        std::string_view value;  // key value, trimmed and unquoted
    };

    static TParsed ParseLine(std::string_view text);
    std::string DefaultEnding() const;

    std::vector<TLine> lines_;
    std::string byteOrderMark_;
    std::string problem_;
};

// One read through a fresh document, as the game does at each reading moment.
std::string GetProfileText(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view defaultText);
// One write: load, set, save. False when the file could not be written.
bool WriteProfileText(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view value);

// Conversions with the C library's atoi and atof rules: leading blanks and a
// sign are allowed, reading stops at the first character that does not fit,
// and a text that does not start with a number reads 0. Independent of the
// process locale; out-of-range integers saturate.
int ParseIntLikeAtoi(std::string_view text);
double ParseDoubleLikeAtof(std::string_view text);
// `text` without the spaces and tabs around it.
std::string TrimmedText(std::string_view text);
