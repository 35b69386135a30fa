// The level the replay fuzzer's seeds are recorded on and its inputs are
// played on: a ceiling to hook and an end zone under the start. Seeds and
// fuzzer write it with the same code, so the recorded level fingerprint
// matches and mutated replays get past the level check into the playing.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/test_levels.h"

// Writes "Levels/L0.DME" and "Levels/levels.m3u" into `dir`; false with the
// reason in `problem`.
inline bool WriteReplayFuzzLevel(const TTempDir& dir, std::string& problem) {
    test_levels::TLevelSpec level;
    level.starts = {{"VANTO", {0, 0}}};
    level.lines = {{"ceiling", {{-400, 150}, {400, 150}}}, {"DEATHWALL", {{300, -300}, {300, 150}}}};
    level.endBoxes = {{"END", {{-500, -400}, {500, -300}}}};
    return test_levels::WriteLevels(dir, {level}, problem);
}
