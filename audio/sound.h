// The game's audio service: the music playlist played track after track,
// the global effects, and the looping sounds of the current level's sound
// zones. It owns the audio device it is given and drives it from the main
// thread; the device mixes on its own.
//
// The main loop's part: Init, LoadEffects(kEffectsListPath) and
// LoadMusicList(kMusicListPath) at start-up; UpdateMusic once per pass while
// MusicStopped() is false; Shutdown before the window closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_device.h"
#include "audio/playlist.h"
#include "audio/sound_player.h"
#include "shell/settings.h"

// The lists the game loads, relative to the current directory.
inline constexpr char kEffectsListPath[] = "Sounds/effects.m3u";
inline constexpr char kMusicListPath[] = "Music/playlist.m3u";
// The zone sounds live in a directory of their own.
inline constexpr char kZoneSoundListPath[] = "effects/effects.m3u";

struct TZoneSound {
    TAudioHandle sample = 0;   // 0 when loading failed
    TAudioHandle channel = 0;  // the latest playback; 0 before the first
};

class TSound final : public ISoundPlayer {
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kFail = static_cast<int32_t>(0x80004005);

    // Simultaneous playbacks per sample, so rapid repeats cannot pile up: a
    // burst of collisions cuts its oldest effect short.
    static constexpr int kEffectPlaybacks = 3;
    static constexpr int kZoneSoundPlaybacks = 30;

    TSound() = default;
    TSound(const TSound&) = delete;
    TSound& operator=(const TSound&) = delete;

    // Reads the "Sound" settings, then opens `device`. kFail when it cannot be
    // opened: the game then runs silent. Call once.
    int32_t Init(std::unique_ptr<IAudioDevice> device, const std::string& settingsPath);

    // Appends the playlist's tracks. kFail when the file cannot be opened or
    // lacks the "#EXTM3U" header.
    int32_t LoadMusicList(const std::string& path);
    // Loads one effect per path line, information lines skipped; a line whose
    // file does not load (a blank line too) keeps its number, silent. kFail
    // when the file cannot be opened or lacks the header.
    int32_t LoadEffects(const std::string& path);

    // Opens and starts track `index`. On failure `current` and the stopped
    // state stay as they were. Does nothing with music switched off.
    void PlayTrack(int32_t index) override;
    // Move `current` one place, wrapping; they play it only while the music
    // is not stopped.
    void NextTrack() override;
    void PreviousTrack() override;
    void StopMusic() override;
    // Once per main-loop pass while the music is not stopped: when the track
    // has ended, or none is open (so the first call starts track 0, and a
    // file that cannot be played is skipped on the next pass), moves on.
    void UpdateMusic();
    // Stops and frees every sound and closes the device; later calls are
    // silent. Returns kOk. The device object lives until the player does.
    int32_t Shutdown();

    void PlayEffect(int32_t number) override;
    void AddZoneSound(int32_t slot, int32_t number) override;
    void PlayZoneSound(int32_t slot, int32_t percent) override;
    void SetZoneSoundVolume(int32_t slot, int32_t percent) override;
    void StopZoneSound(int32_t slot) override;
    void StopZoneSounds() override;
    void FreeZoneSounds() override;

    // The volume of a zone sound at `percent` of the effect volume, truncated
    // as the game has always done it (100 and 50 give 49).
    static int32_t ZoneSoundVolume(int32_t effectVolume, int32_t percent);

    const TSoundSettings& Settings() const { return settings_; }
    const std::vector<TPlaylistEntry>& Tracks() const { return tracks_; }
    // -1 until a track has been chosen.
    int32_t CurrentTrack() const { return current_; }
    bool MusicStopped() const { return stopped_; }
    TAudioHandle Stream() const { return stream_; }
    const std::vector<TAudioHandle>& Effects() const { return effects_; }
    const std::vector<TZoneSound>& ZoneSounds() const { return zoneSounds_; }

private:
    // The device while it is open; the silent one before, after and instead.
    IAudioDevice& Device() { return deviceOpen_ ? *device_ : silent_; }
    bool IsZoneSlot(int32_t slot) const;
    void FreeStream();

    // "random" is read into the settings but the order stays the list order.
    TSoundSettings settings_;
    std::unique_ptr<IAudioDevice> device_;
    bool deviceOpen_ = false;
    TSilentAudioDevice silent_;

    std::vector<TPlaylistEntry> tracks_;
    TAudioHandle stream_ = 0;
    int32_t current_ = -1;
    bool stopped_ = false;

    std::vector<TAudioHandle> effects_;
    std::vector<TZoneSound> zoneSounds_;
};
