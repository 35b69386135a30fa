#include "online/board_tokens.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// One identity a line: address, name and token, separated by tabs (none of
// them can hold one: addresses and tokens are plain, names printable ASCII).
constexpr char kSeparator = '\t';

bool Plain(const std::string& text) {
    for (const char c : text) {
        if (c == kSeparator || c == '\n' || c == '\r') return false;
    }
    return !text.empty();
}

}  // namespace

TBoardTokens::TBoardTokens(std::string path) : path_(std::move(path)) {}

std::vector<TBoardIdentity> TBoardTokens::Read() const {
    std::vector<TBoardIdentity> identities;
    std::ifstream in(path_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find(kSeparator);
        const size_t second = first == std::string::npos ? first : line.find(kSeparator, first + 1);
        if (second == std::string::npos) continue;
        TBoardIdentity identity{line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
        if (Plain(identity.address) && Plain(identity.name) && Plain(identity.token)) identities.push_back(identity);
    }
    return identities;
}

std::optional<TBoardIdentity> TBoardTokens::For(const std::string& address) const {
    for (const TBoardIdentity& identity : Read()) {
        if (identity.address == address) return identity;
    }
    return std::nullopt;
}

bool TBoardTokens::Keep(const TBoardIdentity& identity, std::string& problem) const {
    if (!Plain(identity.address) || !Plain(identity.name) || !Plain(identity.token)) {
        problem = "an address, a name or a token holds a tab or a line break";
        return false;
    }
    std::ostringstream text;
    for (const TBoardIdentity& kept : Read()) {
        if (kept.address != identity.address) text << kept.address << kSeparator << kept.name << kSeparator << kept.token << '\n';
    }
    text << identity.address << kSeparator << identity.name << kSeparator << identity.token << '\n';
    const std::string bytes = text.str();
    const std::string temporary = path_ + ".new";
#ifdef _WIN32
    // The configuration folder is the player's own (%APPDATA%), which other
    // users of the machine cannot read.
    FILE* file = std::fopen(temporary.c_str(), "wb");
#else
    // Made for its owner alone, before a byte of it is written.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor >= 0) ::fchmod(descriptor, 0600);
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
    std::remove(path_.c_str());
#endif
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
        problem = path_ + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
