// A submitted run as the board judges it: the file's bytes are read with the
// game's own reader, its level must be one the board serves, and it is
// played again on the board's copy of that level under the game's rules.
// Only a proof counts: the time and the collisions the board keeps are the
// proof's, never what the file claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/served_levels.h"
#include "replay/play_rules.h"
#include "replay/replay_file.h"

struct TSubmissionLimits {
    // A replay is small: about 12 bytes a frame, so 1 MiB holds well over an
    // hour of play at 60 frames a second.
    size_t maxBytes = 1u << 20;
    // The longest run a board plays again: an hour of ticks. A replay's
    // recorded operations bound how long it can play; this bounds it before
    // any of them is played.
    uint64_t maxOps = 64ull * 3600;
};

struct TSubmissionVerdict {
    bool accepted = false;
    // Why not, a sentence a player can read; empty when accepted.
    std::string refusal;
    // Refused before it was read: more bytes than a replay may hold.
    bool tooLarge = false;
    const TServedLevel* level = nullptr;
    // The proved run.
    int64_t runTicks = 0;
    int32_t collisions = 0;
    int32_t startId = -1;
    TReplay replay;
};

TSubmissionVerdict JudgeSubmission(std::string_view bytes, const TServedLevels& levels, const TPlayRules& rules,
                                   const TSubmissionLimits& limits = {});
