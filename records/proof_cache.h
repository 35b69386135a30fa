// The records proved before: for each record file, the SHA-256 of its bytes
// and of its level file when it was last proved. A record whose file and
// level are still those bytes need not be played again to be trusted, so the
// records screen opens at once however long the runs are. Kept in
// "proved.ini" in the records folder, saved atomically when it changes;
// a file that cannot be read is taken as no proof at all.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "shell/sha256.h"

class TProofCache {
public:
    static constexpr const char* kFileName = "proved.ini";

    explicit TProofCache(std::string folder) : folder_(std::move(folder)) {}

    // Whether the record file `name` (its name in the records folder) was
    // proved with these very bytes and this very level file.
    bool Proved(const std::string& name, const TSha256Digest& record, const TSha256Digest& level);
    // The record file `name` has just been proved with these bytes and this
    // level file. Safe to call from any thread.
    void Remember(const std::string& name, const TSha256Digest& record, const TSha256Digest& level);

private:
    void LoadOnce();
    static std::string Key(const TSha256Digest& record, const TSha256Digest& level);

    std::string folder_;
    std::mutex mutex_;
    bool loaded_ = false;
    std::map<std::string, std::string> proved_;
};
