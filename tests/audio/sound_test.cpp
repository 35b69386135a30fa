/*
 * Drives TSound against a fake device and checks both the state it reports and the exact calls
 * that reach the device. The fixture writes settings and lists into a temporary folder, makes that
 * the current directory and hands the device over in Init, keeping a plain pointer to look inside.
 * Settings must be on disk before Init and lists before they are loaded. Music moves on through
 * UpdateMusic, called once per main-loop pass; effects and zone sounds are played by number. Many
 * tests call TakeCalls first to drop the set-up calls, then compare what follows.
 */
#include "audio/sound.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/audio/fake_audio_device.h"
#include "tests/support/temp_dir.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The two volumes differ, so using one in place of the other shows up in the tests.
constexpr char kLoudSettings[] = "[Sound]\r\neffects=1\r\nmusic=1\r\nmusic_vol=70\r\neffect_vol=100\r\n";

// An extended M3U file with one entry per path, CR LF line ends.
std::string M3u(const std::vector<std::string>& paths) {
    std::string text = "#EXTM3U\r\n";
    for (const std::string& path : paths) text += "#EXTINF:1,title\r\n" + path + "\r\n";
    return text;
}

class SoundTest : public ::testing::Test {
protected:
    // Init reads the settings, so the file is written first. The device moves into `sound`, and
    // the plain pointer is taken before that because `owned` is empty afterwards.
    void Start(const std::string& settings = kLoudSettings) {
        dir.Write("settings.ini", settings);
        auto owned = std::make_unique<TFakeAudioDevice>();
        device = owned.get();
        ASSERT_EQ(sound.Init(std::move(owned), dir.File("settings.ini")), TSound::kOk);
    }

    void StartWithTracks(const std::vector<std::string>& paths, const std::string& settings = kLoudSettings) {
        Start(settings);
        dir.Write(kMusicListPath, M3u(paths));
        ASSERT_EQ(sound.LoadMusicList(kMusicListPath), TSound::kOk);
        // Drops the calls made while starting, so a test sees just its own.
        device->TakeCalls();
    }

    // The file of the stream that plays now, or "" when none plays.
    std::string PlayingFile() const {
        const TFakeAudioDevice::TStream* stream = device->PlayingStream();
        return stream ? stream->path : "";
    }

    // Runs `passes` main-loop passes, each ending whatever track plays, and
    // gives the file heard in each pass ("" for a silent pass).
    std::vector<std::string> PlayThrough(int passes) {
        // The order within a pass matters: the update reacts to the end set in the pass before,
        // the file is noted while it plays, and only then is it ended. After the last pass the
        // final track is at its end but not yet replaced.
        std::vector<std::string> heard;
        for (int i = 0; i < passes; ++i) {
            sound.UpdateMusic();
            heard.push_back(PlayingFile());
            device->EndPlayingStream();
        }
        return heard;
    }

    // The order of these members matters. `inDir` needs the folder to exist, and destruction runs
    // backwards, so `sound` goes first, then the directory change, then the folder itself.
    TTempDir dir;
    TScopedCurrentDir inDir{dir.Path()};
    TSound sound;
    // Owned by `sound`; valid only after Start and while `sound` keeps the device.
    TFakeAudioDevice* device = nullptr;
};

// ---- start-up ----

TEST_F(SoundTest, InitReadsTheSoundSettings) {
    Start("[Sound]\r\neffects=0\r\nmusic=1\r\nmusic_vol=35\r\neffect_vol=80\r\nrandom=0\r\n");
    EXPECT_FALSE(sound.Settings().effects);
    EXPECT_TRUE(sound.Settings().music);
    EXPECT_EQ(sound.Settings().musicVolume, 35);
    EXPECT_EQ(sound.Settings().effectVolume, 80);
    EXPECT_FALSE(sound.Settings().random);
    // Loading settings starts nothing: -1 means no track yet, which is not the same state as music
    // stopped on request.
    EXPECT_EQ(sound.CurrentTrack(), -1);
    EXPECT_FALSE(sound.MusicStopped());
}

TEST_F(SoundTest, MissingMusicVolumePlaysAtOneOfHundred) {
    StartWithTracks({"a.ogg"}, "[Sound]\r\nmusic=1\r\n");
    sound.UpdateMusic();
    ASSERT_NE(device->PlayingStream(), nullptr);
    // A new stream in the fake has volume 100, so the 1 must have been set by the player.
    EXPECT_EQ(device->PlayingStream()->volume, 1);
}

TEST_F(SoundTest, DeviceThatCannotOpenGivesFailAndASilentGame) {
    // The lists exist and are valid, so the silence below comes from the device alone and not from
    // missing files.
    dir.Write(kMusicListPath, M3u({"a.ogg", "b.ogg"}));
    dir.Write(kEffectsListPath, M3u({"hit.wav", "release.wav"}));
    dir.Write(kZoneSoundListPath, M3u({"wind.wav"}));
    auto owned = std::make_unique<TFakeAudioDevice>();
    owned->openSucceeds = false;
    TFakeAudioDevice* failing = owned.get();

    EXPECT_EQ(sound.Init(std::move(owned), dir.File("settings.ini")), TSound::kFail);
    EXPECT_EQ(sound.LoadEffects(kEffectsListPath), TSound::kOk);
    EXPECT_THAT(sound.Effects(), ElementsAre(0u, 0u));  // numbers kept, nothing loaded
    EXPECT_EQ(sound.LoadMusicList(kMusicListPath), TSound::kOk);
    sound.UpdateMusic();
    sound.NextTrack();
    sound.PlayEffect(0);
    sound.AddZoneSound(0, 0);
    sound.PlayZoneSound(0, 100);
    sound.FreeZoneSounds();
    sound.Shutdown();

    // Not even Close is sent to a device that did not open.
    EXPECT_THAT(failing->calls, ElementsAre("Open"));
}

TEST_F(SoundTest, LoadMusicListAppendsAndRejectsBadFiles) {
    Start();
    dir.Write("one.m3u", M3u({"a.ogg"}));
    dir.Write("two.m3u", M3u({"b.ogg", "c.ogg"}));
    dir.Write("headless.m3u", "#EXTINF:1,a\r\na.ogg\r\n");
    EXPECT_EQ(sound.LoadMusicList("one.m3u"), TSound::kOk);
    EXPECT_EQ(sound.LoadMusicList("two.m3u"), TSound::kOk);
    EXPECT_EQ(sound.LoadMusicList("missing.m3u"), TSound::kFail);
    EXPECT_EQ(sound.LoadMusicList("headless.m3u"), TSound::kFail);
    // One track from the first file and two from the second; the failed loads neither add a track
    // nor clear the list.
    ASSERT_EQ(sound.Tracks().size(), 3u);
    EXPECT_EQ(sound.Tracks()[2].path, "c.ogg");
}

// ---- music ----

TEST_F(SoundTest, TracksPlayInListOrderAtTheirEnds) {
    StartWithTracks({"Music\\a.ogg", "Music\\b.ogg", "Music\\c.ogg"});
    // The first pass finds no stream and starts track 0; paths become native.
    EXPECT_THAT(PlayThrough(4), ElementsAre("Music/a.ogg", "Music/b.ogg", "Music/c.ogg", "Music/a.ogg"));
    // Ending a stream in the fake leaves it marked as playing, so the fourth pass's stream can
    // still be looked at.
    EXPECT_EQ(device->PlayingStream()->volume, 70);
}

TEST_F(SoundTest, TrackPlaysOnUntilItEnds) {
    StartWithTracks({"a.ogg", "b.ogg"});
    sound.UpdateMusic();
    // Drops the calls that started the track. The next two passes find it at 0 of 1000 and must
    // not restart it or set its volume again.
    device->TakeCalls();
    sound.UpdateMusic();
    sound.UpdateMusic();
    EXPECT_THAT(device->TakeCalls(), IsEmpty());
    EXPECT_EQ(PlayingFile(), "a.ogg");
}

TEST_F(SoundTest, MissingSecondTrackIsSkippedAfterOneTry) {
    StartWithTracks({"a.ogg", "b.ogg", "c.ogg"});
    device->missingFiles = {"b.ogg"};
    // A failed track costs one silent pass and the next pass moves on. Six passes go round the
    // three tracks twice, so "b.ogg" is tried in passes 2 and 5, which gives the count of 2 below.
    EXPECT_THAT(PlayThrough(6), ElementsAre("a.ogg", "", "c.ogg", "a.ogg", "", "c.ogg"));
    int triesOfB = 0;
    for (const std::string& call : device->calls) triesOfB += call == "CreateStream b.ogg";
    EXPECT_EQ(triesOfB, 2);
}

TEST_F(SoundTest, NextAndPreviousWrapAround) {
    struct TCase {
        int playing;  // -1: no track yet
        bool next;
        int expected;
    };
    // With three tracks, next from 2 wraps to 0 and previous from 0 wraps to 2. The last case
    // needs care: with no track yet, previous must give 2, while the usual (current + count - 1) %
    // count would give (-1 + 3 - 1) % 3 = 1.
    const TCase cases[] = {
        {2, true, 0}, {0, false, 2}, {1, true, 2}, {1, false, 0}, {-1, true, 0}, {-1, false, 2},
    };
    for (const TCase& c : cases) {
        // Each case needs a new player, as the -1 cases depend on no track having been played. No
        // settings file is written, so this also shows that music is on by default.
        TSound fresh;
        auto owned = std::make_unique<TFakeAudioDevice>();
        TFakeAudioDevice* fake = owned.get();
        fresh.Init(std::move(owned), dir.File("settings.ini"));
        dir.Write(kMusicListPath, M3u({"a.ogg", "b.ogg", "c.ogg"}));
        fresh.LoadMusicList(kMusicListPath);
        if (c.playing >= 0) fresh.PlayTrack(c.playing);
        c.next ? fresh.NextTrack() : fresh.PreviousTrack();
        const std::string files[] = {"a.ogg", "b.ogg", "c.ogg"};
        EXPECT_EQ(fresh.CurrentTrack(), c.expected) << "from " << c.playing << (c.next ? " next" : " previous");
        ASSERT_NE(fake->PlayingStream(), nullptr);
        EXPECT_EQ(fake->PlayingStream()->path, files[c.expected]);
        EXPECT_EQ(fake->streams.size(), 1u);  // the previous stream is freed
    }
}

TEST_F(SoundTest, StoppedMusicOnlyMovesUntilPlaySong) {
    StartWithTracks({"a.ogg", "b.ogg", "c.ogg"});
    sound.UpdateMusic();
    sound.StopMusic();
    EXPECT_TRUE(sound.MusicStopped());
    EXPECT_EQ(PlayingFile(), "");
    EXPECT_TRUE(device->streams.empty());

    device->TakeCalls();
    // While stopped, the two calls move the current track from 0 to 1 to 2 without opening a file.
    // Only PlayTrack ends the stopped state.
    sound.NextTrack();
    sound.NextTrack();
    EXPECT_EQ(sound.CurrentTrack(), 2);
    EXPECT_THAT(device->TakeCalls(), IsEmpty());

    sound.PlayTrack(0);  // "play_song"
    EXPECT_FALSE(sound.MusicStopped());
    EXPECT_EQ(sound.CurrentTrack(), 0);
    EXPECT_EQ(PlayingFile(), "a.ogg");
}

TEST_F(SoundTest, MusicSwitchedOffOpensNoTrack) {
    StartWithTracks({"a.ogg", "b.ogg", "c.ogg"}, "[Sound]\r\nmusic=0\r\n");
    // The list is still loaded with music off; it is the playing that is blocked, for direct
    // requests as well as for the main-loop pass.
    EXPECT_EQ(sound.Tracks().size(), 3u);
    sound.UpdateMusic();
    sound.PlayTrack(0);
    sound.NextTrack();
    sound.PreviousTrack();
    EXPECT_THAT(device->TakeCalls(), IsEmpty());
}

TEST_F(SoundTest, FailedPlayTrackKeepsCurrentAndStoppedState) {
    StartWithTracks({"a.ogg", "b.ogg"});
    sound.PlayTrack(0);
    sound.StopMusic();

    // Starting a track can fail at two points after the file has opened: at playing and at setting
    // the volume. Both are tried, and after each the player must still report track 0 and stopped,
    // as if the request had not been made.
    device->playStreamSucceeds = false;
    sound.PlayTrack(1);
    EXPECT_EQ(sound.CurrentTrack(), 0);
    EXPECT_TRUE(sound.MusicStopped());

    device->playStreamSucceeds = true;
    device->setStreamVolumeSucceeds = false;
    sound.PlayTrack(1);
    EXPECT_EQ(sound.CurrentTrack(), 0);
    EXPECT_TRUE(sound.MusicStopped());

    device->setStreamVolumeSucceeds = true;
    device->TakeCalls();
    // Two tracks have the numbers 0 and 1, so 2 is the first one past the end. Both bad numbers
    // are turned away before the device is asked.
    sound.PlayTrack(2);  // no such track
    sound.PlayTrack(-1);
    EXPECT_THAT(device->TakeCalls(), IsEmpty());
}

TEST_F(SoundTest, TrackThatWillNotPlayIsSkippedOnTheNextPass) {
    StartWithTracks({"a.ogg", "b.ogg"});
    device->playStreamSucceeds = false;
    sound.UpdateMusic();
    // The stream was opened before playing failed, so it has to be freed or each failed track
    // would leave one behind.
    EXPECT_TRUE(device->streams.empty());
    device->playStreamSucceeds = true;
    sound.UpdateMusic();
    // The failed pass counts as the try of track 0, so the next one opens track 1. This differs
    // from a failed PlayTrack, which leaves the current track where it was.
    EXPECT_EQ(PlayingFile(), "b.ogg");
}

TEST_F(SoundTest, EmptyPlaylistLeavesMusicAlone) {
    // A header without entries loads as a valid list of no tracks. Moving in it must not wrap
    // around a count of zero, so the current track stays -1.
    StartWithTracks({});
    sound.UpdateMusic();
    sound.NextTrack();
    sound.PreviousTrack();
    sound.PlayTrack(0);
    EXPECT_EQ(sound.CurrentTrack(), -1);
    EXPECT_THAT(device->TakeCalls(), IsEmpty());
}

// ---- effects ----

TEST_F(SoundTest, LoadEffectsKeepsEveryLineNumber) {
    Start();
    // The second line after the header is blank: it holds number 1, silent.
    dir.Write(kEffectsListPath, "#EXTM3U\r\nSounds\\hit.wav\r\n\r\n#EXTINF:1,attach\r\nSounds\\attach.wav\r\n");
    ASSERT_EQ(sound.LoadEffects(kEffectsListPath), TSound::kOk);
    ASSERT_EQ(sound.Effects().size(), 3u);
    EXPECT_NE(sound.Effects()[0], 0u);
    EXPECT_EQ(sound.Effects()[1], 0u);
    EXPECT_NE(sound.Effects()[2], 0u);

    const TFakeAudioDevice::TSample& attach = device->samples.at(sound.Effects()[2]);
    EXPECT_EQ(attach.path, "Sounds/attach.wav");
    // At most three playbacks of one effect run at once, and a further one replaces the longest
    // playing.
    EXPECT_EQ(attach.options.maxPlaybacks, 3);
    EXPECT_TRUE(attach.options.replaceLongestPlaying);
    EXPECT_FALSE(attach.options.loop);

    device->TakeCalls();
    // A silent number is still a known one, so the request goes to the device with handle 0, which
    // plays nothing.
    sound.PlayEffect(1);
    EXPECT_THAT(device->TakeCalls(), ElementsAre("PlaySample 0 100"));
}

TEST_F(SoundTest, LoadEffectsRejectsBadLists) {
    Start();
    dir.Write("bare.m3u", "hit.wav\r\n");
    EXPECT_EQ(sound.LoadEffects("missing.m3u"), TSound::kFail);
    // The file has a path but no header, so it is refused as a whole and no number is filled.
    EXPECT_EQ(sound.LoadEffects("bare.m3u"), TSound::kFail);
    EXPECT_THAT(sound.Effects(), IsEmpty());
}

TEST_F(SoundTest, PlayEffectUsesTheEffectVolumeAndIgnoresUnknownNumbers) {
    Start("[Sound]\r\neffect_vol=65\r\n");
    dir.Write(kEffectsListPath, M3u({"hit.wav", "release.wav", "attach.wav", "shot.wav"}));
    sound.LoadEffects(kEffectsListPath);
    device->TakeCalls();
    sound.PlayEffect(effect_number::kShot);
    // Four effects are loaded, so the valid numbers are 0 to 3. Here 4 is just past the end, and 7
    // and -1 lie further out; none of them reaches the device, so the one call left is the shot at
    // volume 65.
    sound.PlayEffect(7);
    sound.PlayEffect(4);
    sound.PlayEffect(-1);
    EXPECT_THAT(device->TakeCalls(), ElementsAre("PlaySample " + std::to_string(sound.Effects()[3]) + " 65"));
}

TEST_F(SoundTest, EffectsSwitchedOffPlayNothing) {
    Start("[Sound]\r\neffects=0\r\neffect_vol=100\r\n");
    dir.Write(kEffectsListPath, M3u({"hit.wav"}));
    dir.Write(kZoneSoundListPath, M3u({"wind.wav"}));
    sound.LoadEffects(kEffectsListPath);
    // The zone sound is loaded although effects are off; only playing and volume changes are held
    // back.
    sound.AddZoneSound(0, 0);
    device->TakeCalls();
    sound.PlayEffect(0);
    sound.PlayZoneSound(0, 100);
    sound.SetZoneSoundVolume(0, 50);
    EXPECT_THAT(device->TakeCalls(), IsEmpty());
    // Stop requests still go through.
    sound.StopZoneSound(0);
    const std::string wind = std::to_string(sound.ZoneSounds()[0].sample);
    // The sound never played, so its channel is still 0, and the stop is sent for that handle all
    // the same.
    EXPECT_THAT(device->TakeCalls(), ElementsAre("StopChannel 0", "StopSample " + wind));
}

// ---- zone sounds ----

TEST(ZoneSoundVolume, TruncatesTheSinglePrecisionHundredth) {
    struct TCase {
        int effectVolume;
        int percent;
        int expected;
    };
    // In single precision 0.01 is a little too small, about 0.0099999998. So 100 x 50 gives about
    // 49.999999, cut to 49, and 1 x 100 falls just below 1 and becomes 0. The product must not be
    // rounded back to single precision: 49.999999 would then become exactly 50 and the first case
    // would fail.
    const TCase cases[] = {
        {100, 50, 49}, {100, 100, 99}, {80, 50, 39}, {1, 100, 0}, {50, 50, 24}, {100, 0, 0}, {0, 100, 0},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TSound::ZoneSoundVolume(c.effectVolume, c.percent), c.expected)
            << c.effectVolume << " x " << c.percent << "%";
    }
}

TEST_F(SoundTest, AddZoneSoundLoadsListEntriesInSlotOrder) {
    Start();
    dir.Write(kZoneSoundListPath, M3u({"effects\\wind.wav", "effects\\hum.wav"}));
    // Slot 0 takes entry 1, which is "hum.wav". The call with kNoSlot adds no slot, and entry 5
    // does not exist, so slot 1 is kept with sample 0. After the list is replaced, slot 2 takes
    // entry 0, now "rain.wav". That makes three slots from four calls.
    sound.AddZoneSound(0, 1);
    sound.AddZoneSound(ISoundPlayer::kNoSlot, 1);  // already loaded by another zone
    sound.AddZoneSound(1, 5);                      // no such entry: the slot stays, silent
    // The list is read anew for every zone sound.
    dir.Write(kZoneSoundListPath, M3u({"effects\\rain.wav"}));
    sound.AddZoneSound(2, 0);

    ASSERT_EQ(sound.ZoneSounds().size(), 3u);
    EXPECT_EQ(device->samples.at(sound.ZoneSounds()[0].sample).path, "effects/hum.wav");
    EXPECT_EQ(sound.ZoneSounds()[1].sample, 0u);
    EXPECT_EQ(device->samples.at(sound.ZoneSounds()[2].sample).path, "effects/rain.wav");
    const TSampleOptions& options = device->samples.at(sound.ZoneSounds()[0].sample).options;
    // Zone sounds loop and allow 30 playbacks without replacing any, unlike effects, which play
    // once and allow 3.
    EXPECT_TRUE(options.loop);
    EXPECT_EQ(options.maxPlaybacks, 30);
    EXPECT_FALSE(options.replaceLongestPlaying);
}

TEST_F(SoundTest, ZoneSoundWithoutListKeepsItsSlot) {
    Start();
    sound.AddZoneSound(0, 0);
    // The slot must exist even without a list file, or the slots added after it would get the
    // wrong numbers.
    ASSERT_EQ(sound.ZoneSounds().size(), 1u);
    EXPECT_EQ(sound.ZoneSounds()[0].sample, 0u);
}

TEST_F(SoundTest, ZoneSoundPlaysFadesAndStopsOnItsChannel) {
    Start();
    dir.Write(kZoneSoundListPath, M3u({"wind.wav"}));
    sound.AddZoneSound(0, 0);
    const TAudioHandle sample = sound.ZoneSounds()[0].sample;
    device->TakeCalls();

    sound.PlayZoneSound(0, 50);
    const TAudioHandle channel = sound.ZoneSounds()[0].channel;
    ASSERT_NE(channel, 0u);
    // The effect volume is 100 here, so 50 percent gives 49 and 80 percent gives 79 by the
    // truncation tested above. The second call changes the channel already playing and does not
    // start another.
    EXPECT_EQ(device->channels.at(channel).volume, 49);
    sound.SetZoneSoundVolume(0, 80);
    EXPECT_EQ(device->channels.at(channel).volume, 79);
    device->TakeCalls();

    sound.StopZoneSound(0);
    EXPECT_THAT(device->TakeCalls(),
                ElementsAre("StopChannel " + std::to_string(channel), "StopSample " + std::to_string(sample)));

    // Only slot 0 exists, so 1 is just past the end and -1 lies before the start. Such requests
    // are dropped without a device call.
    sound.PlayZoneSound(1, 50);
    sound.SetZoneSoundVolume(-1, 50);
    sound.StopZoneSound(1);
    EXPECT_THAT(device->TakeCalls(), IsEmpty());
}

TEST_F(SoundTest, RestartSilencesZoneSoundsAndLevelChangeFreesThem) {
    Start();
    dir.Write(kZoneSoundListPath, M3u({"wind.wav", "hum.wav"}));
    sound.AddZoneSound(0, 0);
    sound.AddZoneSound(1, 1);
    sound.PlayZoneSound(0, 100);
    // The handles are kept as text now, because FreeZoneSounds empties the slots they are read
    // from.
    const std::string wind = std::to_string(sound.ZoneSounds()[0].sample);
    const std::string windChannel = std::to_string(sound.ZoneSounds()[0].channel);
    const std::string hum = std::to_string(sound.ZoneSounds()[1].sample);
    device->TakeCalls();

    sound.StopZoneSounds();
    // A restart stops by sample and leaves the slots loaded, so the zones can play again without
    // reading files.
    EXPECT_THAT(device->TakeCalls(), ElementsAre("StopSample " + wind, "StopSample " + hum));
    EXPECT_EQ(sound.ZoneSounds().size(), 2u);

    sound.FreeZoneSounds();
    // Each slot is finished before the next: stop the sample, stop its channel, then free the
    // sample. The channel of "wind.wav" is still remembered after the restart, while "hum.wav"
    // never played and so has channel 0.
    EXPECT_THAT(device->TakeCalls(), ElementsAre("StopSample " + wind, "StopChannel " + windChannel,
                                                 "FreeSample " + wind, "StopSample " + hum, "StopChannel 0",
                                                 "FreeSample " + hum));
    EXPECT_THAT(sound.ZoneSounds(), IsEmpty());
    EXPECT_TRUE(device->samples.empty());
}

// ---- shut-down ----

TEST_F(SoundTest, ShutdownStopsAndFreesEverythingInOrder) {
    StartWithTracks({"a.ogg"});
    dir.Write(kEffectsListPath, M3u({"hit.wav"}));
    dir.Write(kZoneSoundListPath, M3u({"wind.wav"}));
    sound.LoadEffects(kEffectsListPath);
    sound.AddZoneSound(0, 0);
    sound.UpdateMusic();
    // Read before Shutdown, which gives these handles up.
    const std::string hit = std::to_string(sound.Effects()[0]);
    const std::string wind = std::to_string(sound.ZoneSounds()[0].sample);
    const std::string stream = std::to_string(sound.Stream());
    device->TakeCalls();

    EXPECT_EQ(sound.Shutdown(), TSound::kOk);
    // Zone sounds go first, then effects, then the music stream. Each is stopped before it is
    // freed, and Close comes last because the handles belong to the open device.
    EXPECT_THAT(device->TakeCalls(),
                ElementsAre("StopSample " + wind, "StopChannel 0", "FreeSample " + wind, "StopSample " + hit,
                            "FreeSample " + hit, "StopStream " + stream, "FreeStream " + stream, "Close"));
    EXPECT_TRUE(sound.MusicStopped());

    // Closed: nothing reaches the device any more.
    sound.PlayTrack(0);
    sound.PlayEffect(0);
    sound.AddZoneSound(0, 0);
    sound.UpdateMusic();
    EXPECT_THAT(device->TakeCalls(), IsEmpty());
}

// The game world sees only the player's requests.
TEST(RecordingSoundPlayer, WritesDownEachRequest) {
    TRecordingSoundPlayer player;
    // Called through the interface, as the game world does it. The numbers are noted as they were
    // passed, so 49 is the percentage asked for and not a volume worked out from it.
    ISoundPlayer& asked = player;
    asked.AddZoneSound(0, 3);
    asked.PlayZoneSound(0, 49);
    asked.StopZoneSounds();
    asked.NextTrack();
    EXPECT_THAT(player.calls, ElementsAre("AddZoneSound 0 3", "PlayZoneSound 0 49", "StopZoneSounds", "NextTrack"));
}

}  // namespace
