/*
 * Drives the scene encoder and the file writer from one shared sample scene. Each refusal case
 * spoils a fresh copy in a single way and expects a failed encode with a reason; the second test
 * saves the sample, loads it back and compares the records.
 */
#include "level/scene_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace fixtures;

TEST(SceneWriter, RefusesWhatTheFormatCannotHold) {
    struct TCase {
        const char* what;
        std::function<void(TScene&)> spoil;
    };
    // 256 is one more than a byte can count, for materials and lights as well as for the length of
    // a name.
    const TCase cases[] = {
        {"256 materials", [](TScene& s) { s.materials.resize(256); }},
        {"256 lights", [](TScene& s) { s.lights.resize(256); }},
        {"long name", [](TScene& s) { s.meshes[0].name.assign(256, 'n'); }},
        {"long texture name", [](TScene& s) { s.materials[1].maps[0].name.assign(256, 't'); }},
        {"maps not matching the mask", [](TScene& s) { s.materials[1].mapMask = 0x01; }},
        {"a circle helper", [](TScene& s) { s.helpers.push_back(Helper("c", std::make_unique<Circle>(0, 0, 1))); }},
        {"a helper without shape", [](TScene& s) { s.helpers[0].shape.reset(); }},
        {"missing normals", [](TScene& s) { s.meshes[0].normals.pop_back(); }},
        {"short UV set", [](TScene& s) { s.meshes[1].uvSets[1].coords.pop_back(); }},
    };
    for (const TCase& c : cases) {
        TScene scene;
        FillSampleScene(scene);
        c.spoil(scene);
        // A start value that is not empty shows whether a failed encode cleared or partly filled
        // the caller's buffer.
        std::string bytes = "untouched";
        std::string problem;
        EXPECT_FALSE(EncodeScene(scene, bytes, &problem)) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
        EXPECT_EQ(bytes, "untouched") << c.what;
    }
}

TEST(SceneWriter, SavesAFileTheReaderLoads) {
    TTempDir dir;
    TScene source;
    FillSampleScene(source);
    const std::string path = dir.File("Levels/one.dme");
    std::filesystem::create_directories(dir.File("Levels"));
    std::string problem;
    ASSERT_TRUE(SaveScene(source, path, &problem)) << problem;
    // Nothing under the .tmp name may stay behind after a good save.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    TScene loaded;
    ASSERT_EQ(loaded.Load(path), kSceneLoaded);
    ExpectSameRecords(source, loaded);

    EXPECT_FALSE(SaveScene(source, dir.File("no/such/dir/x.dme"), &problem));
    EXPECT_FALSE(problem.empty());
}
