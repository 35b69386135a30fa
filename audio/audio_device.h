// The audio output the sound player drives: music streams, samples loaded
// whole for effects, and the channels their playbacks run on. The platform
// layer implements it; the player's logic never sees the library beneath.
#pragma once

#include <cstdint>
#include <string>

// Names a stream, a sample or a channel. 0 never names anything: creation
// calls return 0 on failure, and every call given 0 or a handle that is no
// longer valid (freed, stopped, replaced) does nothing and fails.
using TAudioHandle = uint32_t;

struct TSampleOptions {
    int maxPlaybacks = 1;                // simultaneous playbacks of the sample
    bool loop = false;                   // every playback repeats until stopped
    bool replaceLongestPlaying = false;  // when maxPlaybacks are running, a new playback
                                         // replaces the one that has played longest;
                                         // otherwise it is refused
};

// Volumes are 0 (silent) to 100 (full); values outside are clamped.
class IAudioDevice {
public:
    // The position and length of a stream that does not exist. Equal on
    // purpose: a caller comparing them sees "played to the end".
    static constexpr uint64_t kNoPosition = ~uint64_t{0};

    virtual ~IAudioDevice() = default;

    // Opens the output at 44100 Hz. False when no output can be opened; the
    // device then refuses every other call.
    virtual bool Open() = 0;
    // Stops and frees every stream and sample still loaded and closes the
    // output.
    virtual void Close() = 0;

    // Music: a file decoded while it plays, never loaded whole. One stream
    // plays at a time; playing another stops the first.
    virtual TAudioHandle CreateStream(const std::string& path) = 0;
    virtual bool PlayStream(TAudioHandle stream) = 0;
    virtual bool SetStreamVolume(TAudioHandle stream, int volume) = 0;
    virtual void StopStream(TAudioHandle stream) = 0;
    virtual void FreeStream(TAudioHandle stream) = 0;
    // Bytes of output played so far and in all. Once the stream has played to
    // its end the position equals the length; before, it stays below it.
    virtual uint64_t StreamPosition(TAudioHandle stream) = 0;
    virtual uint64_t StreamLength(TAudioHandle stream) = 0;

    // Effects: a file decoded whole when it is loaded.
    virtual TAudioHandle LoadSample(const std::string& path, const TSampleOptions& options) = 0;
    // Starts one playback from the beginning at the centre; returns its
    // channel, or 0 when it could not start.
    virtual TAudioHandle PlaySample(TAudioHandle sample, int volume) = 0;
    // Stops every playback of the sample; it stays loaded.
    virtual void StopSample(TAudioHandle sample) = 0;
    virtual void FreeSample(TAudioHandle sample) = 0;

    virtual bool SetChannelVolume(TAudioHandle channel, int volume) = 0;
    virtual void StopChannel(TAudioHandle channel) = 0;
};

// No output at all: opens, then refuses every load. The player falls back to
// it when the real output cannot be opened and after it has been shut down.
class TSilentAudioDevice final : public IAudioDevice {
public:
    bool Open() override { return true; }
    void Close() override {}

    TAudioHandle CreateStream(const std::string&) override { return 0; }
    bool PlayStream(TAudioHandle) override { return false; }
    bool SetStreamVolume(TAudioHandle, int) override { return false; }
    void StopStream(TAudioHandle) override {}
    void FreeStream(TAudioHandle) override {}
    uint64_t StreamPosition(TAudioHandle) override { return kNoPosition; }
    uint64_t StreamLength(TAudioHandle) override { return kNoPosition; }

    TAudioHandle LoadSample(const std::string&, const TSampleOptions&) override { return 0; }
    TAudioHandle PlaySample(TAudioHandle, int) override { return 0; }
    void StopSample(TAudioHandle) override {}
    void FreeSample(TAudioHandle) override {}

    bool SetChannelVolume(TAudioHandle, int) override { return false; }
    void StopChannel(TAudioHandle) override {}
};
