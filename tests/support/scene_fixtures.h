// Scene records for the level tests, built in memory and written with the
// scene writer, and a field-by-field comparison of two scenes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "level/scene.h"
#include "level/scene_writer.h"

namespace fixtures {

// Walks the bits of mapMask upward and adds one map per set bit, named and tagged by its slot,
// while uvSets is consumed by the count of maps added so far. Mask 0x09 with uvSets {0, 1} gives
// tex0.png with uvSet 0 and extraByte 0x40, then tex3.png with uvSet 1 and extraByte 0x43.
inline TSceneMaterial Material(std::string name, uint8_t mapMask = 0, std::vector<uint8_t> uvSets = {}) {
    TSceneMaterial material;
    material.name = std::move(name);
    material.mapMask = mapMask;
    material.colour = {10, 20, 30};
    material.colour2 = {40, 50, 60};
    material.extra = {1, 2, 3, 4};
    material.twoSided = 1;
    int next = 0;
    for (int slot = 0; slot < kMapSlotCount; ++slot) {
        if ((mapMask & (1 << slot)) == 0) continue;
        TSceneTexMap map;
        map.name = "tex" + std::to_string(slot) + ".png";
        // Indexed by map, not by slot; maps beyond the end of uvSets fall back to UV set 0, so the
        // list may be shorter than the mask's bit count.
        map.uvSet = next < static_cast<int>(uvSets.size()) ? uvSets[next] : 0;
        map.extraByte = static_cast<uint8_t>(0x40 + slot);
        material.maps.push_back(map);
        ++next;
    }
    return material;
}

// Every light gets the same position, colour and intensity; only the point kind also gets the
// extra and attenuation fields, and other kinds leave them as TSceneLight sets them.
inline TSceneLight Light(std::string name, char kind) {
    TSceneLight light;
    light.name = std::move(name);
    light.kind = kind;
    light.position = {1.5f, -2.0f, 300.0f};
    // Written as byte values times 1/255 because ExpectSameRecords compares colours exactly: 128
    // becomes about 0.50196, and a rounded 0.5f would be a different value.
    light.colour = {255 * (1.0f / 255.0f), 128 * (1.0f / 255.0f), 0.0f};
    light.intensity = 100 * 0.01f;
    if (kind == TSceneLight::kPointKind) {
        light.extraByte1 = 7;
        light.extraFloat = 0.25f;
        light.extraByte2 = 9;
        light.attenuationStart = 50.0f;
        light.attenuationEnd = 400.0f;
    }
    return light;
}

// Takes over ownership of the shape, which must not be null because its kind is asked for here.
inline THelperRecord Helper(std::string name, std::unique_ptr<DHelper> shape) {
    THelperRecord helper;
    helper.name = std::move(name);
    // Must come before the move below, which leaves `shape` null.
    helper.kindCode = shape->KindCode();
    helper.shape = std::move(shape);
    return helper;
}

// An empty point list is allowed and gives a spline without points; FillSampleScene uses one.
inline TSceneSpline Spline(std::vector<TVec3f> points, bool closed = false) {
    TSceneSpline spline;
    spline.closed = closed ? 1 : 0;
    spline.points.assign(points.begin(), points.end());
    return spline;
}

// The two vectors hold six different numbers, so swapped or shifted components show up in a
// comparison.
inline TSceneShape Shape(std::string name, std::vector<TSceneSpline> splines) {
    TSceneShape shape;
    shape.name = std::move(name);
    shape.vecA = {1, 2, 3};
    shape.vecB = {4, 5, 6};
    shape.splines = std::move(splines);
    return shape;
}

// A mesh of `vertexCount` distinct vertices whose box spans z = lowZ..highZ.
inline TSceneMesh Mesh(std::string name, uint8_t materialIndex, uint32_t vertexCount = 3, int uvSetCount = 1,
                       float lowZ = 0.0f, float highZ = 1.0f) {
    // The box and sphere come from lowZ and highZ alone, not from the vertices. With lowZ -2 and
    // highZ 4 the sphere's centre is at z = 1; its radius stays 2.
    TSceneMesh mesh;
    mesh.name = std::move(name);
    mesh.kindLetter = 'M';
    mesh.materialIndex = materialIndex;
    mesh.extraByte = 5;
    mesh.extraByte2 = 6;
    mesh.extraByte3 = 7;
    mesh.bounds = Box({-1, -1, lowZ}, {1, 1, highZ});
    mesh.sphere = Sphere({0, 0, 0.5f * (lowZ + highZ)}, 2.0f);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const float f = static_cast<float>(i);
        // The index is part of each coordinate, so no two vertices are equal and a reordering is
        // noticed. Vertex 2 is (2, 2.5, -2); vertex 0 has a z of negative zero, which SameArray
        // tells from plain zero.
        mesh.positions.push_back({f, f + 0.5f, -f});
        mesh.normals.push_back({0, 0, 1});
    }
    for (int k = 0; k < uvSetCount; ++k) {
        TSceneUVSet uvSet;
        // The second coordinate is the set's number, which keeps the sets of one mesh
        // distinguishable.
        for (uint32_t i = 0; i < vertexCount; ++i) uvSet.coords.push_back({static_cast<float>(i), static_cast<float>(k)});
        mesh.uvSets.push_back(uvSet);
    }
    return mesh;
}

// A bit of everything the format holds.
inline void FillSampleScene(TScene& scene) {
    // Order matters: the meshes below refer to these materials by index 0, 1 and 2, so the scene
    // passed in should have no materials yet.
    scene.materials.push_back(Material("plain"));
    scene.materials.push_back(Material("glass", 0x09, {0, 1}));
    scene.materials.push_back(Material("MOVX__0.5", 0x21, {0, 0}));
    scene.lights.push_back(Light("sun", 'D'));
    scene.lights.push_back(Light("lamp", TSceneLight::kPointKind));
    scene.helpers.push_back(Helper("VANTO", std::make_unique<Point>(TVec3f{10, 0, 20})));
    scene.helpers.push_back(Helper("END1", std::make_unique<Box>(TVec3f{0, 0, 0}, TVec3f{5, 5, 5})));
    scene.helpers.push_back(Helper("END2", std::make_unique<Cylinder>(TVec3f{1, 2, 3}, 4.0f, 5.0f)));
    scene.helpers.push_back(Helper("CP1", std::make_unique<Cube>(TVec3f{1, 2, 3}, 1.0f)));
    scene.helpers.push_back(Helper("SOUND3", std::make_unique<Sphere>(TVec3f{7, 8, 9}, 10.0f)));
    // One outline holds both an open spline of three points and a closed one with none, covering
    // the empty array.
    scene.shapes.push_back(Shape("wall", {Spline({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}), Spline({}, true)}));
    scene.shapes.push_back(Shape("DEATH1", {Spline({{0, 0, 50}, {10, 0, 50}, {5, 0, 60}}, true)}));
    // The UV set counts fit the materials: "plain" has no maps and needs no set, "glass" uses sets
    // 0 and 1, and both maps of the third material use set 0.
    scene.meshes.push_back(Mesh("floor", 0, 6, 0));
    scene.meshes.push_back(Mesh("window", 1, 3, 2, -2.0f, 4.0f));
    scene.meshes.push_back(Mesh("river", 2, 3, 1));
}

// A failed encoding is recorded as a test failure but does not stop the caller, which still gets
// whatever is in `bytes`.
inline std::string Encode(const TScene& scene) {
    std::string bytes;
    std::string problem;
    EXPECT_TRUE(EncodeScene(scene, bytes, &problem)) << problem;
    return bytes;
}

inline std::string SampleSceneBytes() {
    TScene scene;
    FillSampleScene(scene);
    return Encode(scene);
}

// Compares by value, so zero and negative zero count as equal and a NaN never matches, unlike the
// bytewise SameArray.
inline bool SameVec(const TVec3f& a, const TVec3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Compares raw bytes, so T should be a plain type without padding. Empty arrays skip memcmp, whose
// pointers must not be null even for a length of zero.
template <typename T>
bool SameArray(const TSceneArray<T>& a, const TSceneArray<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Everything the file carries must come back; derived fields are compared
// where the expected scene has them derived too.
inline void ExpectSameRecords(const TScene& expected, const TScene& actual) {
    // The size checks are fatal because the loops index both sides by the expected count. A fatal
    // failure leaves only this function; the calling test runs on.
    ASSERT_EQ(expected.materials.size(), actual.materials.size());
    for (size_t i = 0; i < expected.materials.size(); ++i) {
        const TSceneMaterial& e = expected.materials[i];
        const TSceneMaterial& a = actual.materials[i];
        EXPECT_EQ(e.name, a.name);
        EXPECT_EQ(e.twoSided, a.twoSided);
        EXPECT_EQ(e.colour, a.colour);
        EXPECT_EQ(e.colour2, a.colour2);
        EXPECT_EQ(e.extra, a.extra);
        EXPECT_EQ(e.mapMask, a.mapMask);
        ASSERT_EQ(e.maps.size(), a.maps.size());
        for (size_t m = 0; m < e.maps.size(); ++m) {
            EXPECT_EQ(e.maps[m].name, a.maps[m].name);
            EXPECT_EQ(e.maps[m].uvSet, a.maps[m].uvSet);
            EXPECT_EQ(e.maps[m].extraByte, a.maps[m].extraByte);
        }
    }
    ASSERT_EQ(expected.lights.size(), actual.lights.size());
    for (size_t i = 0; i < expected.lights.size(); ++i) {
        const TSceneLight& e = expected.lights[i];
        const TSceneLight& a = actual.lights[i];
        EXPECT_EQ(e.name, a.name);
        EXPECT_EQ(e.kind, a.kind);
        EXPECT_TRUE(SameVec(e.position, a.position));
        EXPECT_EQ(e.colour, a.colour);
        EXPECT_EQ(e.intensity, a.intensity);
        EXPECT_EQ(e.extraByte1, a.extraByte1);
        EXPECT_EQ(e.extraByte2, a.extraByte2);
        EXPECT_EQ(e.extraFloat, a.extraFloat);
        EXPECT_EQ(e.attenuationStart, a.attenuationStart);
        EXPECT_EQ(e.attenuationEnd, a.attenuationEnd);
    }
    ASSERT_EQ(expected.helpers.size(), actual.helpers.size());
    for (size_t i = 0; i < expected.helpers.size(); ++i) {
        const THelperRecord& e = expected.helpers[i];
        const THelperRecord& a = actual.helpers[i];
        EXPECT_EQ(e.name, a.name);
        EXPECT_EQ(e.kindCode, a.kindCode);
        // The stored kindCode and the shape's own code are checked separately, since the record
        // holds them as two values that could disagree.
        ASSERT_EQ(e.shape->KindCode(), a.shape->KindCode());
        EXPECT_TRUE(SameVec(e.shape->Position(), a.shape->Position()));
    }
    ASSERT_EQ(expected.shapes.size(), actual.shapes.size());
    for (size_t i = 0; i < expected.shapes.size(); ++i) {
        const TSceneShape& e = expected.shapes[i];
        const TSceneShape& a = actual.shapes[i];
        EXPECT_EQ(e.name, a.name);
        EXPECT_TRUE(SameVec(e.vecA, a.vecA));
        EXPECT_TRUE(SameVec(e.vecB, a.vecB));
        ASSERT_EQ(e.splines.size(), a.splines.size());
        for (size_t k = 0; k < e.splines.size(); ++k) {
            EXPECT_EQ(e.splines[k].closed, a.splines[k].closed);
            EXPECT_TRUE(SameArray(e.splines[k].points, a.splines[k].points));
        }
    }
    ASSERT_EQ(expected.meshes.size(), actual.meshes.size());
    for (size_t i = 0; i < expected.meshes.size(); ++i) {
        const TSceneMesh& e = expected.meshes[i];
        const TSceneMesh& a = actual.meshes[i];
        EXPECT_EQ(e.name, a.name);
        EXPECT_EQ(e.kindLetter, a.kindLetter);
        EXPECT_EQ(e.materialIndex, a.materialIndex);
        EXPECT_EQ(e.extraByte, a.extraByte);
        EXPECT_EQ(e.extraByte2, a.extraByte2);
        EXPECT_EQ(e.extraByte3, a.extraByte3);
        EXPECT_TRUE(SameVec(e.bounds.a, a.bounds.a));
        EXPECT_TRUE(SameVec(e.bounds.b, a.bounds.b));
        EXPECT_TRUE(SameVec(e.sphere.centre, a.sphere.centre));
        EXPECT_EQ(e.sphere.radius, a.sphere.radius);
        EXPECT_TRUE(SameArray(e.positions, a.positions));
        EXPECT_TRUE(SameArray(e.normals, a.normals));
        ASSERT_EQ(e.uvSets.size(), a.uvSets.size());
        for (size_t k = 0; k < e.uvSets.size(); ++k) EXPECT_TRUE(SameArray(e.uvSets[k].coords, a.uvSets[k].coords));
    }
}

}  // namespace fixtures
