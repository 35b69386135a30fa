// vanto_fuzz_seeds: writes the fuzzers' seed corpora from the project's own
// code: scenes through the scene writer and the level compiler, pictures
// through the image fixtures of the tests, the lists and the settings file
// as the game's tools write them, the Tiled maps of the campaign, and
// replays recorded by the game's own recorder.
//
//   vanto_fuzz_seeds SOURCE_DIR CORPUS_DIR
//
// Run it (from a VANTO_FUZZ build) after a reader learns something new, and
// commit what changed under fuzz/corpus/. Each seed stays a few KB at most:
// small inputs keep the fuzzers fast.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/playlist.h"
#include "shell/paths.h"
#include "config_tool/config_model.h"
#include "fuzz/replay_level.h"
#include "level/scene.h"
#include "level/scene_writer.h"
#include "headless/headless_game.h"
#include "replay/replay_file.h"
#include "replay/replay_recorder.h"
#include "tests/gfx/image_fixtures.h"
#include "shell/shipped_settings.h"
#include "tools/assets/game_files.h"
#include "tools/levelc/level_compiler.h"
#include "tools/levelc/tiled_map.h"

#include <png.h>

namespace fs = std::filesystem;

namespace {

class TCorpus {
public:
    explicit TCorpus(fs::path root) : root_(std::move(root)) {}

    // Gives each fuzzer a folder of its own under the root, made on demand. Truncating means a
    // second run replaces a seed of the same name instead of adding to it, and binary mode keeps
    // line ends and NULs as given.
    void Write(const std::string& fuzzer, const std::string& name, const std::string& bytes) const {
        const fs::path directory = root_ / fuzzer;
        fs::create_directories(directory);
        std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A stream that failed to open fails the write as well, so this test catches both. The
        // exception ends the whole run through main.
        if (!out) throw std::runtime_error("cannot write " + (directory / name).string());
        std::printf("%-10s %-28s %6zu bytes\n", fuzzer.c_str(), name.c_str(), bytes.size());
    }

private:
    fs::path root_;
};

// Binary mode matters here too: the playlists and settings are read back to be seeds, and their
// line ends are part of what the readers are fed. An empty file gives an empty string, not an
// error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Turns a refused scene into an exception, so that no caller can write a partly encoded seed.
std::string Encode(const TScene& scene) {
    std::string bytes;
    std::string problem;
    if (!EncodeScene(scene, bytes, &problem)) throw std::runtime_error("scene: " + problem);
    return bytes;
}

TSceneSpline Spline(std::vector<TVec3f> points, bool closed) {
    TSceneSpline spline;
    spline.closed = closed ? 1 : 0;
    spline.points.assign(points.begin(), points.end());
    return spline;
}

// One record of every kind the format has, with names the level build
// gives a role: starts, end zones, a sound zone, a magnet, a black hole.
TScene EveryRecordScene() {
    TScene scene;
    TSceneMaterial plain;
    plain.name = "wall";
    plain.colour = {200, 120, 40};
    scene.materials.push_back(plain);

    TSceneMaterial scrolling;
    scrolling.name = "MOVX__0.5";
    // 0x2D is 32 + 8 + 4 + 1: four bits set, so the loop below adds four maps. Keep the two in
    // step when changing either.
    scrolling.mapMask = 0x2D;  // base, second, opacity and reflection maps
    for (uint8_t uvSet : {0, 1, 0, 1}) {
        TSceneTexMap map;
        map.name = "rock.png";
        map.uvSet = uvSet;
        scrolling.maps.push_back(map);
    }
    // Called once the mask and the maps are in place and before push_back, which copies the
    // material: a later change to this local would not reach the scene.
    DeriveMaterialSlots(scrolling);
    scene.materials.push_back(scrolling);

    TSceneLight point;
    point.name = "lamp";
    point.kind = TSceneLight::kPointKind;
    point.position = {10, -20, 30};
    point.colour = {1.0f, 0.5f, 0.0f};
    point.intensity = 1.0f;
    point.attenuationStart = 50;
    point.attenuationEnd = 400;
    scene.lights.push_back(point);
    TSceneLight sun;
    sun.name = "sun";
    sun.kind = 'D';
    sun.colour = {1.0f, 1.0f, 1.0f};
    sun.intensity = 0.5f;
    scene.lights.push_back(sun);

    // The kind code has to be read from the shape before the shape is moved into the record, since
    // a moved-from unique_ptr is null.
    const auto helper = [&](std::string name, std::unique_ptr<DHelper> shape) {
        THelperRecord record;
        record.name = std::move(name);
        record.kindCode = shape->KindCode();
        record.shape = std::move(shape);
        scene.helpers.push_back(std::move(record));
    };
    // The eight helpers use five shape classes between them: Point, Box, Cylinder, Sphere and
    // Cube. A new shape class needs a line here to be in the seed.
    helper("VANTO", std::make_unique<Point>(TVec3f{0, 0, 0}));
    helper("START2", std::make_unique<Point>(TVec3f{50, 0, 20}));
    helper("END2", std::make_unique<Box>(TVec3f{300, -40, -20}, TVec3f{340, 40, 20}));
    helper("END", std::make_unique<Cylinder>(TVec3f{-300, 40, 0}, 80.0f, 30.0f));
    helper("SOUND0", std::make_unique<Sphere>(TVec3f{100, 0, 0}, 60.0f));
    helper("MAGNET1", std::make_unique<Point>(TVec3f{0, 0, 150}));
    helper("BHOLE1", std::make_unique<Point>(TVec3f{-150, 0, -100}));
    helper("CP1", std::make_unique<Cube>(TVec3f{20, 0, 20}, 5.0f));

    TSceneShape walls;
    walls.name = "walls";
    // The closed flag joins the last corner to the first, so the rectangle lists four points and
    // does not repeat one. The DEATHPIT line below is the open case, with two points.
    walls.splines.push_back(Spline({{-400, 0, 200}, {400, 0, 200}, {400, 0, -200}, {-400, 0, -200}}, true));
    scene.shapes.push_back(std::move(walls));
    TSceneShape death;
    death.name = "DEATHPIT";
    death.splines.push_back(Spline({{-100, 0, -150}, {100, 0, -150}}, false));
    scene.shapes.push_back(std::move(death));

    TSceneMesh mesh;
    mesh.name = "floor";
    mesh.kindLetter = 'M';
    // Counted from zero, this is the scrolling material. Its maps name UV sets 0 and 1, which is
    // why the mesh gets two sets below.
    mesh.materialIndex = 1;
    mesh.bounds = Box(TVec3f{-400, -40, -200}, TVec3f{400, 40, -190});
    mesh.sphere = Sphere(TVec3f{0, 0, -195}, 400.0f);
    // One triangle: positions, normals and the coordinates of each UV set run in parallel, three
    // entries each, one per corner. Adding a corner means extending all of them.
    mesh.positions = {{-400, 0, -200}, {400, 0, -200}, {400, 0, -190}};
    mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.uvSets.resize(2);
    for (TSceneUVSet& uvSet : mesh.uvSets) uvSet.coords = {{0, 0}, {1, 0}, {1, 1}};
    scene.meshes.push_back(std::move(mesh));
    return scene;
}

// A small room as the level compiler makes it: a floor block, a ledge, a
// deadly strip, a magnet, the start and the end zone.
const char* const kSmallRoomMap = R"({
 "type": "map", "orientation": "orthogonal",
 "layers": [
  { "type": "objectgroup", "name": "Walls", "objects": [
   { "id": 1, "name": "floor", "x": 0, "y": 300, "width": 400, "height": 40 },
   { "id": 2, "name": "ledge", "x": 150, "y": 100, "polyline": [ { "x": 0, "y": 0 }, { "x": 80, "y": 10 } ] },
   { "id": 3, "name": "DEATH1", "x": 0, "y": 290, "polyline": [ { "x": 300, "y": 0 }, { "x": 400, "y": 0 } ] } ] },
  { "type": "objectgroup", "name": "Markers", "objects": [
   { "id": 4, "name": "VANTO", "point": true, "x": 50, "y": 250 },
   { "id": 5, "name": "MAGNET1", "point": true, "x": 200, "y": 50 },
   { "id": 6, "name": "END", "x": 330, "y": 200, "width": 40, "height": 40 } ] } ] })";

// Three scenes of growing reach: an empty one, one filled in by hand to cover the record kinds,
// and one that went through the map parser and the level compiler, so its records are laid out as
// in a built level.
void WriteScenes(const TCorpus& corpus) {
    corpus.Write("scene", "header_only.DME", Encode(TScene()));
    corpus.Write("scene", "every_record.DME", Encode(EveryRecordScene()));
    corpus.Write("scene", "compiled_room.DME", Encode(CompileLevel(ParseTiledMap(kSmallRoomMap), {}).scene));
}

// Repeatable filler, so a rerun gives the same files. The cast keeps the low eight bits: the bytes
// start 11, 48, 85, and at i = 7 the sum 270 becomes 14. As 37 is odd, 256 bytes pass before the
// pattern repeats.
std::string Gradient(uint32_t width, uint32_t height, int channels) {
    std::string bytes;
    for (uint32_t i = 0; i < width * height * static_cast<uint32_t>(channels); ++i) {
        bytes.push_back(static_cast<char>(i * 37 + 11));
    }
    return bytes;
}

// Each format has its own corpus folder, because the image fuzzer is built once per file extension
// and each build reads one format.
void WriteImages(const TCorpus& corpus) {
    TBmpSpec rgb;
    rgb.width = 3;  // rows padded to 12 bytes
    rgb.height = 2;
    // Asking for four pixels a row gives the padded size: 4 * 3 = 12 bytes, of which 9 are the
    // three pixels and 3 are padding, so 24 bytes for both rows.
    rgb.pixels = Gradient(4, 2, 3);
    corpus.Write("image_bmp", "rgb_3x2.bmp", MakeBmp(rgb));
    TBmpSpec topDown = rgb;
    // In a BMP a negative height means the rows are stored from the top down. The pixel bytes stay
    // the same.
    topDown.height = -2;
    corpus.Write("image_bmp", "rgb_top_down.bmp", MakeBmp(topDown));
    TBmpSpec indexed;
    indexed.width = 6;
    indexed.height = 2;
    indexed.bitCount = 8;
    indexed.colourCount = 4;
    indexed.palette = Gradient(4, 1, 4);
    // Two rows of six indices, each padded with two zeros to 8 bytes. The indices stay within 0 to
    // 3 because the palette has four entries. The explicit length is needed, as the text starts
    // with a NUL and would otherwise come out empty.
    indexed.pixels = std::string("\0\1\2\3\1\0\0\0\3\2\1\0\2\2\0\0", 16);
    corpus.Write("image_bmp", "indexed_6x2.bmp", MakeBmp(indexed));
    TBmpSpec v5 = indexed;
    v5.infoSize = 124;
    // For an 8-bit BMP a colour count of 0 means the full 256, so the palette grows to 256 entries
    // of 4 bytes.
    v5.colourCount = 0;
    v5.palette = Gradient(256, 1, 4);
    corpus.Write("image_bmp", "indexed_v5_header.bmp", MakeBmp(v5));

    corpus.Write("image_tga", "rgb_2x2.tga", MakeTga(kTgaTrueColour, 2, 2, 24, 0, Gradient(2, 2, 3)));
    // The descriptor 0x28 is 0x20, rows from the top, plus 8, the number of alpha bits.
    corpus.Write("image_tga", "rgba_top_left.tga", MakeTga(kTgaTrueColour, 3, 2, 32, 0x28, Gradient(3, 2, 4)));
    // 0x82 is a run packet: the low seven bits plus one give 3 pixels, all 10 20 30. 0x02 is a raw
    // packet of 3 pixels, 9 bytes. Together they make the 6 pixels of a 3x2 picture.
    corpus.Write("image_tga", "rle_rgb.tga",
                 MakeTga(kTgaRunLength, 3, 2, 24, 0, std::string("\x82\x10\x20\x30\x02\x01\x02\x03\x04\x05\x06\x07\x08\x09", 14)));
    // One raw pixel, then a run of three. With two pixels to a row, the run crosses from the first
    // row into the second.
    corpus.Write("image_tga", "rle_rgba.tga",
                 MakeTga(kTgaRunLength, 2, 2, 32, 0, std::string("\x00\x01\x02\x03\x04\x82\x10\x20\x30\x40", 10)));
    // The 768 bytes of colour map come first, then four indices, which touch both ends of the map:
    // 0, 1, 254 and 255.
    corpus.Write("image_tga", "colour_mapped.tga",
                 MakeTga(kTgaColourMapped, 2, 2, 8, 0, Gradient(256, 1, 3) + std::string("\x00\x01\xFE\xFF", 4)));

    // DXT1 takes 8 bytes for a 4x4 block. The 8x8 level has four blocks, 32 bytes; the 4x4, 2x2
    // and 1x1 levels still take a whole block each, so the data is 56 bytes.
    corpus.Write("image_dds", "dxt1_mips.dds", MakeDds("DXT1", 8, 8, 32, 4, 32 + 8 + 8 + 8));
    corpus.Write("image_dds", "dxt3.dds", MakeDds("DXT3", 4, 4, 16, 1, 16));
    // DXT5 blocks are 16 bytes, so 8x4 needs two of them. The header gives a mip count of 0
    // although one level is present.
    corpus.Write("image_dds", "dxt5_no_mip_count.dds", MakeDds("DXT5", 8, 4, 32, 0, 32));

    const TBytes rgbRows = ToBytes(Gradient(3, 2, 3));
    corpus.Write("image_png", "rgb_3x2.png", MakePng(3, 2, PNG_FORMAT_RGB, rgbRows));
    corpus.Write("image_png", "rgba_2x2.png", MakePng(2, 2, PNG_FORMAT_RGBA, ToBytes(Gradient(2, 2, 4))));
    corpus.Write("image_png", "grey_4x2.png", MakePng(4, 2, PNG_FORMAT_GRAY, ToBytes(Gradient(4, 2, 1))));
    corpus.Write("image_png", "grey_alpha.png", MakePng(2, 2, PNG_FORMAT_GA, ToBytes(Gradient(2, 2, 2))));
    corpus.Write("image_png", "palette.png",
                 MakePng(3, 2, PNG_FORMAT_RGB_COLORMAP, ToBytes(std::string("\0\1\2\2\1\0", 6)),
                         ToBytes(Gradient(3, 1, 3)), 3));
    // Linear samples are 16 bits wide: four channels of two bytes make 8 bytes a pixel, hence the
    // 8 passed as the channel count.
    corpus.Write("image_png", "linear_16bit.png",
                 MakePng(2, 2, PNG_FORMAT_LINEAR_RGB_ALPHA, ToBytes(Gradient(2, 2, 8))));

    corpus.Write("image_jpeg", "rgb_8x8.jpg", MakeJpeg(8, 8, 3, ToBytes(Gradient(8, 8, 3)), 90));
    // Neither side is a multiple of the 8-pixel JPEG block, so this picture has partly used blocks
    // at its right and bottom edges.
    corpus.Write("image_jpeg", "rgb_17x9.jpg", MakeJpeg(17, 9, 3, ToBytes(Gradient(17, 9, 3)), 50));
    corpus.Write("image_jpeg", "grey_8x8.jpg", MakeJpeg(8, 8, 1, ToBytes(Gradient(8, 8, 1)), 90));
    corpus.Write("image_jpeg", "cmyk_8x8.jpg", MakeJpeg(8, 8, 4, ToBytes(Gradient(8, 8, 4)), 90));
}

// The lists in the forms the game directory holds them.
void WritePlaylists(const TCorpus& corpus, const fs::path& scratch) {
    // WritePlaylist only writes to a named file, so the list goes through a scratch file and is
    // read back as bytes. The same file serves both calls.
    const auto written = [&](const std::vector<TPlaylistEntry>& entries) {
        const std::string file = (scratch / "list.m3u").string();
        if (!WritePlaylist(file, entries)) throw std::runtime_error("cannot write " + file);
        return ReadFile(file);
    };
    corpus.Write("playlist", "levels.m3u",
                 written({{"Levels/01_first_swing.DME", "01_first_swing.DME", 0},
                          {"Levels\\02_hook_shot.DME", "02_hook_shot.DME", 0},
                          {"Levels/03_glass_cave.DME", "03_glass_cave.DME", 0}}));
    // The first title has a comma in it, the character that also separates the length from the
    // title in an EXTINF line.
    corpus.Write("playlist", "music.m3u",
                 written({{"/home/player/Music/theme, part 1.ogg", "theme, part 1.ogg", 8},
                          {"Music/hook_line.ogg", "hook_line.ogg", -1}}));
    corpus.Write("playlist", "effects.m3u",
                 "#EXTM3U\r\nSounds/shot.wav\r\nSounds/attach.wav\r\n\r\nSounds/collision.wav\r\n");
    // Bare line feeds, text after the header word, and a last EXTINF with neither a comma nor an
    // entry following it.
    corpus.Write("playlist", "lf_line_ends.m3u", "#EXTM3U extended\n#EXTINF:12,title\nMusic/a.ogg\n#EXTINF:x\n");
    corpus.Write("playlist", "header_only.m3u", "#EXTM3U");
}

void WriteSettings(const TCorpus& corpus, const fs::path& scratch) {
    corpus.Write("settings", "shipped.ini", ShippedSettingsText());
    // As the settings tool saves a file it found missing.
    fs::create_directories(scratch / "tool");
    TConfigModel model;
    // The folder was just made inside the emptied scratch directory, so there is no settings file
    // to load. Save returns a text of problems, and an empty one means success.
    model.Load((scratch / "tool").string());
    if (!model.Save().empty()) throw std::runtime_error("the tool model could not save");
    corpus.Write("settings", "tool_saved.ini", ReadFile(scratch / "tool/settings.ini"));
    // Mixes what a hand edit may leave: a section repeated in other case, quotes, comments, both
    // kinds of line end, negative, huge and infinite numbers, and a last key cut off before its
    // equals sign.
    corpus.Write("settings", "hand_edited.ini",
                 "[video]\nWidth = 1024 ; big\nheight=\"768\"\n[Video]\nbpp=16\n; comment\n"
                 "[Sound]\r\nmusic_vol=-5\r\neffect_vol=1e9\r\n[Physics]\ngravity=-1.5e-1\nmax_length=inf\n"
                 "[Keys]\nleft=  +30x\n[Camera]\nz");
}

void WriteMaps(const TCorpus& corpus, const fs::path& source) {
    for (const fs::directory_entry& entry : fs::directory_iterator(source / "content/levels")) {
        if (entry.path().extension() != ".tmj") continue;
        corpus.Write("tiled_map", entry.path().filename().string(), ReadFile(entry.path()));
    }
    corpus.Write("tiled_map", "every_kind.tmj", ReadFile(source / "tests/levelc/fixtures/every_kind.tmj"));
}

// Runs on the replay fuzzer's level, recorded as the game records them: the
// ball let go at once, at catch-up 1 and 8, and a swing on a new hook first.
void WriteReplays(const TCorpus& corpus) {
    // Declared first so that it is destroyed last, after the current directory has been moved back
    // out of it at the end.
    const TTempDir game;
    std::string problem;
    if (!WriteReplayFuzzLevel(game, problem)) throw std::runtime_error("replay level: " + problem);
    const fs::path before = fs::current_path();
    fs::current_path(game.Path());
    struct TSeed {
        const char* name;
        int catchUp;
        bool swing;
    };
    for (const TSeed& seed : {TSeed{"drop_frame_by_frame.replay", 1, false}, TSeed{"drop_catch_up.replay", 8, false},
                              TSeed{"swing_let_go.replay", 8, true}}) {
        // A new game for each seed, so nothing carries over from the run before.
        THeadlessGame run{TSettingsFile(SettingsPath())};
        run.SetCatchUp(seed.catchUp);
        TReplayRecorder recorder;
        std::string bytes;
        // Keeps the first finished replay only. Filling bytes is also what ends the frame loop
        // below.
        recorder.SetFinishedHandler([&](TReplay&& replay) {
            if (bytes.empty()) bytes = EncodeReplay(replay);
        });
        // Attached before NewGame, so the recorder is in place when the run starts.
        run.Game().SetRecorder(&recorder);
        run.NewGame();
        // The limit of 600 frames ends a run that never finishes; bytes is then still empty and
        // the check after the loop throws.
        for (int frame = 0; frame < 600 && bytes.empty(); ++frame) {
            // Built anew each frame, so an input lasts for one frame unless it is set again. A
            // swing seed aims on frame 3, uses button 0 on frame 4 and button 1 on frame 30; a
            // drop seed uses button 1 on frame 3.
            TScriptFrame input;
            if (frame == 1) input.taps = {key_code::kEnter};
            if (seed.swing && frame == 3) {
                input.aim = true;
                input.aimX = 100;
                input.aimY = 150;
            }
            if (seed.swing && frame == 4) input.buttons[0] = 2;
            // The level starts on a rope to the ceiling: let go of it.
            if (frame == (seed.swing ? 30 : 3)) input.buttons[1] = 2;
            run.Frame(input);
        }
        // The recorder is declared after the game and so destroyed before it. Detaching it keeps
        // the game from holding a pointer to a dead object.
        run.Game().SetRecorder(nullptr);
        if (bytes.empty()) throw std::runtime_error(std::string("replay ") + seed.name + ": the run did not finish");
        corpus.Write("replay", seed.name, bytes);
        // The board's fuzzer submits them (its first byte picks the request).
        corpus.Write("board_request", std::string("submit_") + seed.name, std::string(1, '\0') + bytes);
    }
    // A new player, a name taken, a count, a name with markup.
    corpus.Write("board_request", "register.json", "\x01{\"name\":\"Ann\"}");
    // The board's fuzzer sets up a player of this name and renames that same player, so this one
    // input tries both registering a taken name and renaming to the name already held.
    corpus.Write("board_request", "rename_same.json", "\x01{\"name\":\"Renamed\"}");
    // The literal is split because a hex escape takes every hex digit after it: joined up, the 1
    // and 0 would become part of the escape.
    corpus.Write("board_request", "count", "\x02" "10");
    // Byte 3 picks the request that renders a page. The name is 10 characters long, within the 24
    // that request keeps, so its closing tag survives.
    corpus.Write("board_request", "markup_name", "\x03<b>Eve</b>");
    fs::current_path(before);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vanto_fuzz_seeds SOURCE_DIR CORPUS_DIR\n");
        return 2;
    }
    const fs::path source = argv[1];
    const TCorpus corpus(argv[2]);
    const fs::path scratch = fs::temp_directory_path() / "vanto-fuzz-seeds";
    try {
        // A failed run returns before the removal at the end and leaves its scratch files behind,
        // so they are cleared here first. WriteSettings depends on this to find no settings file.
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        WriteScenes(corpus);
        WriteImages(corpus);
        WritePlaylists(corpus, scratch);
        WriteSettings(corpus, scratch);
        WriteMaps(corpus, source);
        WriteReplays(corpus);
    } catch (const std::exception& failure) {
        // Failures thrown by the steps above end up here with exit code 1; a wrong argument count
        // gives 2. Seeds written before the failure stay in the corpus.
        std::fprintf(stderr, "vanto_fuzz_seeds: %s\n", failure.what());
        return 1;
    }
    fs::remove_all(scratch);
    return 0;
}
