/*
 * Tests the scene reader against files made by the scene writer. Fixture scenes are encoded,
 * written to a temporary directory and loaded; the result is then compared with its source, or
 * some bytes are patched first and the returned code is checked. The patches depend on the layout:
 * an 18-byte header with counts at offsets 6, 10 and 14, followed by the records. A change to that
 * layout therefore has to be followed in the offsets used here.
 */
#include "level/scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "level/name_hash.h"
#include "level/scene_writer.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

using namespace fixtures;

namespace {

class SceneFile : public ::testing::Test {
protected:
    // Writes `bytes` and loads them into `scene`.
    int32_t LoadBytes(const std::string& bytes) {
        // A refused load keeps the records read before the fault, so clearing first makes sure
        // that whatever a test finds afterwards came from these bytes.
        scene.Clear();
        return scene.Load(dir.Write("level.dme", bytes));
    }

    int32_t LoadScene(const TScene& source) { return LoadBytes(Encode(source)); }

    TTempDir dir;
    TScene scene;
};

// The smallest complete file: 18 bytes with all counts zero. Tests patch single fields of it to
// reach one particular refusal.
std::string HeaderOnly() {
    TScene empty;
    return Encode(empty);
}

// Overwrites four bytes in place, lowest byte first: 0x0A0B0C0D is stored as 0D 0C 0B 0A. The
// string does not grow, so offset + 3 must lie within it.
void PutU32(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

TEST(NameHash, MatchesTheFormat) {
    // The hash starts from the length and adds each byte plus its index, shifted by 0, 8, 16 or 24
    // bits: 3 + 97 + (99 << 8) + (101 << 16) = 6644580.
    EXPECT_EQ(NameHash("abc"), 6644580u);
    EXPECT_EQ(NameHash("a"), 98u);
    EXPECT_EQ(NameHash(""), 0u);
    // Bytes above 0x7F count as negative: 1 + (-1 + 0).
    EXPECT_EQ(NameHash("\xFF"), 0u);
    // The fifth byte shifts by 0 again: 5 + 'a' + ('a'+1 << 8) + ('a'+2 << 16) + ('a'+3 << 24) + ('a'+4).
    EXPECT_EQ(NameHash("aaaaa"), 5u + 97u + (98u << 8) + (99u << 16) + (100u << 24) + 101u);
}

TEST_F(SceneFile, HeaderOnlyLoadsEmpty) {
    ASSERT_EQ(HeaderOnly().size(), 18u);
    EXPECT_EQ(LoadBytes(HeaderOnly()), kSceneLoaded);
    EXPECT_TRUE(scene.materials.empty() && scene.lights.empty() && scene.helpers.empty());
    EXPECT_TRUE(scene.shapes.empty() && scene.meshes.empty() && scene.transparentOrder.empty());
    EXPECT_EQ(scene.path, dir.File("level.dme"));
    EXPECT_EQ(scene.pathHash, NameHash(scene.path));
}

TEST_F(SceneFile, RefusesWhatIsNoSceneFile) {
    EXPECT_EQ(scene.Load(dir.File("missing.dme")), kSceneCannotOpen);
    EXPECT_EQ(scene.Load(dir.Path().string()), kSceneCannotOpen);  // a directory

    std::string bytes = HeaderOnly();
    bytes[3] = 'e';
    EXPECT_EQ(LoadBytes(bytes), kSceneWrongVersion);
    // Byte 3 is still the wrong 'e' here, so this also shows that the signature is judged before
    // the version.
    bytes[2] = 'F';
    EXPECT_EQ(LoadBytes(bytes), kSceneNotDme);
    // Two bytes suffice for this verdict because they already differ from "DM"; a short file that
    // agrees so far counts as truncated instead.
    EXPECT_EQ(LoadBytes("XY"), kSceneNotDme);
    EXPECT_EQ(LoadBytes("DMEx"), kSceneWrongVersion);
}

TEST_F(SceneFile, ReadsBackWhatTheWriterWrote) {
    TScene source;
    FillSampleScene(source);
    ASSERT_EQ(LoadScene(source), kSceneLoaded);
    ExpectSameRecords(source, scene);

    // What the reader derives.
    const TSceneLight& lamp = scene.lights[1];
    EXPECT_TRUE(lamp.IsPoint());
    EXPECT_EQ(lamp.colour[0], 1.0f);
    EXPECT_EQ(lamp.intensity, 1.0f);
    EXPECT_EQ(scene.helpers[3].kindCode, kHelperCube);
    EXPECT_EQ(static_cast<const Cube&>(*scene.helpers[3].shape).halfEdge, 1.0f);
    EXPECT_EQ(scene.materials[1].nameHash, NameHash("glass"));
    EXPECT_EQ(scene.materials[1].maps[1].nameHash, NameHash("tex3.png"));
    EXPECT_EQ(scene.materials[1].maps[1].texture, 0u);
}

TEST_F(SceneFile, MapSlotsFollowTheMaskBits) {
    TScene source;
    // Bits 0 and 3 are set, so the material has two maps, and mapSlot translates a slot into an
    // index in maps: slot 0 gives 0, slot 3 gives 1, the others kNoMap.
    source.materials.push_back(Material("glass", 0x09));
    // Bits 6 and 7 lie beyond the six slots: they bring no maps, and the mesh using this material
    // stays opaque.
    source.materials.push_back(Material("flags", 0xC0));
    source.materials.push_back(Material("all", 0x3F));
    source.meshes.push_back(Mesh("pane", 0));
    source.meshes.push_back(Mesh("wall", 1));
    ASSERT_EQ(LoadScene(source), kSceneLoaded);

    using TSlots = std::array<uint8_t, kMapSlotCount>;
    EXPECT_EQ(scene.materials[0].mapSlot, (TSlots{0, kNoMap, kNoMap, 1, kNoMap, kNoMap}));
    EXPECT_EQ(scene.materials[0].maps[1].name, "tex3.png");
    EXPECT_EQ(scene.materials[0].MapInSlot(kMapOpacity), &scene.materials[0].maps[1]);
    EXPECT_EQ(scene.materials[1].mapSlot, (TSlots{kNoMap, kNoMap, kNoMap, kNoMap, kNoMap, kNoMap}));
    EXPECT_TRUE(scene.materials[1].maps.empty());
    EXPECT_EQ(scene.materials[2].mapSlot, (TSlots{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(scene.meshes[0].transparent);
    EXPECT_FALSE(scene.meshes[1].transparent);
}

TEST_F(SceneFile, MaterialsNamedMovScroll) {
    struct TCase {
        const char* name;
        char axis;
        float speed;
    };
    // The name must begin with MOV in capitals, and only X or Y after it sets an axis. A speed
    // needs two underscores and is read as far as it is a number, so "+3x" gives 3; without one
    // the speed stays 1.
    const TCase cases[] = {
        {"MOV", 0, 0.0f},          {"MOVX", 'X', 1.0f},         {"MOVY", 'Y', 1.0f},
        {"MOVZ", 0, 1.0f},         {"MOVX__0.5", 'X', 0.5f},     {"MOVY__ -2.5e1", 'Y', -25.0f},
        {"MOVX_", 'X', 1.0f},      {"MOVX__fast", 'X', 1.0f},    {"MOVY__+3x", 'Y', 3.0f},
        {"MOVX__", 'X', 1.0f},     {"xMOVX__2", 0, 0.0f},        {"movX__2", 0, 0.0f},
    };
    TScene source;
    for (const TCase& c : cases) source.materials.push_back(Material(c.name));
    ASSERT_EQ(LoadScene(source), kSceneLoaded);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(scene.materials[i].scrollAxis, cases[i].axis) << cases[i].name;
        // The speed matters only with an axis, so the speeds listed for rows with axis 0 are not
        // compared.
        if (cases[i].axis != 0) {
            EXPECT_EQ(scene.materials[i].scrollSpeed, cases[i].speed) << cases[i].name;
        }
        EXPECT_EQ(scene.materials[i].scrollOffset, 0.0f);
    }
}

TEST_F(SceneFile, PointLightsCarryFourteenMoreBytes) {
    TScene directional, point;
    directional.lights.push_back(Light("lamp", 'D'));
    point.lights.push_back(Light("lamp", TSceneLight::kPointKind));
    EXPECT_EQ(Encode(point).size(), Encode(directional).size() + 14);
    ASSERT_EQ(LoadScene(point), kSceneLoaded);
    EXPECT_EQ(scene.lights[0].attenuationStart, 50.0f);
    EXPECT_EQ(scene.lights[0].attenuationEnd, 400.0f);
}

TEST_F(SceneFile, NameEndsAtItsFirstZeroByte) {
    TScene source;
    // The explicit length 5 is needed, as a string built from the bare literal would end at the
    // zero byte.
    source.materials.push_back(Material(std::string("ab\0cd", 5)));
    source.materials.push_back(Material("next"));
    const std::string bytes = Encode(source);
    ASSERT_EQ(bytes[18], 5);  // the length byte still counts all five
    ASSERT_EQ(LoadBytes(bytes), kSceneLoaded);
    EXPECT_EQ(scene.materials[0].name, "ab");
    EXPECT_EQ(scene.materials[0].nameHash, NameHash("ab"));
    // The fields after the name and the following material are right only if the reader consumed
    // all five stored bytes, although it keeps just "ab".
    EXPECT_EQ(scene.materials[0].twoSided, 1);
    EXPECT_EQ(scene.materials[1].name, "next");
}

TEST_F(SceneFile, TransparentMeshesSortBackToFrontStably) {
    TScene source;
    source.materials.push_back(Material("glass", 0x08));
    source.materials.push_back(Material("stone"));
    // The sort key is the middle of the two last arguments: 15 for "high", 1 for "spanning" and
    // also 1 for "same key, later". Keys ascend, equal keys keep the mesh order, and the opaque
    // mesh is left out, giving 2, 3, 0.
    source.meshes.push_back(Mesh("high", 0, 3, 1, 10.0f, 20.0f));
    source.meshes.push_back(Mesh("opaque", 1, 3, 1, -50.0f, -40.0f));
    source.meshes.push_back(Mesh("spanning", 0, 3, 1, -2.0f, 4.0f));
    source.meshes.push_back(Mesh("same key, later", 0, 3, 1, 0.0f, 2.0f));
    ASSERT_EQ(LoadScene(source), kSceneLoaded);
    ASSERT_EQ(scene.transparentOrder.size(), 3u);
    EXPECT_EQ(scene.transparentOrder[0].depthKey, 1.0f);
    EXPECT_EQ(scene.transparentOrder[0].meshIndex, 2);
    EXPECT_EQ(scene.transparentOrder[1].meshIndex, 3);
    EXPECT_EQ(scene.transparentOrder[2].meshIndex, 0);
    EXPECT_EQ(scene.transparentOrder[2].depthKey, 15.0f);
}

TEST_F(SceneFile, CountsUpToTwoToTheTwentyAreAccepted) {
    TScene source;
    source.shapes.push_back(Shape("small", {Spline({{0, 0, 0}, {1, 0, 0}})}));
    source.shapes.push_back(Shape("largest", {Spline(std::vector<TVec3f>(kSceneMaxCount))}));
    ASSERT_EQ(LoadScene(source), kSceneLoaded);
    EXPECT_EQ(scene.shapes[1].splines[0].points.size(), kSceneMaxCount);

    source.shapes[1].splines[0].points.emplace_back();
    ASSERT_EQ(LoadScene(source), kSceneCountTooLarge);
    ASSERT_EQ(scene.shapes.size(), 1u);  // what came before stays
    EXPECT_EQ(scene.shapes[0].name, "small");

    // Spline and vertex counts are bounded alike.
    TScene splines;
    splines.shapes.push_back(Shape("many", {}));
    std::string bytes = Encode(splines);
    // A shape without splines ends in its spline count, so the last four bytes are that count. No
    // data follows, yet the answer is not truncation: the limit is checked before the bytes are
    // looked for.
    PutU32(bytes, bytes.size() - 4, kSceneMaxCount + 1);
    EXPECT_EQ(LoadBytes(bytes), kSceneCountTooLarge);

    TScene vertices;
    vertices.materials.push_back(Material("m"));
    vertices.meshes.push_back(Mesh("mesh", 0, 0, 0));
    bytes = Encode(vertices);
    // One byte follows the vertex count of this empty mesh, hence 5 from the end.
    PutU32(bytes, bytes.size() - 5, kSceneMaxCount + 2);  // a multiple of 3, too many
    EXPECT_EQ(LoadBytes(bytes), kSceneCountTooLarge);
}

TEST_F(SceneFile, EveryTruncationIsRefused) {
    const std::string bytes = SampleSceneBytes();
    // Starts with the empty file and includes cuts inside the signature and the header. Since even
    // the cut just before the last byte is refused, the reader needs every byte the writer
    // produces.
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_EQ(LoadBytes(bytes.substr(0, size)), kSceneTruncated) << "cut at " << size;
    }
    EXPECT_EQ(LoadBytes(bytes), kSceneLoaded);
}

TEST_F(SceneFile, HugeCountsInASmallFileAreRefusedAsTruncated) {
    std::string bytes = HeaderOnly();
    for (const size_t countOffset : {6u, 10u, 14u}) {
        // A fresh copy per round, so that only one header count is huge at a time. These counts
        // are not held to kSceneMaxCount: the reader goes on until the bytes run out and reports
        // truncation.
        std::string file = bytes;
        PutU32(file, countOffset, 0xFFFFFFFFu);
        file.append(22, 'B');
        EXPECT_EQ(LoadBytes(file), kSceneTruncated) << countOffset;
    }
    // An array whose count is within the limit but beyond the file's end.
    TScene source;
    source.shapes.push_back(Shape("s", {Spline({{0, 0, 0}})}));
    std::string file = Encode(source);
    // The file ends with a single point of three floats, 12 bytes, and the 4-byte point count
    // stands just before it, so it begins 16 bytes from the end.
    PutU32(file, file.size() - 16, kSceneMaxCount);
    EXPECT_EQ(LoadBytes(file), kSceneTruncated);
}

TEST_F(SceneFile, UnknownHelperLetterIsRefused) {
    TScene source;
    source.helpers.push_back(Helper("p", std::make_unique<Point>(TVec3f{1, 2, 3})));
    std::string bytes = Encode(source);
    // With no materials or lights in the file, the helper is the first record after the header,
    // and its first byte is the letter for its kind.
    ASSERT_EQ(bytes[18], 'P');
    for (const char letter : {'X', 'b', '\0', 'O'}) {
        bytes[18] = letter;
        EXPECT_EQ(LoadBytes(bytes), kSceneUnknownHelper) << letter;
    }
}

TEST_F(SceneFile, ContradictoryMeshesAreRefused) {
    struct TCase {
        const char* what;
        TSceneMesh mesh;
    };
    // Every case is wrong in one respect only. Two materials exist, so index 2 is the first one
    // past them; "two sets" has maps on UV sets 0 and 1, so a mesh needs both sets to use it.
    TCase cases[] = {
        {"material index past the materials", Mesh("m", 2)},
        {"vertex count not a multiple of 3", Mesh("m", 0, 4)},
        {"map on a UV set the mesh lacks", Mesh("m", 1, 3, 1)},
        {"mapped material, no UV set", Mesh("m", 1, 3, 0)},
    };
    for (TCase& c : cases) {
        TScene source;
        source.materials.push_back(Material("plain"));
        source.materials.push_back(Material("two sets", 0x05, {0, 1}));
        source.meshes.push_back(Mesh("good", 1, 3, 2));
        source.meshes.push_back(std::move(c.mesh));
        EXPECT_EQ(LoadScene(source), kSceneInconsistent) << c.what;
        // The sound mesh placed first remains, while the refused one is not added.
        EXPECT_EQ(scene.meshes.size(), 1u) << c.what;
    }
}

TEST_F(SceneFile, ClearEmptiesEverythingAndAllowsReloading) {
    const std::string bytes = SampleSceneBytes();
    ASSERT_EQ(LoadBytes(bytes), kSceneLoaded);
    ASSERT_FALSE(scene.transparentOrder.empty());
    scene.Clear();
    EXPECT_TRUE(scene.materials.empty() && scene.lights.empty() && scene.helpers.empty());
    EXPECT_TRUE(scene.shapes.empty() && scene.meshes.empty() && scene.transparentOrder.empty());
    EXPECT_TRUE(scene.path.empty());
    EXPECT_EQ(scene.pathHash, 0u);
    // The file written by LoadBytes is still in the directory, so it can be loaded again by its
    // path.
    EXPECT_EQ(scene.Load(dir.File("level.dme")), kSceneLoaded);
    EXPECT_EQ(scene.meshes.size(), 3u);
}

// Files that are no level file at all: the reader returns at once.
TEST_F(SceneFile, OnlyARegularFileWithinTheLevelSizeIsRead) {
    const std::vector<std::string> special = NotRegularFiles(dir, "pipe.DME");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(special.empty());
    for (const std::string& path : special) {
        EXPECT_EQ(scene.Load(path), kSceneCannotOpen) << path;
        EXPECT_EQ(scene.openProblem, "it is not a regular file") << path;
    }
    // A sparse gigabyte: refused by its size before a byte is read.
    const std::string huge = dir.Write("huge.DME", HeaderOnly());
    std::filesystem::resize_file(huge, uint64_t{1} << 30);
    EXPECT_EQ(scene.Load(huge), kSceneCannotOpen);
    EXPECT_NE(scene.openProblem.find("larger than 512 MiB"), std::string::npos) << scene.openProblem;
}

// A sparse file within the size whose header claims 2^32 - 1 meshes: its
// zeros read as countless empty meshes, each of which would cost more memory
// than the bytes it was read from. Refused after a few megabytes.
TEST_F(SceneFile, CountlessEmptyRecordsCannotCostMoreMemoryThanTheFile) {
    TScene source;
    // The zeros that follow read as meshes with material index 0. Without this material they would
    // be refused as inconsistent before the memory limit came into play.
    source.materials.push_back(TSceneMaterial{});
    std::string bytes = Encode(source);
    PutU32(bytes, 14, 0xFFFFFFFFu);
    const std::string path = dir.Write("sparse.DME", bytes);
    // 400 MiB stays under the 512 MiB limit, so the size check lets the file through and the
    // memory budget has to stop it.
    std::filesystem::resize_file(path, uint64_t{400} << 20);
    scene.Clear();
    EXPECT_EQ(scene.Load(path), kSceneOverBudget);
    // The meshes read before the refusal stay in the scene, so their number shows how far the
    // reader got: fewer than one for each 64 bytes of slack.
    EXPECT_LT(scene.meshes.size(), kSceneMemorySlack / 64);
}
