/*
 * Keeps one line of board, record name, digest and rank for each record sent; both methods read
 * the file afresh, so nothing is held in memory between calls.
 */
#include "online/sent_records.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "online/tab_file.h"

TSentRecords::TSentRecords(std::string path) : path_(std::move(path)) {}

std::optional<int64_t> TSentRecords::RankOf(const std::string& board, const std::string& recordName,
                                            const std::string& digest) const {
    for (const TTabLine& line : ReadTabFile(path_, 4)) {
        if (line[0] == board && line[1] == recordName && line[2] == digest) {
            const int64_t rank = std::strtoll(line[3].c_str(), nullptr, 10);
            // strtoll gives 0 for text that is no number, so such a line counts as not sent.
            if (rank > 0) return rank;
        }
    }
    return std::nullopt;
}

bool TSentRecords::Mark(const std::string& board, const std::string& recordName, const std::string& digest,
                        int64_t rank, std::string& problem) const {
    std::vector<TTabLine> lines;
    for (TTabLine& line : ReadTabFile(path_, 4)) {
        // The digest is left out of this test: a line for older bytes of the same record goes too.
        if (line[0] != board || line[1] != recordName) lines.push_back(std::move(line));
    }
    lines.push_back({board, recordName, digest, std::to_string(rank)});
    return WriteTabFile(path_, lines, false, problem);
}
