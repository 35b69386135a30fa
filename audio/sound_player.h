// What the game world asks of the sound player: effects, the looping sounds
// of a level's sound zones, and the music keys. `TSound` plays them; the
// recording player below lets the world run headless and shows what it asked.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/marker_targets.h"

// Numbers of the global effects, by position in the effects list.
namespace effect_number {
constexpr int32_t kCollision = 0;
constexpr int32_t kRelease = 1;
constexpr int32_t kAttach = 2;
constexpr int32_t kShot = 3;
// Played only with [Video] feedback on.
constexpr int32_t kDeath = 4;
constexpr int32_t kFinish = 5;
}  // namespace effect_number

// The level build hands its zone-sound requests straight to the player.
class ISoundPlayer : public IZoneSoundTarget {
public:
    // The slot a level build passes when the zone sound is already loaded.
    static constexpr int32_t kNoSlot = -1;

    virtual ~ISoundPlayer() = default;

    // One playback of a global effect; unknown numbers are ignored.
    virtual void PlayEffect(int32_t number) = 0;

    // AddZoneSound (from IZoneSoundTarget) loads entry `number` of the
    // zone-sound list as the next slot, in the order the level build hands
    // slots out; nothing for kNoSlot.

    // `percent` scales the effect volume. Unknown slots are ignored.
    virtual void PlayZoneSound(int32_t slot, int32_t percent) = 0;
    virtual void SetZoneSoundVolume(int32_t slot, int32_t percent) = 0;
    virtual void StopZoneSound(int32_t slot) = 0;
    // Level restart: silence every zone sound, keep them loaded.
    virtual void StopZoneSounds() = 0;
    // Level unload or change: stop and free them all; slots start again at 0.
    virtual void FreeZoneSounds() = 0;

    virtual void PlayTrack(int32_t index) = 0;
    virtual void NextTrack() = 0;
    virtual void PreviousTrack() = 0;
    virtual void StopMusic() = 0;
};

// Records every request as text, e.g. "PlayZoneSound 2 49".
class TRecordingSoundPlayer final : public ISoundPlayer {
public:
    void PlayEffect(int32_t number) override { Record("PlayEffect", {number}); }
    void AddZoneSound(int32_t slot, int32_t number) override { Record("AddZoneSound", {slot, number}); }
    void PlayZoneSound(int32_t slot, int32_t percent) override { Record("PlayZoneSound", {slot, percent}); }
    void SetZoneSoundVolume(int32_t slot, int32_t percent) override {
        Record("SetZoneSoundVolume", {slot, percent});
    }
    void StopZoneSound(int32_t slot) override { Record("StopZoneSound", {slot}); }
    void StopZoneSounds() override { Record("StopZoneSounds", {}); }
    void FreeZoneSounds() override { Record("FreeZoneSounds", {}); }
    void PlayTrack(int32_t index) override { Record("PlayTrack", {index}); }
    void NextTrack() override { Record("NextTrack", {}); }
    void PreviousTrack() override { Record("PreviousTrack", {}); }
    void StopMusic() override { Record("StopMusic", {}); }

    std::vector<std::string> calls;

private:
    void Record(const char* name, std::initializer_list<int32_t> arguments) {
        std::string call = name;
        for (int32_t argument : arguments) call += " " + std::to_string(argument);
        calls.push_back(std::move(call));
    }
};
