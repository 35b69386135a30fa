// The generated game directory holds every file the game asks for, in the
// sizes and formats it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "audio/playlist.h"
#include "shell/paths.h"
#include "shell/profile_file.h"
#include "shell/settings.h"
#include "tests/assets/decoded_files.h"
#include "tests/support/temp_dir.h"
#include "shell/shipped_settings.h"
#include "tools/assets/game_files.h"

namespace {

std::string GameFile(const std::string& relative) { return JoinPath(VANTO_GAME_DIR, ToNativePath(relative)); }

// Clearing the lowest set bit leaves 0 only when it was the sole one: 256 & 255 is 0, but 96 & 95
// is 64. Zero would pass that test and is ruled out first.
bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Which edges must join up: Both checks left against right and top against bottom, AlongT only top
// against bottom.
enum class TTiling { None, Both, AlongT };

// The alpha flag is exact in both directions: a picture marked false must be stored as RGB, not as
// RGBA that happens to be opaque.
struct TPictureCase {
    const char* file;
    uint32_t width, height;
    bool alpha;
    TTiling tiling;
};

// A picture left out of this table gets no check of its size, format or seams, though the tests
// that walk the folders still see it.
const TPictureCase kPictures[] = {
    {"Textures/metal_plate.png", 256, 256, false, TTiling::Both},
    {"Textures/metal_tread.png", 256, 256, false, TTiling::Both},
    {"Textures/tech_panel.png", 256, 256, false, TTiling::Both},
    {"Textures/stone_bricks.png", 256, 256, false, TTiling::Both},
    {"Textures/rock.png", 256, 256, false, TTiling::Both},
    {"Textures/dirt.png", 256, 256, false, TTiling::Both},
    {"Textures/grass.png", 256, 256, false, TTiling::Both},
    {"Textures/wood_planks.png", 256, 256, false, TTiling::Both},
    {"Textures/ice.png", 256, 256, false, TTiling::Both},
    {"Textures/lava.png", 256, 256, false, TTiling::Both},
    {"Textures/hazard_stripes.png", 256, 256, false, TTiling::Both},
    {"Textures/water.png", 256, 256, false, TTiling::Both},
    {"Textures/glass.png", 256, 256, true, TTiling::Both},
    {"Textures/end_zone.png", 256, 256, true, TTiling::None},
    {"Textures/magnet.png", 256, 256, true, TTiling::None},
    {"Textures/black_hole.png", 256, 256, true, TTiling::None},
    {"Textures/sound_zone.png", 256, 256, true, TTiling::None},
    {"Textures/backdrop_sky.png", 512, 512, false, TTiling::Both},
    {"Textures/backdrop_nebula.png", 512, 512, false, TTiling::Both},
    {"Textures/chrome.png", 256, 256, false, TTiling::None},
    {"Textures/vanto.png", 256, 256, false, TTiling::None},
    {"Textures/rope.png", 64, 128, false, TTiling::AlongT},
    {"Menu/cursor.png", 64, 64, true, TTiling::None},
    {"Menu/background.png", 1024, 1024, true, TTiling::None},
    {"Menu/MainMenu.png", 1024, 512, true, TTiling::None},
    {"Menu/GameMenu.png", 1024, 512, true, TTiling::None},
    {"Menu/Credits.png", 1024, 1024, true, TTiling::None},
};

// Mean colour difference between column x and column x + 1 (wrapping), or
// between rows when `rows` is set.
double EdgeDifference(const TDecodedPicture& p, uint32_t at, bool rows) {
    // The count is the number of pixels along one line, the limit the number of lines. Setting
    // `rows` swaps the two.
    const uint32_t count = rows ? p.width : p.height;
    const uint32_t limit = rows ? p.height : p.width;
    double sum = 0.0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* a = rows ? p.At(i, at) : p.At(at, i);
        // The modulo gives the last line the first as its neighbour, which is the seam itself: in
        // a picture 256 wide, column 255 is compared with column 0.
        const uint8_t* b = rows ? p.At(i, (at + 1) % limit) : p.At((at + 1) % limit, i);
        // The three colour differences are added, not averaged, so the result runs from 0 to 765 a
        // pixel. Alpha plays no part.
        for (int c = 0; c < 3; ++c) sum += std::abs(a[c] - b[c]);
    }
    return sum / count;
}

// The seam where a tiled texture meets its next copy must look like any
// other neighbouring pair of lines.
void ExpectSeamless(const TDecodedPicture& p, bool rows, const char* file) {
    const uint32_t limit = rows ? p.height : p.width;
    double interior = 0.0;
    // Stops one short of the last line, whose neighbour is across the seam; that pair must not
    // influence the mean it is judged by.
    for (uint32_t i = 0; i + 1 < limit; ++i) interior += EdgeDifference(p, i, rows);
    interior /= limit - 1;
    // The fixed 2 leaves room for pictures that are almost flat, where three times the interior
    // mean is close to nothing. An interior mean of 4 allows 14 at the seam.
    EXPECT_LE(EdgeDifference(p, limit - 1, rows), interior * 3.0 + 2.0)
        << file << (rows ? " top and bottom" : " left and right");
}

}  // namespace

TEST(GameDirectory, PicturesDecodeAtTheSizesAndFormatsTheGameReads) {
    for (const TPictureCase& c : kPictures) {
        SCOPED_TRACE(c.file);
        const TDecodedPicture p = DecodePng(GameFile(c.file));
        // An assertion leaves the whole test, so the pictures after an unreadable one are not
        // looked at. The expectations below report a mismatch and go on.
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        // The game's reader takes 8-bit RGB or RGBA without conversions.
        EXPECT_EQ(p.bitDepth, 8);
        EXPECT_EQ(p.colourType, c.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(p.interlace, PNG_INTERLACE_NONE);
        EXPECT_TRUE(IsPowerOfTwo(p.width) && IsPowerOfTwo(p.height));
        // False compares columns, the left and right edges; true compares rows, the top and bottom
        // edges.
        if (c.tiling == TTiling::Both) ExpectSeamless(p, false, c.file);
        if (c.tiling != TTiling::None) ExpectSeamless(p, true, c.file);
    }
}

TEST(GameDirectory, EveryTextureIsListedForLevelAuthors) {
    std::ifstream readme(std::string(VANTO_SOURCE_DIR) + "/content/README.md");
    ASSERT_TRUE(readme) << "content/README.md is missing";
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    std::set<std::string> documented;
    // Every `name.png` in backticks, the name made of lower-case letters and '_'.
    for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open + 1)) {
        const size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string name = text.substr(open + 1, close - open - 1);
        // A name of four characters or fewer has no room for a stem before the extension. It gets
        // an empty one here and is dropped below, so a bare `.png` in the text does not count as a
        // texture.
        const std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
        if (!stem.empty() && name.compare(stem.size(), 4, ".png") == 0 &&
            stem.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos) {
            documented.insert(name);
        }
        // The search goes on behind the closing backtick; otherwise it would be taken for an
        // opening one and the text between two names would be read as a name.
        open = close;
    }
    // The precompressed twins are the same pictures.
    std::set<std::string> generated;
    for (const auto& entry : std::filesystem::directory_iterator(GameFile("Textures"))) {
        if (entry.path().extension() == ".png") generated.insert(entry.path().filename().string());
    }
    // Comparing whole sets catches both kinds of drift: a texture the README does not mention and
    // a mentioned one that is not generated.
    EXPECT_EQ(documented, generated);
}

namespace {

// The top level of a DDS file of DXT1 or DXT5 blocks, decoded to RGBA rows
// from the bottom (as stored); empty on anything unexpected.
struct TDecodedDds {
    uint32_t width = 0, height = 0, mipCount = 0;
    bool alpha = false;
    std::vector<uint8_t> rgba;
};

TDecodedDds DecodeDds(const std::string& bytes) {
    TDecodedDds dds;
    const auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    // The 4-byte magic and the 124-byte header make up 128 bytes, and the offsets read below count
    // from the start of the file.
    if (bytes.size() < 128 || bytes.compare(0, 4, "DDS ") != 0) return dds;
    dds.height = u32(12);
    dds.width = u32(16);
    dds.mipCount = u32(28);
    const std::string fourCc = bytes.substr(84, 4);
    if (fourCc != "DXT1" && fourCc != "DXT5") return dds;
    dds.alpha = fourCc == "DXT5";
    // Both formats pack 4 x 4 pixels into a block. DXT5 puts 8 bytes of alpha before the same 8
    // bytes of colour that make up a whole DXT1 block, hence the shift by 8 where the colours are
    // read.
    const size_t blockBytes = dds.alpha ? 16 : 8;
    // Rounded up, as a partly filled block is stored whole: 5 pixels need 2 blocks. The size check
    // after it covers the top level only, not the smaller ones.
    const size_t blocksWide = (dds.width + 3) / 4, blocksHigh = (dds.height + 3) / 4;
    if (bytes.size() < 128 + blocksWide * blocksHigh * blockBytes) return dds;
    dds.rgba.assign(static_cast<size_t>(dds.width) * dds.height * 4, 0);
    // Widens a 5-6-5 colour to 8 bits, with k choosing red, green or blue. The top bits are
    // repeated at the bottom so that the full range is reached: red 31 becomes 255 and red 16
    // becomes 132.
    const auto colour = [](uint16_t c, int k) {
        const int v[3] = {(c >> 11) & 31, (c >> 5) & 63, c & 31};
        return k == 1 ? (v[1] << 2) | (v[1] >> 4) : (v[k] << 3) | (v[k] >> 2);
    };
    size_t at = 128;
    for (size_t by = 0; by < blocksHigh; ++by) {
        for (size_t bx = 0; bx < blocksWide; ++bx, at += blockBytes) {
            const size_t c = at + (dds.alpha ? 8 : 0);
            const uint16_t c0 = uint16_t(uint8_t(bytes[c]) | uint8_t(bytes[c + 1]) << 8);
            const uint16_t c1 = uint16_t(uint8_t(bytes[c + 2]) | uint8_t(bytes[c + 3]) << 8);
            const uint32_t indices = u32(c + 4);
            // For DXT1 these values stay and alphaBits remains 0, so each pixel picks entry 0 and
            // comes out opaque.
            int alphas[8] = {255, 255, 255, 255, 255, 255, 255, 255};
            uint64_t alphaBits = 0;
            if (dds.alpha) {
                alphas[0] = uint8_t(bytes[at]);
                alphas[1] = uint8_t(bytes[at + 1]);
                for (int k = 1; k < 7; ++k) alphas[k + 1] = ((7 - k) * alphas[0] + k * alphas[1]) / 7;
                // Six bytes hold sixteen 3-bit indices, lowest bits first, so pixel i finds its
                // own at bit 3 * i. They need a 64-bit value since 48 bits are used.
                for (int i = 0; i < 6; ++i) alphaBits |= uint64_t(uint8_t(bytes[at + 2 + i])) << (8 * i);
            }
            for (int i = 0; i < 16; ++i) {
                // Pixels are numbered row by row within the block: number 6 lies 2 across and 1
                // along in the stored row order.
                const size_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Where a side is not a multiple of 4, the last block reaches past the picture.
                // Those pixels have no place in the output, and writing them would hit another row
                // or run off the end.
                if (x >= dds.width || y >= dds.height) continue;
                // Each pixel has a 2-bit index into the four colours made from the block's two end
                // colours.
                const int index = (indices >> (2 * i)) & 3;
                uint8_t* out = &dds.rgba[(y * dds.width + x) * 4];
                for (int k = 0; k < 3; ++k) {
                    const int a = colour(c0, k), b = colour(c1, k);
                    const int v[4] = {a, b, (2 * a + b) / 3, (a + 2 * b) / 3};
                    out[k] = uint8_t(v[index]);
                }
                out[3] = uint8_t(alphas[(alphaBits >> (3 * i)) & 7]);
            }
        }
    }
    return dds;
}

}  // namespace

// Each picture's precompressed twin is the same picture, turned bottom row
// first as the game uploads it, with every mip level down to 1 x 1.
TEST(GameDirectory, EveryPictureHasACompressedTwinThatLooksTheSame) {
    std::vector<std::string> pictures;
    for (const char* folder : {"Textures", "Menu"}) {
        for (const auto& entry : std::filesystem::directory_iterator(GameFile(folder))) {
            if (entry.path().extension() == ".png") pictures.push_back(entry.path().string());
        }
    }
    // Without a lower limit, nearly empty folders would let the loop below pass with next to
    // nothing checked.
    ASSERT_GT(pictures.size(), 20u);
    for (const std::string& png : pictures) {
        SCOPED_TRACE(png);
        const TDecodedPicture p = DecodePng(png);
        ASSERT_TRUE(p.ok);
        // Cuts the four characters of `.png` and looks for the twin beside the picture. Contents
        // that are not a usable DDS file give an empty result, which the next line turns into a
        // failure.
        const TDecodedDds dds = DecodeDds(TTempDir::ReadFile(png.substr(0, png.size() - 4) + ".dds"));
        ASSERT_FALSE(dds.rgba.empty());
        EXPECT_EQ(dds.width, p.width);
        EXPECT_EQ(dds.height, p.height);
        // The format must follow the picture: DXT5 for one with an alpha channel, DXT1 for one
        // without.
        EXPECT_EQ(dds.alpha, p.channels == 4);
        uint32_t levels = 1;
        // The chain ends when the longer side reaches 1, so that side alone sets its length: 1024
        // x 512 needs 11 levels, 256 x 256 needs 9.
        for (uint32_t side = std::max(p.width, p.height); side > 1; side /= 2) ++levels;
        EXPECT_EQ(dds.mipCount, levels);
        double error = 0.0;
        for (uint32_t y = 0; y < p.height; ++y) {
            for (uint32_t x = 0; x < p.width; ++x) {
                // Colour matters only where the pixel can be seen.
                if (p.Alpha(x, y) == 0) continue;
                // The PNG's rows start at the top and the twin's at the bottom, so row 0 here is
                // compared with the twin's last row.
                const uint8_t* twin = &dds.rgba[((p.height - 1 - y) * p.width + x) * 4];
                for (int k = 0; k < 3; ++k) error += std::abs(p.At(x, y)[k] - twin[k]);
                // Alpha is one more channel in the sum, and the mean below divides by the channel
                // count to match.
                if (p.channels == 4) error += std::abs(p.Alpha(x, y) - twin[3]);
            }
        }
        // No more than S3TC itself loses on the noisiest of them.
        EXPECT_LT(error / (double(p.width) * p.height * p.channels), 6.0) << "mean error per channel";
    }
}

TEST(GameDirectory, ButtonSheetsHaveATitleAndBothLooksOfEachLabelledRow) {
    // One sheet of button pictures and the rows, counted from 0 at the top, that must hold a
    // button. Row 0 is the title and is checked on its own.
    struct TSheet {
        const char* file;
        std::set<int> labelledRows;
    };
    for (const TSheet& sheet : {TSheet{"Menu/MainMenu.png", {1, 2, 3, 4, 5, 6, 7}}, TSheet{"Menu/GameMenu.png", {1, 2, 3, 4, 5}}}) {
        SCOPED_TRACE(sheet.file);
        const TDecodedPicture p = DecodePng(GameFile(sheet.file));
        ASSERT_TRUE(p.ok);
        // A sheet is a grid of eight rows and two columns, with the normal look on the left and
        // the selected one on the right. At 1024 x 512 a cell is 512 x 64 pixels.
        const uint32_t rowHeight = p.height / 8, half = p.width / 2;
        // Counts the pixels of a row that are not fully clear, from x0 up to but not including x1.
        auto visible = [&](int row, uint32_t x0, uint32_t x1) {
            size_t count = 0;
            for (uint32_t y = row * rowHeight; y < (row + 1) * rowHeight; ++y)
                for (uint32_t x = x0; x < x1; ++x) count += p.Alpha(x, y) > 0;
            return count;
        };
        EXPECT_GT(visible(0, 0, p.width), 2000u) << "title row";
        for (int row = 1; row < 8; ++row) {
            if (sheet.labelledRows.count(row)) {
                // A cell has 32768 pixels, so the limit asks for roughly 15 per cent of it to be
                // drawn.
                EXPECT_GT(visible(row, 0, half), 5000u) << "normal look of row " << row;
                EXPECT_GT(visible(row, half, p.width), 5000u) << "selected look of row " << row;
                // Sets each pixel against the one half a sheet to its right. The comparison takes
                // 4 bytes, so it needs RGBA sheets, and a difference in any channel counts the
                // pixel once.
                size_t differing = 0;
                for (uint32_t y = row * rowHeight; y < (row + 1) * rowHeight; ++y)
                    for (uint32_t x = 0; x < half; ++x) differing += std::memcmp(p.At(x, y), p.At(x + half, y), 4) != 0;
                EXPECT_GT(differing, 1000u) << "the selected look of row " << row << " must stand out";
            } else {
                // A row without a button must be fully clear over its whole width; one stray pixel
                // fails it.
                EXPECT_EQ(visible(row, 0, p.width), 0u) << "row " << row << " has no button";
            }
        }
    }
}

TEST(GameDirectory, SeeThroughPicturesHaveTheRightAlpha) {
    const TDecodedPicture cursor = DecodePng(GameFile("Menu/cursor.png"));
    ASSERT_TRUE(cursor.ok);
    // Opposite corners of the 64 x 64 picture must be clear, or the cursor would show as a square.
    EXPECT_EQ(cursor.Alpha(0, 0), 0);
    EXPECT_EQ(cursor.Alpha(63, 63), 0);
    EXPECT_GT(cursor.Alpha(32, 32), 200) << "the aim point is at the centre";

    // Opaque at the edge; the middle lets a paused level show through.
    const TDecodedPicture background = DecodePng(GameFile("Menu/background.png"));
    ASSERT_TRUE(background.ok);
    EXPECT_EQ(background.Alpha(0, 0), 255);
    EXPECT_LT(background.Alpha(512, 512), 255);
    EXPECT_GT(background.Alpha(512, 512), 128);

    // The credits page is drawn over the background: its surround is clear.
    const TDecodedPicture credits = DecodePng(GameFile("Menu/Credits.png"));
    ASSERT_TRUE(credits.ok);
    EXPECT_EQ(credits.Alpha(2, 2), 0);
    EXPECT_GT(credits.Alpha(512, 512), 200);
}

TEST(GameDirectory, EffectListNamesSixPlayableEffectsInEffectOrder) {
    // Read as the effect loader does: every line but the information lines.
    std::vector<std::string> paths;
    ASSERT_TRUE(ReadM3uLines(GameFile("Sounds/effects.m3u"), [&](std::string_view line) {
        if (!IsM3uInfoLine(line)) paths.emplace_back(line);
    }));
    const std::vector<std::string> expected = {"Sounds/collision.wav", "Sounds/release.wav", "Sounds/attach.wav",
                                               "Sounds/shot.wav",      "Sounds/death.wav",   "Sounds/finish.wav"};
    // Compares the order as well as the names, so two swapped lines fail even though all six files
    // exist.
    EXPECT_EQ(paths, expected);
    TPlaylist list;
    ASSERT_TRUE(list.Read(GameFile("Sounds/effects.m3u")));
    EXPECT_EQ(list.Count(), 6u);

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const TDecodedWav wav = DecodeWav(GameFile(path));
        ASSERT_TRUE(wav.ok) << wav.error;
        // Format 1 is plain integer PCM. Together with the 16 bits it fixes the one kind of sample
        // the effects may use.
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.bits, 16);
        EXPECT_EQ(wav.rate, 44100);
        // The mono track has one value per frame, so at 44100 Hz this means less than a second.
        EXPECT_LT(wav.mono.size(), 44100u) << "an effect is short";
        float peak = 0.0f;
        for (float v : wav.mono) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.3f) << "no silent effect";
        // A sound that begins or ends far from zero makes the speaker jump from or to silence,
        // which is heard as a click. Hence both end samples must be close to 0.
        EXPECT_LT(std::fabs(wav.mono.front()), 0.02f) << "starts without a click";
        EXPECT_LT(std::fabs(wav.mono.back()), 0.02f) << "ends without a click";
    }
}

TEST(GameDirectory, ZoneSoundsLoopWithoutAClick) {
    TPlaylist list;
    ASSERT_TRUE(list.Read(GameFile("effects/effects.m3u")));
    ASSERT_EQ(list.Count(), 5u);
    for (const TPlaylistEntry& entry : list.entries) {
        SCOPED_TRACE(entry.path);
        const TDecodedWav wav = DecodeWav(GameFile(entry.path));
        ASSERT_TRUE(wav.ok) << wav.error;
        EXPECT_EQ(wav.rate, 44100);
        // Two seconds at the rate checked above.
        EXPECT_GE(wav.mono.size(), 44100u * 2) << "a loop long enough not to sound repetitive";
        // Collects the mean change between neighbouring samples, the yardstick for the loop's
        // seam. With a mean of 0.01 the jump from the end to the start may be 0.055; the constant
        // 0.005 in that limit leaves room for very smooth sounds.
        double step = 0.0;
        float peak = 0.0f;
        for (size_t i = 1; i < wav.mono.size(); ++i) {
            step += std::fabs(wav.mono[i] - wav.mono[i - 1]);
            peak = std::max(peak, std::fabs(wav.mono[i]));
        }
        // There is one pair fewer than there are samples, as the loop above starts at the second.
        step /= static_cast<double>(wav.mono.size() - 1);
        EXPECT_GT(peak, 0.2f);
        // From the last sample back to the first is a step like any other.
        EXPECT_LE(std::fabs(wav.mono.back() - wav.mono.front()), step * 5.0 + 0.005);
    }
}

TEST(GameDirectory, MusicTracksAreValidOggVorbisOfAtLeastAMinute) {
    TPlaylist list;
    ASSERT_TRUE(list.Read(GameFile("Music/playlist.m3u")));
    ASSERT_GE(list.Count(), 2u);
    for (const TPlaylistEntry& entry : list.entries) {
        SCOPED_TRACE(entry.path);
        const TDecodedOgg ogg = DecodeOgg(GameFile(entry.path));
        ASSERT_TRUE(ogg.ok);
        EXPECT_EQ(ogg.channels, 2);
        EXPECT_EQ(ogg.rate, 44100);
        EXPECT_GE(ogg.seconds, 60.0);
        // The playlist stores whole seconds, rounded to the nearest: a track of 75.4 s must be
        // listed as 75 and one of 75.6 s as 76. Replacing a track therefore means updating its
        // entry as well.
        EXPECT_EQ(entry.seconds, static_cast<int32_t>(std::lround(ogg.seconds)));
        // The listed title must equal the TITLE comment inside the track, letter for letter.
        EXPECT_EQ(entry.title, ogg.title);
        // The rms reflects loudness over the whole track, so a single loud peak in near silence
        // does not pass.
        EXPECT_GT(ogg.rms, 0.05) << "audible";
        EXPECT_LE(ogg.peak, 1.0f);
    }
}

TEST(GameDirectory, SettingsHoldTheShippedValuesAndTheGameDefaultsElsewhere) {
    const std::string path = GameFile("settings.ini");
    ASSERT_TRUE(std::filesystem::exists(path));
    for (const TSettingKey& key : AllSettingKeys()) {
        SCOPED_TRACE(std::string(key.section) + "/" + key.key);
        // The fallback text tells a key that is absent from the file apart from one that is there
        // but empty.
        EXPECT_EQ(GetProfileText(path, key.section, key.key, "(missing)"),
                  ShippedSettingText(key.section, key.key));
    }
    // Every shipped value names a key the game reads.
    for (const TShippedSetting& shipped : ShippedSettings()) {
        // The loop above asks only for known keys, so a shipped value under a misspelt name would
        // go unnoticed there. This one looks in the other direction.
        const auto& keys = AllSettingKeys();
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(),
                                [&](const TSettingKey& k) {
                                    // Building strings makes the comparison go by the text, even
                                    // where the fields are character pointers.
                                    return std::string(k.section) == shipped.section && std::string(k.key) == shipped.key;
                                }))
            << shipped.section << "/" << shipped.key;
    }
    // From here on the values come through the game's own readers, so the limits apply to what the
    // game would actually use and not to the raw text.
    const TSoundSettings sound = ReadSoundSettings(path);
    EXPECT_GE(sound.musicVolume, 30);
    EXPECT_GE(sound.effectVolume, 30);
    // The campaign is proven down to 30 frames a second with catch-up on.
    EXPECT_GE(ReadPhysicsSettings(path).catchUp, 8);
    EXPECT_TRUE(ReadVideoSettings(path).vsync);
}
