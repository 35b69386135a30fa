// A cache of GL textures by file name: the first request decodes and uploads
// the file, later ones get the same texture until Clear. The cache owns its
// textures and deletes them all at once. Needs a current GL context for
// Get, Load, Clear and destruction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/message_box.h"
#include "base/game_services.h"

struct TTextureEntry {
    uint32_t hash = 0;     // NameHash of the name
    uint32_t texture = 0;  // the GL texture made for the file
    std::string name;      // exactly as requested
};

class TTextureManager final : public ITextureCache {
public:
    // `messageBox` shows "Texture not found!" (not owned; must outlive the manager).
    explicit TTextureManager(IMessageBox& messageBox);
    ~TTextureManager() override;
    TTextureManager(const TTextureManager&) = delete;
    TTextureManager& operator=(const TTextureManager&) = delete;

    // The upload settings: see TTextureLoader. Entries already cached stay.
    void Init(uint8_t compressionFlags, bool autoMipmap, uint32_t maxSize);

    // The cached texture for `name`, or a new upload. On failure the player is
    // told ("Texture not found!"), `texture` is left alone and nothing is
    // cached, so the next request tries the file again.
    bool Get(const std::string& name, TTextureHandle& texture) override;
    // Cache lookup only: the hash is compared first, then the whole name
    // byte for byte.
    bool Find(const std::string& name, TTextureHandle& texture) const;
    // Uploads and appends without looking in the cache first.
    bool Load(const std::string& name, TTextureHandle& texture);
    // Deletes every cached texture; the settings stay.
    void Clear() override;

    const std::vector<TTextureEntry>& Entries() const { return entries_; }
    uint8_t CompressionFlags() const { return compressionFlags_; }
    bool AutoMipmap() const { return autoMipmap_; }
    uint32_t MaxSize() const { return maxSize_; }

private:
    IMessageBox& messageBox_;
    uint8_t compressionFlags_ = 0;
    bool autoMipmap_ = false;
    uint32_t maxSize_ = 256;
    std::vector<TTextureEntry> entries_;
};
