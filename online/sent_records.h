// Which records have been sent to which board, and the rank the board gave
// each ("board_sent.txt" beside the records): a record is known by its
// file's name and the SHA-256 of its bytes, so a better record kept since is
// not sent yet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TSentRecords {
public:
    explicit TSentRecords(std::string path);

    // The rank the board gave these bytes of the record, if they were sent and accepted.
    std::optional<int64_t> RankOf(const std::string& board, const std::string& recordName, const std::string& digest) const;
    // Keeps that they were (in place of what was kept of an earlier record of the same file).
    bool Mark(const std::string& board, const std::string& recordName, const std::string& digest, int64_t rank,
              std::string& problem) const;

    static constexpr char kFileName[] = "board_sent.txt";

private:
    std::string path_;
};
