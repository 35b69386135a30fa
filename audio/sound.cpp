#include "audio/sound.h"

#include <algorithm>

#include "shell/paths.h"

int32_t TSound::Init(std::unique_ptr<IAudioDevice> device, const std::string& settingsPath) {
    settings_ = ReadSoundSettings(settingsPath);
    device_ = std::move(device);
    deviceOpen_ = device_ && device_->Open();
    return deviceOpen_ ? kOk : kFail;
}

int32_t TSound::LoadMusicList(const std::string& path) {
    TPlaylist list;
    if (!list.Read(path)) return kFail;
    tracks_.insert(tracks_.end(), list.entries.begin(), list.entries.end());
    return kOk;
}

int32_t TSound::LoadEffects(const std::string& path) {
    TSampleOptions options;
    options.maxPlaybacks = kEffectPlaybacks;
    options.replaceLongestPlaying = true;
    const bool read = ReadM3uLines(path, [&](std::string_view line) {
        if (IsM3uInfoLine(line)) return;
        effects_.push_back(Device().LoadSample(ToNativePath(line), options));
    });
    return read ? kOk : kFail;
}

void TSound::FreeStream() {
    // The handle is kept: once freed it reads as "played to the end", which
    // is what moves a stopped or failed track on.
    Device().StopStream(stream_);
    Device().FreeStream(stream_);
}

void TSound::PlayTrack(int32_t index) {
    if (tracks_.empty() || !settings_.music) return;
    if (index < 0 || static_cast<size_t>(index) >= tracks_.size()) return;
    FreeStream();
    stream_ = Device().CreateStream(ToNativePath(tracks_[static_cast<size_t>(index)].path));
    if (stream_ == 0) return;
    // Volume first, so the track never starts at another level. A stream
    // that will not play is freed, so the next pass moves on rather than
    // waiting for a track that never advances.
    if (!Device().SetStreamVolume(stream_, settings_.musicVolume) || !Device().PlayStream(stream_)) {
        FreeStream();
        return;
    }
    current_ = index;
    stopped_ = false;
}

void TSound::NextTrack() {
    if (tracks_.empty()) return;
    const int32_t last = static_cast<int32_t>(tracks_.size()) - 1;
    current_ = (current_ >= 0 && current_ < last) ? current_ + 1 : 0;
    if (!stopped_) PlayTrack(current_);
}

void TSound::PreviousTrack() {
    if (tracks_.empty()) return;
    const int32_t last = static_cast<int32_t>(tracks_.size()) - 1;
    current_ = (current_ > 0 && current_ <= last) ? current_ - 1 : last;
    if (!stopped_) PlayTrack(current_);
}

void TSound::StopMusic() {
    stopped_ = true;
    FreeStream();
}

void TSound::UpdateMusic() {
    if (!settings_.music) return;
    const uint64_t position = Device().StreamPosition(stream_);
    const uint64_t length = Device().StreamLength(stream_);
    if (position >= length) NextTrack();
}

int32_t TSound::Shutdown() {
    FreeZoneSounds();
    for (TAudioHandle effect : effects_) {
        Device().StopSample(effect);
        Device().FreeSample(effect);
    }
    effects_.clear();
    stopped_ = true;
    FreeStream();
    if (deviceOpen_) device_->Close();
    deviceOpen_ = false;
    return kOk;
}

void TSound::PlayEffect(int32_t number) {
    if (effects_.empty() || number < 0 || static_cast<size_t>(number) >= effects_.size()) return;
    if (!settings_.effects) return;
    Device().PlaySample(effects_[static_cast<size_t>(number)], settings_.effectVolume);
}

void TSound::AddZoneSound(int32_t slot, int32_t number) {
    if (slot == kNoSlot) return;
    // Read anew for every zone sound: the level build adds only a few.
    TPlaylist list;
    list.Read(kZoneSoundListPath);
    TZoneSound zoneSound;
    if (number >= 0 && static_cast<size_t>(number) < list.entries.size()) {
        TSampleOptions options;
        options.maxPlaybacks = kZoneSoundPlaybacks;
        options.loop = true;
        zoneSound.sample = Device().LoadSample(ToNativePath(list.entries[static_cast<size_t>(number)].path), options);
    }
    zoneSounds_.push_back(zoneSound);
}

int32_t TSound::ZoneSoundVolume(int32_t effectVolume, int32_t percent) {
    // The factor is the single-precision 0.01 (slightly below a hundredth)
    // carried at double precision, so whole products land just under the
    // integer and truncate one lower.
    constexpr double kHundredth = static_cast<double>(0.01f);
    const double volume = static_cast<double>(effectVolume) * kHundredth * percent;
    // Unchecked settings may hold any number; keep the conversion defined.
    return static_cast<int32_t>(std::clamp(volume, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

bool TSound::IsZoneSlot(int32_t slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < zoneSounds_.size();
}

void TSound::PlayZoneSound(int32_t slot, int32_t percent) {
    if (!IsZoneSlot(slot) || !settings_.effects) return;
    TZoneSound& zoneSound = zoneSounds_[static_cast<size_t>(slot)];
    zoneSound.channel = Device().PlaySample(zoneSound.sample, ZoneSoundVolume(settings_.effectVolume, percent));
}

void TSound::SetZoneSoundVolume(int32_t slot, int32_t percent) {
    if (!IsZoneSlot(slot) || !settings_.effects) return;
    const TZoneSound& zoneSound = zoneSounds_[static_cast<size_t>(slot)];
    Device().SetChannelVolume(zoneSound.channel, ZoneSoundVolume(settings_.effectVolume, percent));
}

void TSound::StopZoneSound(int32_t slot) {
    // Stop requests pass even with effects switched off.
    if (!IsZoneSlot(slot)) return;
    const TZoneSound& zoneSound = zoneSounds_[static_cast<size_t>(slot)];
    Device().StopChannel(zoneSound.channel);
    Device().StopSample(zoneSound.sample);
}

void TSound::StopZoneSounds() {
    for (const TZoneSound& zoneSound : zoneSounds_) Device().StopSample(zoneSound.sample);
}

void TSound::FreeZoneSounds() {
    for (const TZoneSound& zoneSound : zoneSounds_) {
        Device().StopSample(zoneSound.sample);
        Device().StopChannel(zoneSound.channel);
        Device().FreeSample(zoneSound.sample);
    }
    zoneSounds_.clear();
}
