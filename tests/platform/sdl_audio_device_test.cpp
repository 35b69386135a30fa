// The sound player on the real SDL2_mixer device, mixing into SDL's disk
// driver: what the tests hear is what the mixer sends to the output.
#include "platform/sdl_audio_device.h"

#include <SDL_mixer.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound.h"
#include "tests/support/ogg_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_file.h"

using ::testing::ElementsAre;
using namespace std::chrono_literals;

namespace {

// Listens to every mix the mixer hands to the output.
class TMixMonitor {
public:
    // The mixer keeps the raw address of this object and calls Listen with it after each mix.
    // There is one such hook for the whole mixer, so a second monitor would take the place of the
    // first.
    TMixMonitor() { Mix_SetPostMix(&TMixMonitor::Listen, this); }
    // The hook is cleared before the mutex and the condition variable that Listen uses are
    // destroyed.
    ~TMixMonitor() { Mix_SetPostMix(nullptr, nullptr); }
    // A copy would not be the object registered with the mixer, and destroying it would remove the
    // hook of the original.
    TMixMonitor(const TMixMonitor&) = delete;
    TMixMonitor& operator=(const TMixMonitor&) = delete;

    // The loudest sample value of the next `count` mixes.
    int PeakOfNextMixes(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The peak starts afresh and the target is counted from the present mix, so loud mixes
        // from before the call do not show in the result.
        peak_ = 0;
        const uint64_t until = mixes_ + static_cast<uint64_t>(count);
        // Waiting releases the lock, which lets Listen record its mixes. The five seconds only
        // keep a stalled mixer from hanging the test; the usual end is reaching the count.
        const bool mixed = changed_.wait_for(lock, 5s, [&] { return mixes_ >= until; });
        EXPECT_TRUE(mixed) << "the mixer stopped mixing";
        return peak_;
    }

private:
    // SDL calls this on its audio thread while the test thread waits in PeakOfNextMixes. The
    // samples are scanned before the mutex is taken, so the lock is held only for the update.
    static void SDLCALL Listen(void* self, Uint8* stream, int length) {
        auto* monitor = static_cast<TMixMonitor*>(self);
        const auto* samples = reinterpret_cast<const int16_t*>(stream);
        int peak = 0;
        // length is in bytes and a sample takes two, hence the half; left and right samples are
        // treated alike. In int the magnitude of -32768 is 32768, which int16_t could not hold.
        for (int i = 0; i < length / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        {
            std::lock_guard<std::mutex> lock(monitor->mutex_);
            monitor->peak_ = std::max(monitor->peak_, peak);
            ++monitor->mixes_;
        }
        // Notified after the lock is released, so the woken thread can take the mutex at once.
        monitor->changed_.notify_all();
    }

    // Guards peak_ and mixes_, which the audio thread writes and the test thread reads.
    std::mutex mutex_;
    std::condition_variable changed_;
    int peak_ = 0;
    // Only ever grows, so a waiter can name a future value as its target.
    uint64_t mixes_ = 0;
};

// A tone at half scale is far above anything the mixer could leave over.
constexpr int kAudible = 1000;
constexpr int kMixesToListen = 8;  // about 0.2 s

// Runs each test inside a temporary directory, so the relative paths in lists and load calls find
// the sounds written there. sound owns the device that Start creates, while device is a plain
// pointer for calling it directly. The members are destroyed in reverse order: the monitor first,
// then the player, and the directory last.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never the machine's speakers: the disk driver mixes in real time
        // into a file.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        // Both variables must be set before a device is opened, since SDL reads them at that
        // point. The final 1 replaces a value already in the environment.
        setenv("SDL_DISKAUDIOFILE", dir.File("mix.raw").c_str(), 1);
        dir.Write("Sounds/hit.wav", SineWav(1.0, 440, 0.5));
        dir.Write("Sounds/long.wav", SineWav(5.0, 440, 0.5));
        dir.Write("effects/wind.wav", SineWav(0.1, 330, 0.5));
    }

    // Starts the player on the SDL device with these "Sound" settings.
    void Start(const std::string& settings) {
        dir.Write("settings.ini", settings);
        auto owned = std::make_unique<TSdlAudioDevice>();
        // Taken before the move below, which leaves owned empty.
        device = owned.get();
        ASSERT_EQ(sound.Init(std::move(owned), dir.File("settings.ini")), TSound::kOk);
        // Created after Init, so it listens to a mixer that is already open.
        monitor = std::make_unique<TMixMonitor>();
    }

    void WriteList(const std::string& path, const std::vector<std::string>& files) {
        // Each file gives two lines, an #EXTINF line with the path as its title and then the path
        // itself. Paths are written as passed, so a test can choose backslashes or slashes.
        std::string text = "#EXTM3U\r\n";
        for (const std::string& file : files) text += "#EXTINF:0," + file + "\r\n" + file + "\r\n";
        dir.Write(path, text);
    }

    // Serves the music as the main loop does until `count` tracks have
    // started; gives their numbers in the order heard.
    std::vector<int> TracksStarted(size_t count) {
        std::vector<int> started;
        TAudioHandle stream = 0;
        // If the music stalls, the list comes back short after ten seconds and the caller's
        // comparison fails instead of the loop running on.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (started.size() < count && std::chrono::steady_clock::now() < deadline) {
            sound.UpdateMusic();
            // A new track is recognised by a new stream handle, not by its number, so a track that
            // follows itself is counted again. The remembered handle starts at 0, so a track
            // already playing at the call counts as the first.
            if (sound.Stream() != 0 && sound.Stream() != stream) started.push_back(sound.CurrentTrack());
            stream = sound.Stream();
            std::this_thread::sleep_for(2ms);
        }
        return started;
    }

    TTempDir dir;
    TScopedCurrentDir inDir{dir.Path()};
    TSound sound;
    TSdlAudioDevice* device = nullptr;
    std::unique_ptr<TMixMonitor> monitor;  // gone before the device closes
};

TEST_F(SdlAudioTest, PlayedEffectReachesTheMix) {
    Start("[Sound]\r\neffects=1\r\neffect_vol=100\r\n");
    WriteList(kEffectsListPath, {"Sounds\\hit.wav"});
    ASSERT_EQ(sound.LoadEffects(kEffectsListPath), TSound::kOk);
    ASSERT_NE(sound.Effects()[0], 0u);
    // Silence before the effect is played shows that the sound heard afterwards comes from
    // PlayEffect.
    EXPECT_LT(monitor->PeakOfNextMixes(2), kAudible);

    sound.PlayEffect(effect_number::kCollision);
    EXPECT_GT(monitor->PeakOfNextMixes(kMixesToListen), kAudible);

    // The hook has to go before Shutdown closes the device, and the file is read only after that,
    // when the driver has finished writing.
    monitor.reset();
    sound.Shutdown();
    // The disk driver received it too.
    const std::string written = dir.Read("mix.raw");
    ASSERT_FALSE(written.empty());
    int peak = 0;
    // Two bytes make one sample; the condition also ignores an odd byte at the end.
    for (size_t i = 0; i + 1 < written.size(); i += 2) {
        // The low byte comes first: 0x00 0x40 gives 0x4000, or 16384. Without the uint8_t casts a
        // byte of 0x80 or more could be sign-extended and overwrite the upper half.
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(written[i]) | static_cast<uint8_t>(written[i + 1]) << 8);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(peak, kAudible);
}

TEST_F(SdlAudioTest, EffectsOffOrAtVolumeZeroAreSilent) {
    for (const char* settings : {"[Sound]\r\neffects=0\r\neffect_vol=100\r\n", "[Sound]\r\neffects=1\r\neffect_vol=0\r\n"}) {
        // Each round has its own player, because the settings are read in Init. The monitor is
        // declared after it and so is destroyed first, before the device closes.
        TSound quiet;
        dir.Write("settings.ini", settings);
        ASSERT_EQ(quiet.Init(std::make_unique<TSdlAudioDevice>(), dir.File("settings.ini")), TSound::kOk);
        TMixMonitor listening;
        WriteList(kEffectsListPath, {"Sounds/hit.wav"});
        quiet.LoadEffects(kEffectsListPath);
        WriteList(kZoneSoundListPath, {"effects/wind.wav"});
        quiet.AddZoneSound(0, 0);
        quiet.PlayEffect(0);
        quiet.PlayZoneSound(0, 100);
        // Exactly zero, not merely below kAudible: nothing at all may be mixed in either case.
        EXPECT_EQ(listening.PeakOfNextMixes(kMixesToListen), 0) << settings;
    }
}

TEST_F(SdlAudioTest, FourthPlaybackReplacesTheLongestPlaying) {
    Start("[Sound]\r\n");
    TSampleOptions effect;
    effect.maxPlaybacks = 3;
    effect.replaceLongestPlaying = true;
    // The sound lasts five seconds, so no playback ends by itself while the test runs and the
    // limit alone decides what is stopped.
    const TAudioHandle sample = device->LoadSample("Sounds/long.wav", effect);
    ASSERT_NE(sample, 0u);
    std::vector<TAudioHandle> channels;
    for (int i = 0; i < 4; ++i) {
        channels.push_back(device->PlaySample(sample, 50));
        ASSERT_NE(channels.back(), 0u);
    }
    // The first channel started is the longest playing, so the fourth playback took its place and
    // its handle no longer works. The other three must still accept a volume.
    EXPECT_FALSE(device->SetChannelVolume(channels[0], 10));  // replaced
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(device->SetChannelVolume(channels[i], 10));

    // Without the flag a playback beyond the limit is refused.
    TSampleOptions limited;
    limited.maxPlaybacks = 2;
    // The same file loaded again is a sample with its own limit; the three playbacks still running
    // do not count against its two.
    const TAudioHandle other = device->LoadSample("Sounds/long.wav", limited);
    EXPECT_NE(device->PlaySample(other, 50), 0u);
    EXPECT_NE(device->PlaySample(other, 50), 0u);
    EXPECT_EQ(device->PlaySample(other, 50), 0u);
}

TEST_F(SdlAudioTest, TracksFollowEachOtherInListOrder) {
    dir.Write("Music/one.wav", SineWav(0.15, 220, 0.5));
    dir.Write("Music/two.wav", SineWav(0.15, 330, 0.5));
    dir.Write("Music/three.wav", SineWav(0.15, 440, 0.5));
    Start("[Sound]\r\nmusic=1\r\nmusic_vol=100\r\n");
    WriteList(kMusicListPath, {"Music\\one.wav", "Music\\two.wav", "Music\\three.wav"});
    ASSERT_EQ(sound.LoadMusicList(kMusicListPath), TSound::kOk);

    // Starts track 0. Two mixes last about 0.05 s, so the track is still playing when
    // TracksStarted begins and is counted there as the first.
    sound.UpdateMusic();
    EXPECT_GT(monitor->PeakOfNextMixes(2), kAudible);
    EXPECT_THAT(TracksStarted(4), ElementsAre(0, 1, 2, 0));
}

TEST_F(SdlAudioTest, MissingTrackIsSkipped) {
    dir.Write("Music/one.wav", SineWav(0.15, 220, 0.5));
    dir.Write("Music/three.wav", SineWav(0.15, 440, 0.5));
    Start("[Sound]\r\nmusic=1\r\nmusic_vol=100\r\n");
    WriteList(kMusicListPath, {"Music/one.wav", "Music/two.wav", "Music/three.wav"});
    ASSERT_EQ(sound.LoadMusicList(kMusicListPath), TSound::kOk);
    // The missing file keeps its place in the numbering, so the third entry is still track 2 and
    // number 1 never appears.
    EXPECT_THAT(TracksStarted(4), ElementsAre(0, 2, 0, 2));
}

TEST_F(SdlAudioTest, StreamPositionReachesLengthOnlyAtTheEnd) {
    // The same tone in two formats, since length and position must be in decoded bytes for both:
    // 0.2 s * 44100 * 2 channels * 2 bytes = 35280.
    dir.Write("Music/one.wav", SineWav(0.2, 220, 0.5));
    dir.Write("Music/one.ogg", SineOgg(0.2, 220, 0.5));
    Start("[Sound]\r\n");
    // Zero is the handle of no stream, and it is answered in the same way as a freed handle
    // further down.
    EXPECT_EQ(device->StreamPosition(0), IAudioDevice::kNoPosition);
    EXPECT_EQ(device->StreamLength(0), IAudioDevice::kNoPosition);
    EXPECT_EQ(device->CreateStream("Music/missing.ogg"), 0u);

    for (const char* file : {"Music/one.wav", "Music/one.ogg"}) {
        SCOPED_TRACE(file);
        const TAudioHandle stream = device->CreateStream(file);
        ASSERT_NE(stream, 0u);
        // 0.2 s of 16-bit stereo at 44100 Hz.
        EXPECT_NEAR(static_cast<double>(device->StreamLength(stream)), 35280.0, 1000.0);
        EXPECT_EQ(device->StreamPosition(stream), 0u);
        ASSERT_TRUE(device->SetStreamVolume(stream, 100));
        ASSERT_TRUE(device->PlayStream(stream));
        EXPECT_GT(monitor->PeakOfNextMixes(2), kAudible);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (device->StreamPosition(stream) < device->StreamLength(stream) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        // Equality is required: the position must arrive at the length and neither stop short of
        // it nor run past it. A stream that never gets there fails here after the deadline.
        EXPECT_EQ(device->StreamPosition(stream), device->StreamLength(stream));

        device->FreeStream(stream);
        EXPECT_EQ(device->StreamPosition(stream), IAudioDevice::kNoPosition);
        EXPECT_EQ(device->StreamLength(stream), IAudioDevice::kNoPosition);
    }
}

TEST_F(SdlAudioTest, ZoneSoundLoopsFadesAndSurvivesARestart) {
    Start("[Sound]\r\neffects=1\r\neffect_vol=100\r\n");
    WriteList(kZoneSoundListPath, {"effects\\wind.wav"});
    sound.AddZoneSound(0, 0);
    ASSERT_NE(sound.ZoneSounds()[0].sample, 0u);

    sound.PlayZoneSound(0, 100);
    // The sound lasts 0.1 s, so hearing it after 0.3 s proves that it loops.
    std::this_thread::sleep_for(300ms);  // three times the sound's length
    const int near = monitor->PeakOfNextMixes(kMixesToListen);
    EXPECT_GT(near, kAudible);
    sound.SetZoneSoundVolume(0, 10);
    const int far = monitor->PeakOfNextMixes(kMixesToListen);
    EXPECT_GT(far, 0);
    // Volume 10 instead of 100 should give about a tenth; a fifth leaves some margin. A near peak
    // of 16000 would need a far peak below 3200.
    EXPECT_LT(far, near / 5);

    sound.StopZoneSounds();  // level restart
    EXPECT_EQ(monitor->PeakOfNextMixes(kMixesToListen), 0);
    // Stopping silences the zone sounds but keeps them loaded, so the same index plays again
    // without another AddZoneSound.
    ASSERT_EQ(sound.ZoneSounds().size(), 1u);
    sound.PlayZoneSound(0, 100);
    EXPECT_GT(monitor->PeakOfNextMixes(kMixesToListen), kAudible);

    sound.StopZoneSound(0);  // the ball left the zone
    EXPECT_EQ(monitor->PeakOfNextMixes(kMixesToListen), 0);
}

TEST_F(SdlAudioTest, LevelChangeFreesZoneSounds) {
    Start("[Sound]\r\neffects=1\r\neffect_vol=100\r\n");
    WriteList(kZoneSoundListPath, {"effects/wind.wav"});
    sound.AddZoneSound(0, 0);
    // The handle is saved now because FreeZoneSounds empties the list it is read from.
    const TAudioHandle sample = sound.ZoneSounds()[0].sample;
    sound.PlayZoneSound(0, 100);
    EXPECT_GT(monitor->PeakOfNextMixes(kMixesToListen), kAudible);

    sound.FreeZoneSounds();
    EXPECT_TRUE(sound.ZoneSounds().empty());
    EXPECT_EQ(monitor->PeakOfNextMixes(kMixesToListen), 0);
    EXPECT_EQ(device->PlaySample(sample, 100), 0u);  // the sample is gone
}

TEST_F(SdlAudioTest, NoOutputGivesFailAndSilence) {
    // Overrides the driver chosen in SetUp, so opening the device fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    dir.Write("settings.ini", "[Sound]\r\n");
    auto owned = std::make_unique<TSdlAudioDevice>();
    TSdlAudioDevice* unopened = owned.get();
    EXPECT_EQ(sound.Init(std::move(owned), dir.File("settings.ini")), TSound::kFail);
    // The file exists, so the zero comes from the missing output and not from the path. The calls
    // after a failed Init rely on sound still owning the device.
    EXPECT_EQ(unopened->LoadSample("Sounds/hit.wav", TSampleOptions{}), 0u);
    EXPECT_EQ(unopened->CreateStream("Sounds/hit.wav"), 0u);
}

}  // namespace

// A music list naming a FIFO or a device: the track is skipped at once, the
// game never waits on it nor reads it without end.
TEST_F(SdlAudioTest, AFifoOrADeviceInTheMusicListIsSkipped) {
    dir.Write("Music/one.wav", SineWav(0.15, 220, 0.5));
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // The write above comes first because it creates the Music directory that mkfifo needs.
    ASSERT_EQ(mkfifo(dir.File("Music/pipe.ogg").c_str(), 0600), 0);
    Start("[Sound]\r\nmusic=1\r\nmusic_vol=100\r\n");
    WriteList(kMusicListPath, {"Music/pipe.ogg", "/dev/zero", "Music/one.wav"});
    ASSERT_EQ(sound.LoadMusicList(kMusicListPath), TSound::kOk);
    EXPECT_EQ(device->CreateStream("Music/pipe.ogg"), 0u);
    EXPECT_EQ(device->CreateStream("/dev/zero"), 0u);
    // Only the third entry can be played, so it follows itself, each time on a new stream.
    EXPECT_THAT(TracksStarted(2), ElementsAre(2, 2));
}
