// The board's read-only web pages: an index of the levels and a page per
// level with its best runs. Plain HTML with a little inline style, readable
// on a phone and without any script; every text from a store or a file is
// escaped, so a name with markup shows as the text it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_store.h"

struct TBoardPageLevel {
    std::string name;
    std::string sha256;
    int64_t runs = 0;     // from any of its starts
    int32_t start = -1;  // the start the level page lists (START<n>; -1: its own)
    std::vector<int32_t> otherStarts{};  // the level's other starts with runs listed
};

std::string BoardIndexPage(const std::vector<TBoardPageLevel>& levels);
std::string BoardLevelPage(const TBoardPageLevel& level, const std::vector<TBoardRun>& runs);
std::string BoardMissingPage(std::string_view why);

// `text` with &, <, >, " and ' written as entities.
std::string HtmlEscaped(std::string_view text);
