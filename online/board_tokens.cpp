/*
 * Keeps one identity per board address in a tab file that is read anew at each call, so nothing is
 * cached; a line holds address, name and token, in that order.
 */
#include "online/board_tokens.h"

#include <utility>

#include "online/tab_file.h"

TBoardTokens::TBoardTokens(std::string path) : path_(std::move(path)) {}

std::vector<TBoardIdentity> TBoardTokens::Read() const {
    std::vector<TBoardIdentity> identities;
    for (const TTabLine& line : ReadTabFile(path_, 3)) identities.push_back({line[0], line[1], line[2]});
    return identities;
}

std::optional<TBoardIdentity> TBoardTokens::For(const std::string& address) const {
    for (const TBoardIdentity& identity : Read()) {
        if (identity.address == address) return identity;
    }
    return std::nullopt;
}

bool TBoardTokens::Keep(const TBoardIdentity& identity, std::string& problem) const {
    std::vector<TTabLine> lines;
    for (const TBoardIdentity& kept : Read()) {
        // The address's old line is left out and its new one goes last, so For finds the latest
        // token.
        if (kept.address != identity.address) lines.push_back({kept.address, kept.name, kept.token});
    }
    lines.push_back({identity.address, identity.name, identity.token});
    return WriteTabFile(path_, lines, true, problem);
}
