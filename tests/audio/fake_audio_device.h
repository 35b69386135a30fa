// An audio device that plays nothing and writes down every call, as
// "PlaySample 3 49". Streams end when the test says so; files load unless
// named in `missingFiles`.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/audio_device.h"

// One counter numbers streams, samples and channels alike, so a handle of one kind never equals a
// handle of another, and 0 stays free to mean failure. Calls are written down before they are
// checked, so refused calls show up in the log too. The two position queries are not logged, which
// lets a test demand an empty log while the player polls its stream.
class TFakeAudioDevice final : public IAudioDevice {
public:
    struct TStream {
        std::string path;
        uint64_t position = 0;
        // A new stream stands at 0 of 1000, so it has not ended until EndPlayingStream moves it.
        uint64_t length = 1000;
        int volume = 100;
        bool playing = false;
    };
    struct TSample {
        std::string path;
        TSampleOptions options;
    };
    struct TChannel {
        TAudioHandle sample = 0;
        int volume = 0;
    };

    bool Open() override {
        Log("Open");
        return openSucceeds;
    }
    void Close() override { Log("Close"); }

    TAudioHandle CreateStream(const std::string& path) override {
        Log("CreateStream " + path);
        // The path must match an entry of `missingFiles` exactly, separators included. A refused
        // file uses up no handle.
        if (missingFiles.count(path)) return 0;
        streams[++lastHandle] = TStream{path};
        return lastHandle;
    }
    bool PlayStream(TAudioHandle stream) override {
        Log("PlayStream " + std::to_string(stream));
        // The handle is looked up with count first, because operator[] would create a stream for
        // an unknown handle.
        if (!streams.count(stream) || !playStreamSucceeds) return false;
        streams[stream].playing = true;
        return true;
    }
    bool SetStreamVolume(TAudioHandle stream, int volume) override {
        Log("SetStreamVolume " + std::to_string(stream) + " " + std::to_string(volume));
        if (!streams.count(stream) || !setStreamVolumeSucceeds) return false;
        streams[stream].volume = volume;
        return true;
    }
    void StopStream(TAudioHandle stream) override {
        Log("StopStream " + std::to_string(stream));
        if (streams.count(stream)) streams[stream].playing = false;
    }
    void FreeStream(TAudioHandle stream) override {
        Log("FreeStream " + std::to_string(stream));
        streams.erase(stream);
    }
    uint64_t StreamPosition(TAudioHandle stream) override {
        return streams.count(stream) ? streams[stream].position : kNoPosition;
    }
    uint64_t StreamLength(TAudioHandle stream) override {
        return streams.count(stream) ? streams[stream].length : kNoPosition;
    }

    TAudioHandle LoadSample(const std::string& path, const TSampleOptions& options) override {
        Log("LoadSample " + path);
        // An empty path gives handle 0, as a missing file does.
        if (path.empty() || missingFiles.count(path)) return 0;
        samples[++lastHandle] = TSample{path, options};
        return lastHandle;
    }
    TAudioHandle PlaySample(TAudioHandle sample, int volume) override {
        Log("PlaySample " + std::to_string(sample) + " " + std::to_string(volume));
        if (!samples.count(sample)) return 0;
        channels[++lastHandle] = TChannel{sample, volume};
        return lastHandle;
    }
    // Stopping a sample is only logged; its entries in `channels` stay as they were.
    void StopSample(TAudioHandle sample) override { Log("StopSample " + std::to_string(sample)); }
    void FreeSample(TAudioHandle sample) override {
        Log("FreeSample " + std::to_string(sample));
        samples.erase(sample);
    }

    bool SetChannelVolume(TAudioHandle channel, int volume) override {
        Log("SetChannelVolume " + std::to_string(channel) + " " + std::to_string(volume));
        if (!channels.count(channel)) return false;
        channels[channel].volume = volume;
        return true;
    }
    void StopChannel(TAudioHandle channel) override { Log("StopChannel " + std::to_string(channel)); }

    // The stream that plays now, as the music player left it.
    const TStream* PlayingStream() const {
        // The map is ordered by handle, so if two streams were playing, the older one would be
        // given. The pointer holds until that stream is freed.
        for (const auto& [handle, stream] : streams) {
            if (stream.playing) return &stream;
        }
        return nullptr;
    }
    void EndPlayingStream() {
        for (auto& [handle, stream] : streams) {
            // The stream keeps its `playing` mark; only its position reaches the length, so the
            // player has to notice the end by itself.
            if (stream.playing) stream.position = stream.length;
        }
    }
    // The calls made since the last TakeCalls.
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    bool openSucceeds = true;
    bool playStreamSucceeds = true;
    bool setStreamVolumeSucceeds = true;
    std::set<std::string> missingFiles;

    std::map<TAudioHandle, TStream> streams;
    std::map<TAudioHandle, TSample> samples;
    // Channels are not removed when stopped, so a test can still read the last volume set.
    std::map<TAudioHandle, TChannel> channels;
    std::vector<std::string> calls;

private:
    void Log(std::string call) { calls.push_back(std::move(call)); }

    TAudioHandle lastHandle = 0;
};
