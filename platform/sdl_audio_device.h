// The audio device on SDL2_mixer: music streams on the mixer's music
// channel, samples as chunks on its mixing channels. SDL_mixer is
// process-wide, so only one of these may be open at a time; every call comes
// from the main thread while the mixer runs on SDL's audio thread.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/audio_device.h"

class TSdlAudioDevice final : public IAudioDevice {
public:
    // Mixing channels opened with the device; more are added when every one
    // is busy, up to kMaxMixChannels.
    static constexpr int kInitialMixChannels = 64;
    static constexpr int kMaxMixChannels = 512;

    TSdlAudioDevice() = default;
    ~TSdlAudioDevice() override;
    TSdlAudioDevice(const TSdlAudioDevice&) = delete;
    TSdlAudioDevice& operator=(const TSdlAudioDevice&) = delete;

    bool Open() override;
    void Close() override;

    TAudioHandle CreateStream(const std::string& path) override;
    bool PlayStream(TAudioHandle stream) override;
    bool SetStreamVolume(TAudioHandle stream, int volume) override;
    void StopStream(TAudioHandle stream) override;
    void FreeStream(TAudioHandle stream) override;
    uint64_t StreamPosition(TAudioHandle stream) override;
    uint64_t StreamLength(TAudioHandle stream) override;

    TAudioHandle LoadSample(const std::string& path, const TSampleOptions& options) override;
    TAudioHandle PlaySample(TAudioHandle sample, int volume) override;
    void StopSample(TAudioHandle sample) override;
    void FreeSample(TAudioHandle sample) override;

    bool SetChannelVolume(TAudioHandle channel, int volume) override;
    void StopChannel(TAudioHandle channel) override;

private:
    struct TMusicDeleter {
        void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
    };
    struct TChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };

    enum class TStreamState { Created, Playing, Stopped, Ended };
    struct TStream {
        // The file, which the decoder reads while it plays; it stays in place
        // when the stream record moves.
        std::unique_ptr<std::string> bytes;
        std::unique_ptr<Mix_Music, TMusicDeleter> music;
        uint64_t length = 0;
        uint64_t stoppedAt = 0;
        int volume = 100;
        TStreamState state = TStreamState::Created;
    };
    struct TSample {
        std::unique_ptr<Mix_Chunk, TChunkDeleter> chunk;
        TSampleOptions options;
    };
    // One playback of a sample on a mixing channel.
    struct TPlayback {
        TAudioHandle sample = 0;
        int mixChannel = -1;
        uint64_t startOrder = 0;
    };

    TAudioHandle NewHandle();
    TStream* FindStream(TAudioHandle stream);
    TSample* FindSample(TAudioHandle sample);
    // The playback when it is still running on its mixing channel, else null.
    const TPlayback* FindRunningPlayback(TAudioHandle channel) const;
    std::vector<TAudioHandle> RunningPlaybacksOf(TAudioHandle sample) const;
    int FindIdleMixChannel();
    void NoteEndOfStream(TStream& stream) const;
    uint64_t PlayedBytes(const TStream& stream) const;
    uint64_t SecondsToBytes(double seconds) const;

    bool open_ = false;
    uint64_t bytesPerSecond_ = 0;
    TAudioHandle lastHandle_ = 0;
    uint64_t playbacksStarted_ = 0;
    TAudioHandle playingStream_ = 0;

    std::unordered_map<TAudioHandle, TStream> streams_;
    std::unordered_map<TAudioHandle, TSample> samples_;
    std::unordered_map<TAudioHandle, TPlayback> playbacks_;
    // By mixing channel: the playback started on it last (0 for none). A
    // playback is running while it owns its channel and the channel plays.
    std::vector<TAudioHandle> mixChannelPlayback_;
};
