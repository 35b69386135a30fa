/*
 * Keeps the GL textures made from picture files, so that asking for a name again costs a search
 * instead of a decode. Get searches the entries and turns to Load on a miss; Load makes a loader
 * from the current settings for each upload, and Clear hands the GL names back.
 */
#include "gfx/texture_manager.h"

#include "gfx/gl_api.h"
#include "gfx/texture_loader.h"
#include "level/name_hash.h"

TTextureManager::TTextureManager(IMessageBox& messageBox) : messageBox_(messageBox) {}

TTextureManager::~TTextureManager() {
    Clear();
}

void TTextureManager::Init(uint8_t compressionFlags, bool autoMipmap, uint32_t maxSize) {
    compressionFlags_ = compressionFlags;
    autoMipmap_ = autoMipmap;
    maxSize_ = maxSize;
}

bool TTextureManager::Get(const std::string& name, TTextureHandle& texture) {
    if (!entries_.empty() && Find(name, texture)) return true;
    return Load(name, texture);
}

bool TTextureManager::Find(const std::string& name, TTextureHandle& texture) const {
    const uint32_t hash = NameHash(name);
    for (const TTextureEntry& entry : entries_) {
        if (entry.hash == hash && entry.name == name) {
            texture = entry.texture;
            return true;
        }
    }
    return false;
}

bool TTextureManager::Load(const std::string& name, TTextureHandle& texture) {
    const TTextureLoader loader(compressionFlags_, autoMipmap_, maxSize_);
    uint32_t uploaded = 0;
    std::string problem;
    if (!loader.Upload(name, uploaded, true, &problem)) {
        messageBox_.Show(name + ": " + problem, "Texture not found!", TMessageButtons::Ok, TMessageIcon::Error);
        return false;
    }
    // A name loaded twice has two entries: Find returns the older one, and Clear deletes both
    // textures.
    entries_.push_back({NameHash(name), uploaded, name});
    texture = uploaded;
    return true;
}

void TTextureManager::Clear() {
    // The entries hold the GL names to delete, so the list is emptied only afterwards.
    for (const TTextureEntry& entry : entries_) {
        const GLuint name = entry.texture;
        glDeleteTextures(1, &name);
    }
    entries_.clear();
}
