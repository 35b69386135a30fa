// A recorded attempt at a level: where it started, every operation it was
// made of, what it claims to have reached and a fingerprint of the level
// file it was played on. The format is described in RECORDS.md; a file is
// read whole and checked before anything in it is used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/sha256.h"
#include "sim/attempt_state.h"
#include "sim/play_recorder.h"

struct TReplay {
    static constexpr char kMagic[9] = "VANTORUN";
    // Format 2 leaves out what format 1 stored and nothing read (the view's
    // rotation, the interpolation factors, key events beyond the count);
    // format 1 files are still read.
    static constexpr uint32_t kVersion = 2;
    // magic, version, body size, body digest
    static constexpr size_t kHeaderSize = 8 + 4 + 8 + 32;

    TSha256Digest levelDigest{};
    TAttemptState start;
    // What the run reached: the replay proves it by playing the operations.
    TRunResult result;
    // The operations (replay/replay_ops.h) and how many there are.
    std::string ops;
    uint64_t opCount = 0;
};

std::string EncodeReplay(const TReplay& replay);
// A whole file around `body`: the header with this version and the body's checksum.
std::string SealReplayBody(std::string_view body);
// False when `bytes` is not a whole, undamaged replay this version can play;
// `problem` then ends a sentence such as "The replay cannot be used: ...".
bool DecodeReplay(std::string_view bytes, TReplay& replay, std::string& problem);

bool ReadReplayFile(const std::string& path, TReplay& replay, std::string& problem);
// Saved atomically (shell/atomic_file.h).
bool WriteReplayFile(const std::string& path, const TReplay& replay, std::string& problem);
// The same for bytes EncodeReplay made.
bool WriteReplayBytes(const std::string& path, std::string_view bytes, std::string& problem);

// The fingerprint of a level file as a replay keeps it; false with the
// reason when the file cannot be read.
bool LevelFileDigest(const std::string& path, TSha256Digest& digest, std::string& problem);
