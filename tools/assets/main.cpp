// vanto_assets: fills a game directory with everything the game loads
// besides the levels: textures, menu pictures, sound effects, zone sounds,
// music, their lists and the settings file.
//
//   vanto_assets <game directory>
//   vanto_assets --levels <game directory> <level file>...
//
// The second form writes "Levels/levels.m3u" for compiled levels, in the
// order given (paths relative to the game directory).
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <string>
#include <vector>

#include "tools/assets/dds_encoder.h"
#include "tools/assets/font.h"
#include "tools/assets/game_files.h"
#include "tools/assets/menu_pictures.h"
#include "tools/assets/music.h"
#include "tools/assets/ogg_encoder.h"
#include "tools/assets/png_encoder.h"
#include "tools/assets/sound_effects.h"
#include "tools/assets/textures.h"

namespace {

// Labels of the two button sheets, by button id. The main menu's second and
// the in-game menu's third button have no action: they tell the player
// something useful instead. The main menu shows "Records" only while
// records are kept; its Controls button is the in-game sheet's.
const TMenuLabel kMainMenuLabels[] = {
    {1, "New Game", false},
    {2, "Settings: run vanto_config", true},
    {3, "Records", false},
    {4, "Credits", false},
    {5, "Quit", false},
    {6, "Continue", false},
    {7, "Choose Level", false},
};
const TMenuLabel kGameMenuLabels[] = {
    {1, "Resume", false},
    {2, "Restart Level", false},
    {3, "A/D swing   W/S reel   F12 restart", true},
    {4, "Controls", false},
    {5, "Leave Game", false},
};

// A picture as the PNG that levels and the game name, and beside it its
// precompressed DDS twin, which the game loads in its place (see
// dds_encoder.h).
void WritePicture(TOutputDir& out, const std::string& pngFile, const TCanvas& picture, bool withAlpha) {
    out.Write(pngFile, EncodePng(picture, withAlpha));
    out.Write(pngFile.substr(0, pngFile.size() - 4) + ".dds", EncodeDds(picture, withAlpha));
}

void WritePictures(TOutputDir& out) {
    for (const TTextureAsset& texture : GameTextures()) WritePicture(out, texture.file, texture.make(), texture.withAlpha);
    WritePicture(out, "Menu/cursor.png", MakeCursor(), true);

    const TFont font(TFont::FindBoldSans());
    WritePicture(out, "Menu/background.png", MakeMenuBackground(), true);
    WritePicture(out, "Menu/MainMenu.png", MakeButtonSheet(font, "VANTO", kMainMenuLabels, 7), true);
    WritePicture(out, "Menu/GameMenu.png", MakeButtonSheet(font, "PAUSED", kGameMenuLabels, 5), true);
    WritePicture(out, "Menu/Credits.png", MakeCredits(font), true);
}

void WriteSounds(TOutputDir& out) {
    std::vector<TPlaylistEntry> effects;
    for (const TSoundAsset& sound : EffectSounds()) {
        out.Write(sound.file, sound.make());
        effects.push_back(ListEntry(sound.file, sound.title, 0.0));
    }
    WriteList(out, "Sounds/effects.m3u", effects);

    std::vector<TPlaylistEntry> zones;
    for (const TSoundAsset& sound : ZoneSounds()) {
        out.Write(sound.file, sound.make());
        zones.push_back(ListEntry(sound.file, sound.title, 6.0));
    }
    WriteList(out, "effects/effects.m3u", zones);
}

void WriteMusic(TOutputDir& out) {
    // The tracks are independent: render and encode them side by side.
    const std::vector<TMusicTrack> tracks = MusicTracks();
    struct TEncoded {
        std::vector<uint8_t> bytes;
        double seconds;
    };
    std::vector<std::future<TEncoded>> jobs;
    for (const TMusicTrack& track : tracks) {
        jobs.push_back(std::async(std::launch::async, [&track] {
            const TStereo music = track.render();
            return TEncoded{EncodeOggVorbis(music, 0.45f, track.title),
                            static_cast<double>(music.Frames()) / kSampleRate};
        }));
    }
    std::vector<TPlaylistEntry> playlist;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const TEncoded encoded = jobs[i].get();
        out.Write(tracks[i].file, encoded.bytes);
        playlist.push_back(ListEntry(tracks[i].file, tracks[i].title, encoded.seconds));
    }
    WriteList(out, "Music/playlist.m3u", playlist);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: vanto_assets <game directory>\n"
                 "       vanto_assets --levels <game directory> <level file>...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 3 && std::string(argv[1]) == "--levels") {
            TOutputDir out(argv[2]);
            WriteLevelList(out, std::vector<std::string>(argv + 3, argv + argc));
            return 0;
        }
        if (argc != 2) return Usage();
        const auto start = std::chrono::steady_clock::now();
        TOutputDir out(argv[1]);
        out.MakeRoot();
        // Music takes longest; it runs while the pictures and sounds are made.
        auto music = std::async(std::launch::async, [&out] {
            TOutputDir musicOut(out.Root());
            WriteMusic(musicOut);
            return musicOut.Written();
        });
        WritePictures(out);
        WriteSounds(out);
        WriteSettings(out);
        const std::vector<std::string> musicFiles = music.get();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("vanto_assets: %zu files written to %s in %.1f s\n", out.Written().size() + musicFiles.size(),
                    out.Root().c_str(), seconds);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vanto_assets: %s\n", error.what());
        return 1;
    }
}
