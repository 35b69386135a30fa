/*
 * Remembers by record file name which pair of digests was last proved, and answers whether a file
 * and its level still match it. The map is read on the first call of Proved or Remember, and both
 * hold mutex_ throughout, file access included.
 */
#include "records/proof_cache.h"

#include <filesystem>
#include <system_error>

#include "shell/atomic_file.h"
#include "shell/paths.h"
#include "shell/profile_file.h"

namespace {
constexpr const char* kSection = "Proved";
}  // namespace

std::string TProofCache::Key(const TSha256Digest& record, const TSha256Digest& level) {
    return TSha256::Hex(record) + ":" + TSha256::Hex(level);
}

void TProofCache::LoadOnce() {
    if (loaded_) return;
    // Set before the read, so a file that cannot be read is tried once and leaves the map empty.
    loaded_ = true;
    TProfileDocument document;
    if (!document.Load(JoinPath(folder_, kFileName))) return;
    for (auto& [name, digests] : document.Pairs(kSection)) proved_[name] = std::move(digests);
}

bool TProofCache::Proved(const std::string& name, const TSha256Digest& record, const TSha256Digest& level) {
    const std::lock_guard<std::mutex> lock(mutex_);
    LoadOnce();
    const auto found = proved_.find(name);
    return found != proved_.end() && found->second == Key(record, level);
}

void TProofCache::Remember(const std::string& name, const TSha256Digest& record, const TSha256Digest& level) {
    const std::lock_guard<std::mutex> lock(mutex_);
    LoadOnce();
    // A name that could not be read back as a key is not kept.
    if (name.empty() || name.find_first_of("=[];\r\n") != std::string::npos) return;
    std::string& kept = proved_[name];
    const std::string key = Key(record, level);
    // A new name starts with an empty string, which no key equals, so it is written. An unchanged
    // pair costs no write.
    if (kept == key) return;
    kept = key;
    std::string text = "; The records proved before: each record file's SHA-256 and its level file's.\r\n";
    text += "[" + std::string(kSection) + "]\r\n";
    for (const auto& [file, digests] : proved_) text += file + "=" + digests + "\r\n";
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    WriteFileAtomically(JoinPath(folder_, kFileName), text);  // without it, records are proved again: no harm
}
