/*
 * Plays music on the mixer's one music channel and sound effects on a pool of mixing channels, and
 * gives callers number handles for streams, samples and single playbacks. No callback reports that
 * a sound has ended: the methods ask the mixer when they are called and bring their records up to
 * date then. CreateStream and LoadSample give 0 until Open has succeeded, and Close drops every
 * record, so handles from before it find nothing. Lengths and positions are counted in bytes of
 * the opened output format.
 */
#include "platform/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "shell/input_file.h"

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// About 23 ms per mix at 44100 Hz: short enough for effects to feel direct.
constexpr int kMixFrames = 1024;
// The length reported for music whose decoder cannot tell it; the position
// stays below it until the track has ended.
constexpr uint64_t kUnknownLength = IAudioDevice::kNoPosition - 1;

// Turns a percentage into the mixer's scale, which ends at MIX_MAX_VOLUME (128). Adding 50 rounds
// to the nearest step: 50 gives 6450 / 100 = 64, and 1 gives 178 / 100 = 1, so the quietest
// setting is not silent. Values outside 0 to 100 are clamped first.
int MixVolume(int volume) {
    volume = std::clamp(volume, 0, 100);
    return (volume * MIX_MAX_VOLUME + 50) / 100;
}

}  // namespace

// The records' deleters call the mixer, so they have to run while it is open; Close sees to that
// before the members are destroyed.
TSdlAudioDevice::~TSdlAudioDevice() { Close(); }

// A second call while open changes nothing. When the device cannot be opened, the earlier steps
// are undone in reverse order, so Open can be tried again.
bool TSdlAudioDevice::Open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Loads the decoders now rather than at the first track; a missing one
    // only means that format will not load.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kMixFrames) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Taken from what the mixer really opened, which may differ from what was asked for. With
    // 44100 Hz, 2 channels and 16 bits this is 44100 * 2 * 2 = 176400 bytes a second.
    bytesPerSecond_ = static_cast<uint64_t>(frequency) * static_cast<uint64_t>(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
    mixChannelPlayback_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialMixChannels)), 0);
    open_ = true;
    return true;
}

void TSdlAudioDevice::Close() {
    // A failed Open has already released its own steps, so releasing them here too would unbalance
    // SDL's count of subsystem users.
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    // Everything loaded goes before the mixer closes.
    streams_.clear();
    samples_.clear();
    playbacks_.clear();
    mixChannelPlayback_.clear();
    playingStream_ = 0;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

// Streams, samples and playbacks share one number range, so a handle of one kind is never found
// among the others. 0 is skipped when the counter wraps, because it stands for failure and for an
// unowned mixing channel.
TAudioHandle TSdlAudioDevice::NewHandle() {
    // Handles are not reused soon, so a stale one stays invalid.
    do {
        ++lastHandle_;
    } while (lastHandle_ == 0 || streams_.count(lastHandle_) || samples_.count(lastHandle_) ||
             playbacks_.count(lastHandle_));
    return lastHandle_;
}

TSdlAudioDevice::TStream* TSdlAudioDevice::FindStream(TAudioHandle stream) {
    const auto found = streams_.find(stream);
    return found == streams_.end() ? nullptr : &found->second;
}

TSdlAudioDevice::TSample* TSdlAudioDevice::FindSample(TAudioHandle sample) {
    const auto found = samples_.find(sample);
    return found == samples_.end() ? nullptr : &found->second;
}

uint64_t TSdlAudioDevice::SecondsToBytes(double seconds) const {
    // Written as a negation so that NaN gives 0 as well as negative values, such as the -1 the
    // mixer returns for a position it cannot tell. At 176400 bytes a second, 2.5 seconds become
    // 441000.
    if (!(seconds > 0.0)) return 0;
    return static_cast<uint64_t>(seconds * static_cast<double>(bytesPerSecond_));
}

// ---- music streams ----

TAudioHandle TSdlAudioDevice::CreateStream(const std::string& path) {
    if (!open_) return 0;
    // Read through the game's own opener: a FIFO or a device named in the
    // music list must not hold the decoder for ever.
    TStream stream;
    // The decoder reads this memory in place, so it must live as long as the music. TStream
    // declares it before the music, which means it is destroyed after it.
    stream.bytes = std::make_unique<std::string>();
    std::string problem;
    if (!ReadInputFile(path, TFileKind::kMusic, *stream.bytes, &problem)) {
        std::fprintf(stderr, "vanto: the music track \"%s\" is not played: %s\n", path.c_str(), problem.c_str());
        return 0;
    }
    SDL_RWops* source = SDL_RWFromConstMem(stream.bytes->data(), static_cast<int>(stream.bytes->size()));
    // The 1 makes the mixer close the source, also when loading fails. An empty file yields no
    // source and ends as a failed load.
    std::unique_ptr<Mix_Music, TMusicDeleter> music(source ? Mix_LoadMUS_RW(source, 1) : nullptr);
    if (!music) return 0;
    const double duration = Mix_MusicDuration(music.get());
    stream.length = duration >= 0.0 ? SecondsToBytes(duration) : kUnknownLength;
    stream.music = std::move(music);
    const TAudioHandle handle = NewHandle();
    streams_.emplace(handle, std::move(stream));
    return handle;
}

// Starts the track from its beginning and plays it once. The stream that had the music channel
// keeps its record, with its position frozen for StreamPosition.
bool TSdlAudioDevice::PlayStream(TAudioHandle handle) {
    TStream* stream = FindStream(handle);
    if (stream == nullptr) return false;
    // The mixer has one music channel: whatever played there is stopped.
    if (TStream* previous = FindStream(playingStream_); previous != nullptr && previous != stream) {
        // This must come before the new track starts: the mixer only says whether any music plays,
        // so afterwards a previous track that had run out would look as if it were still playing,
        // and would be marked Stopped instead of Ended.
        NoteEndOfStream(*previous);
        if (previous->state == TStreamState::Playing) {
            previous->stoppedAt = PlayedBytes(*previous);
            previous->state = TStreamState::Stopped;
        }
    }
    // The volume is the mixer's, so set it before the first mix.
    Mix_VolumeMusic(MixVolume(stream->volume));
    if (Mix_PlayMusic(stream->music.get(), 0) != 0) {
        playingStream_ = 0;
        return false;
    }
    playingStream_ = handle;
    stream->state = TStreamState::Playing;
    return true;
}

// The mixer has one music volume, so it is touched only when this stream was the last one started;
// for another stream the value waits for its next PlayStream. It is stored as given and clamped in
// MixVolume.
bool TSdlAudioDevice::SetStreamVolume(TAudioHandle handle, int volume) {
    TStream* stream = FindStream(handle);
    if (stream == nullptr) return false;
    stream->volume = volume;
    if (handle == playingStream_) Mix_VolumeMusic(MixVolume(volume));
    return true;
}

void TSdlAudioDevice::StopStream(TAudioHandle handle) {
    TStream* stream = FindStream(handle);
    if (stream == nullptr) return;
    NoteEndOfStream(*stream);
    // A track that has run out stays Ended and goes on reporting its full length; only a playing
    // one is halted. Its position is read before the halt, while the decoder still stands there.
    if (stream->state != TStreamState::Playing) return;
    stream->stoppedAt = PlayedBytes(*stream);
    stream->state = TStreamState::Stopped;
    Mix_HaltMusic();
    playingStream_ = 0;
}

void TSdlAudioDevice::FreeStream(TAudioHandle handle) {
    StopStream(handle);
    // After a track that ended by itself, playingStream_ may still hold this handle. That is
    // harmless, because FindStream then gives null.
    streams_.erase(handle);
}

// Relies on at most one stream being in the Playing state, since the mixer answers for the music
// channel and not for a particular track.
void TSdlAudioDevice::NoteEndOfStream(TStream& stream) const {
    if (stream.state == TStreamState::Playing && !Mix_PlayingMusic()) stream.state = TStreamState::Ended;
}

uint64_t TSdlAudioDevice::PlayedBytes(const TStream& stream) const {
    // Kept below the length while the track plays: only its end may reach it.
    const uint64_t limit = stream.length > 0 ? stream.length - 1 : 0;
    return std::min(SecondsToBytes(Mix_GetMusicPosition(stream.music.get())), limit);
}

// Equals StreamLength only once the track has ended, so a caller can compare the two to detect the
// end. An unknown handle gives kNoPosition, which differs even from kUnknownLength.
uint64_t TSdlAudioDevice::StreamPosition(TAudioHandle handle) {
    TStream* stream = FindStream(handle);
    if (stream == nullptr) return kNoPosition;
    NoteEndOfStream(*stream);
    switch (stream->state) {
        case TStreamState::Created: return 0;
        case TStreamState::Playing: return PlayedBytes(*stream);
        case TStreamState::Stopped: return stream->stoppedAt;
        case TStreamState::Ended: return stream->length;
    }
    return kNoPosition;
}

uint64_t TSdlAudioDevice::StreamLength(TAudioHandle handle) {
    const TStream* stream = FindStream(handle);
    return stream == nullptr ? kNoPosition : stream->length;
}

// ---- samples and their playbacks ----

TAudioHandle TSdlAudioDevice::LoadSample(const std::string& path, const TSampleOptions& options) {
    if (!open_ || path.empty()) return 0;
    std::string bytes;
    std::string problem;
    if (!ReadInputFile(path, TFileKind::kSound, bytes, &problem)) {
        std::fprintf(stderr, "vanto: the sound \"%s\" is not played: %s\n", path.c_str(), problem.c_str());
        return 0;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The chunk is decoded completely while loading, so the file's bytes may go when this function
    // returns, unlike those of a stream.
    std::unique_ptr<Mix_Chunk, TChunkDeleter> chunk(source ? Mix_LoadWAV_RW(source, 1) : nullptr);
    if (!chunk) return 0;
    TSample sample;
    sample.chunk = std::move(chunk);
    sample.options = options;
    // With a limit of 0, PlaySample would find it reached while nothing runs, and would then look
    // for the oldest playback in an empty list.
    sample.options.maxPlaybacks = std::max(1, options.maxPlaybacks);
    const TAudioHandle handle = NewHandle();
    samples_.emplace(handle, std::move(sample));
    return handle;
}

// A finished playback keeps its record until its channel is used again or its sample is freed, so
// finding the record is not enough: it must still own the channel, and the channel must be
// playing.
const TSdlAudioDevice::TPlayback* TSdlAudioDevice::FindRunningPlayback(TAudioHandle channel) const {
    const auto found = playbacks_.find(channel);
    if (found == playbacks_.end()) return nullptr;
    const TPlayback& playback = found->second;
    if (mixChannelPlayback_[static_cast<size_t>(playback.mixChannel)] != channel) return nullptr;
    if (!Mix_Playing(playback.mixChannel)) return nullptr;
    return &playback;
}

std::vector<TAudioHandle> TSdlAudioDevice::RunningPlaybacksOf(TAudioHandle sample) const {
    std::vector<TAudioHandle> running;
    for (const auto& [channel, playback] : playbacks_) {
        if (playback.sample == sample && FindRunningPlayback(channel) != nullptr) running.push_back(channel);
    }
    return running;
}

// Gives the lowest idle channel. When all are busy the pool doubles, 64, 128, 256, 512, and the
// first new channel has the old count as its index. The result is -1 when the limit is reached or
// the mixer adds none.
int TSdlAudioDevice::FindIdleMixChannel() {
    const int count = static_cast<int>(mixChannelPlayback_.size());
    for (int mixChannel = 0; mixChannel < count; ++mixChannel) {
        if (!Mix_Playing(mixChannel)) return mixChannel;
    }
    if (count >= kMaxMixChannels) return -1;
    const int grown = Mix_AllocateChannels(std::min(count * 2, kMaxMixChannels));
    if (grown <= count) return -1;
    mixChannelPlayback_.resize(static_cast<size_t>(grown), 0);
    return count;
}

// The handle returned names this one playback, for SetChannelVolume and StopChannel. It is 0 when
// the sample is unknown, its limit forbids another playback, or no channel can be had.
TAudioHandle TSdlAudioDevice::PlaySample(TAudioHandle sampleHandle, int volume) {
    TSample* sample = FindSample(sampleHandle);
    if (sample == nullptr) return 0;

    int mixChannel = -1;
    const std::vector<TAudioHandle> running = RunningPlaybacksOf(sampleHandle);
    if (static_cast<int>(running.size()) >= sample->options.maxPlaybacks) {
        if (!sample->options.replaceLongestPlaying) return 0;
        // All playbacks run at the same rate, so the earliest started has
        // played longest.
        const TAudioHandle oldest = *std::min_element(running.begin(), running.end(), [&](TAudioHandle a, TAudioHandle b) {
            return playbacks_.at(a).startOrder < playbacks_.at(b).startOrder;
        });
        mixChannel = playbacks_.at(oldest).mixChannel;
        Mix_HaltChannel(mixChannel);
    } else {
        mixChannel = FindIdleMixChannel();
        if (mixChannel < 0) return 0;
    }

    // The channel is idle, so its volume can be set before it starts.
    Mix_Volume(mixChannel, MixVolume(volume));
    if (Mix_PlayChannel(mixChannel, sample->chunk.get(), sample->options.loop ? -1 : 0) < 0) return 0;

    // Dropping the channel's former owner keeps at most one record per mixing channel, and makes
    // the old handle unknown so that it cannot reach the new sound. Erasing 0 does nothing, as no
    // playback has that handle.
    TAudioHandle& owner = mixChannelPlayback_[static_cast<size_t>(mixChannel)];
    playbacks_.erase(owner);
    owner = NewHandle();
    playbacks_[owner] = TPlayback{sampleHandle, mixChannel, ++playbacksStarted_};
    return owner;
}

void TSdlAudioDevice::StopSample(TAudioHandle sample) {
    for (TAudioHandle channel : RunningPlaybacksOf(sample)) Mix_HaltChannel(playbacks_.at(channel).mixChannel);
}

// The channels are halted before the chunk they read from is freed. Records of finished playbacks
// go too; each still owns its channel, so clearing the entry cannot disown another sound.
void TSdlAudioDevice::FreeSample(TAudioHandle sample) {
    if (FindSample(sample) == nullptr) return;
    StopSample(sample);
    for (auto it = playbacks_.begin(); it != playbacks_.end();) {
        if (it->second.sample == sample) {
            mixChannelPlayback_[static_cast<size_t>(it->second.mixChannel)] = 0;
            it = playbacks_.erase(it);
        } else {
            ++it;
        }
    }
    samples_.erase(sample);
}

// Going through FindRunningPlayback keeps an old handle from changing another sound that has since
// taken the same mixing channel.
bool TSdlAudioDevice::SetChannelVolume(TAudioHandle channel, int volume) {
    const TPlayback* playback = FindRunningPlayback(channel);
    if (playback == nullptr) return false;
    Mix_Volume(playback->mixChannel, MixVolume(volume));
    return true;
}

void TSdlAudioDevice::StopChannel(TAudioHandle channel) {
    if (const TPlayback* playback = FindRunningPlayback(channel)) Mix_HaltChannel(playback->mixChannel);
}
