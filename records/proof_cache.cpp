#include "records/proof_cache.h"

#include <filesystem>
#include <system_error>

#include "shell/atomic_file.h"
#include "shell/input_file.h"
#include "shell/paths.h"

namespace {
constexpr const char* kSection = "[Proved]";
}  // namespace

std::string TProofCache::Key(const TSha256Digest& record, const TSha256Digest& level) {
    return TSha256::Hex(record) + ":" + TSha256::Hex(level);
}

void TProofCache::LoadOnce() {
    if (loaded_) return;
    loaded_ = true;
    std::string text;
    if (!ReadInputFile(JoinPath(folder_, kFileName), TFileKind::kSettings, text)) return;
    bool inSection = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            inSection = line == kSection;
            continue;
        }
        const size_t equals = line.find('=');
        if (inSection && equals != std::string::npos && equals > 0) proved_[line.substr(0, equals)] = line.substr(equals + 1);
    }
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
    if (kept == key) return;
    kept = key;
    std::string text = "; The records proved before: each record file's SHA-256 and its level file's.\r\n";
    text += std::string(kSection) + "\r\n";
    for (const auto& [file, digests] : proved_) text += file + "=" + digests + "\r\n";
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    WriteFileAtomically(JoinPath(folder_, kFileName), text);  // without it, records are proved again: no harm
}
