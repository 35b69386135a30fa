// The tokens boards have given this player, one for each board address,
// with the name each was given for, in a file only the player may read
// ("board_tokens.txt" in the configuration folder). A token is a password:
// it is never printed, logged or shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TBoardIdentity {
    std::string address;
    std::string name;
    std::string token;
};

class TBoardTokens {
public:
    explicit TBoardTokens(std::string path);

    // The identity kept for this board, if any. A file that cannot be read is as none.
    std::optional<TBoardIdentity> For(const std::string& address) const;
    // Keeps `identity`, in place of any other for its address. The file is
    // written anew and only its owner may read it (online/tab_file.h).
    // False, with why, when it cannot be.
    bool Keep(const TBoardIdentity& identity, std::string& problem) const;

    // The file's name in the configuration folder.
    static constexpr char kFileName[] = "board_tokens.txt";

private:
    std::vector<TBoardIdentity> Read() const;

    std::string path_;
};
