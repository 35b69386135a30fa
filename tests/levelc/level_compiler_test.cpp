// The level compiler: Tiled maps compiled to level files and read back with
// the game's own scene reader and level build.
#include "shell/text_lines.h"
#include "tools/levelc/level_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/playlist.h"
#include "level/level.h"
#include "level/scene.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/levelc/outline.h"

namespace {

// ---- small maps written in the test ---------------------------------------

std::string Num(double value) {
    // %g keeps six significant digits: 40960 stays 40960 and 1e9 becomes 1e+09, which JSON
    // accepts, but 1234567 would be rounded to 1.23457e+06. Keep test coordinates within six
    // digits.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The value goes in as raw JSON, so a string has to bring its own quotes, as in R"("rock.png")",
// while a number or true is passed bare. Names are not escaped.
std::string Prop(const std::string& name, const std::string& type, const std::string& valueJson) {
    return R"({"name":")" + name + R"(","type":")" + type + R"(","value":)" + valueJson + "}";
}

// The result starts with a comma, because it is appended to an object that already has members: it
// fits the `extra` parameters below and both extras of Map.
std::string Props(std::initializer_list<std::string> properties) {
    std::string text = R"(,"properties":[)";
    // The text ends in '[' just before the first property; after that it ends in the '}' that Prop
    // writes, so a comma goes between properties and none leads the list.
    for (const std::string& p : properties) text += (text.back() == '[' ? "" : ",") + p;
    return text + "]";
}

// Leaves the JSON object open. The caller adds the members that tell the shape and then the
// closing brace.
std::string Head(int id, const std::string& name, double x, double y) {
    return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","type":"","x":)" + Num(x) + R"(,"y":)" +
           Num(y) + R"(,"rotation":0,"visible":true)";
}

std::string PointObject(int id, const std::string& name, double x, double y, const std::string& extra = "") {
    return Head(id, name, x, y) + R"(,"point":true,"width":0,"height":0)" + extra + "}";
}

// Written without Head, which would put in an empty type: the type "light" is what sets a light
// apart from other points.
std::string Light(int id, const std::string& name, double x, double y, const std::string& extra = "") {
    return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","type":"light","point":true,"x":)" + Num(x) +
           R"(,"y":)" + Num(y) + extra + "}";
}

// Has no member naming its shape: to Tiled, an object with just a width and a height is a
// rectangle.
std::string Rect(int id, const std::string& name, double x, double y, double w, double h,
                 const std::string& extra = "") {
    return Head(id, name, x, y) + R"(,"width":)" + Num(w) + R"(,"height":)" + Num(h) + extra + "}";
}

// x and y are the corner of the surrounding box, not the centre. Ellipse(3, "END", 50, 150, 100,
// 100) is a circle of radius 50 around (100, 200).
std::string Ellipse(int id, const std::string& name, double x, double y, double w, double h,
                    const std::string& extra = "") {
    return Head(id, name, x, y) + R"(,"ellipse":true,"width":)" + Num(w) + R"(,"height":)" + Num(h) + extra + "}";
}

// Points are relative to the x and y of their object. An object at x 900000 with a point at 200000
// therefore reaches 1100000.
std::string Points(std::initializer_list<TVec2> points) {
    std::string text = "[";
    for (const TVec2& p : points)
        text += (text.size() > 1 ? "," : "") + (R"({"x":)" + Num(p.x) + R"(,"y":)" + Num(p.y) + "}");
    return text + "]";
}

// The list does not repeat its first point at the end; "polygon" as the key makes the outline
// closed, where "polyline" leaves it open.
std::string Polygon(int id, const std::string& name, double x, double y, std::initializer_list<TVec2> points,
                    const std::string& extra = "") {
    return Head(id, name, x, y) + R"(,"polygon":)" + Points(points) + extra + "}";
}

std::string Polyline(int id, const std::string& name, double x, double y, std::initializer_list<TVec2> points,
                     const std::string& extra = "") {
    return Head(id, name, x, y) + R"(,"polyline":)" + Points(points) + extra + "}";
}

// A map with one object layer "L" holding `objects`; the extras add members
// (properties) to the map and to the layer.
std::string Map(const std::vector<std::string>& objects, const std::string& mapExtra = "",
                const std::string& layerExtra = "") {
    // The list is built first, so that an empty vector still gives a valid, empty "objects" array.
    std::string list;
    for (const std::string& o : objects) list += (list.empty() ? "" : ",\n") + o;
    return R"({"type":"map","orientation":"orthogonal","width":10,"height":10,"tilewidth":32,"tileheight":32)" +
           mapExtra + R"(,"layers":[{"id":1,"name":"L","type":"objectgroup")" + layerExtra + R"(,"objects":[)" + list +
           "]}]}";
}

// A playable room: a ceiling to hang from, the start under it, an end zone
// off to the right. Object ids 1 to 3.
std::vector<std::string> Room() {
    return {Rect(1, "ceiling", 0, 0, 200, 40), PointObject(2, "VANTO", 100, 200), Rect(3, "END", 400, 100, 100, 100)};
}

// The added objects need ids other than 1 to 3, which the room uses. The tests look for the id in
// error messages and in mesh names, so a repeated one would make those ambiguous.
std::vector<std::string> RoomWith(std::initializer_list<std::string> more) {
    std::vector<std::string> objects = Room();
    objects.insert(objects.end(), more);
    return objects;
}

// What one compile gave back. `scene` is read from the output file after a success; after a
// failure it stays as constructed, so check `ok` before looking into it.
struct TCompileRun {
    bool ok = false;
    std::string error;
    std::vector<std::string> warnings;
    TScene scene;
    std::string output;
};

// Writes the map, compiles it and loads the result with the game's reader. File names are fixed,
// so a second call with the same `dir` overwrites the first map and output; the first run's scene
// is already in memory and stays usable.
TCompileRun CompileText(const TTempDir& dir, const std::string& json, const TCompileOptions& options = {}) {
    TCompileRun run;
    const std::string map = dir.Write("level.tmj", json);
    run.output = dir.File("Levels/level.DME");
    run.ok = CompileLevelFile(map, run.output, options, run.error, run.warnings);
    if (run.ok) {
        // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which does not
        // compile in a function that returns a TCompileRun.
        EXPECT_EQ(run.scene.Load(run.output), kSceneLoaded);
    }
    return run;
}

// Like CompileText, but for a map kept among the fixtures and with default options. The map is
// read in place; the output goes to the temporary folder.
TCompileRun CompileFixture(const TTempDir& dir, const char* name) {
    TCompileRun run;
    run.output = dir.File("Levels/fixture.DME");
    run.ok = CompileLevelFile(std::string(VANTO_LEVELC_FIXTURES) + "/" + name, run.output, {}, run.error, run.warnings);
    if (run.ok) {
        EXPECT_EQ(run.scene.Load(run.output), kSceneLoaded);
    }
    return run;
}

// ---- looking into a compiled scene -----------------------------------------

const TSceneMesh* MeshNamed(const TScene& scene, const std::string& name) {
    // Gives the first mesh of that name, or null. The pointer leads into the scene's own vector,
    // so it holds while the scene lives unchanged, and its distance from the vector's start is the
    // mesh's index.
    for (const TSceneMesh& mesh : scene.meshes) {
        if (mesh.name == name) return &mesh;
    }
    return nullptr;
}

// Objects that share a name share one shape, so a lookup by name finds the splines of all of them
// together.
const TSceneShape* ShapeNamed(const TScene& scene, const std::string& name) {
    for (const TSceneShape& shape : scene.shapes) {
        if (shape.name == name) return &shape;
    }
    return nullptr;
}

const TSceneMaterial& MaterialOf(const TScene& scene, const TSceneMesh& mesh) {
    // The index is not checked here; it comes from a scene that the game's reader accepted.
    return scene.materials[mesh.materialIndex];
}

std::string BaseTexture(const TSceneMaterial& material) {
    // Without a base map the result is an empty string, so a comparison with a file name fails
    // with a readable message instead of following a null pointer.
    const TSceneTexMap* map = material.MapInSlot(kMapBase);
    return map ? map->name : std::string();
}

TVec3f Sub(const TVec3f& a, const TVec3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Right-handed: for the edges from a triangle's first corner to its second and third, the result
// points to the side from which the corners run counter-clockwise. The winding test depends on
// this order of arguments.
TVec3f Cross(const TVec3f& a, const TVec3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const TVec3f& a, const TVec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Area of the mesh's triangles projected on the x-z plane.
double FrontArea(const TSceneMesh& mesh) {
    double area = 0.0;
    // Each three positions make one triangle; the bound i + 2 keeps an incomplete last one from
    // being read past the end.
    for (size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        const TVec3f a = Sub(mesh.positions[i + 1], mesh.positions[i]);
        const TVec3f b = Sub(mesh.positions[i + 2], mesh.positions[i]);
        // Half the cross product of two edges, taken without its sign, so that triangles wound in
        // opposite ways add up instead of cancelling. Triangles that overlap therefore show as too
        // much area, and gaps as too little.
        area += 0.5 * std::fabs(static_cast<double>(a.x) * b.z - static_cast<double>(a.z) * b.x);
    }
    return area;
}

// Looks for a part of the text, so a test can name the telling words and leave the rest of the
// message free to change.
bool HasWarning(const TCompileRun& run, const std::string& part) {
    return std::any_of(run.warnings.begin(), run.warnings.end(),
                       [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

// Stands in for the game's force fields while a level places its markers. It makes no field, but
// notes each name and whether the magnet flag was set, in the order of the calls.
class TNoFields : public IForceFieldTarget {
public:
    void AddField(const std::string& name, const TVec2f&, uint8_t magnetFlag, float, float, int32_t) override {
        fields.push_back(name + (magnetFlag ? " magnet" : " hole"));
    }
    std::vector<std::string> fields;
};

// The same for zone sounds: just the sound numbers are kept, in the order they arrive.
class TNoSounds : public IZoneSoundTarget {
public:
    void AddZoneSound(int32_t, int32_t number) override { numbers.push_back(number); }
    std::vector<int32_t> numbers;
};

}  // namespace

// ---- a fixture with every kind of object ----------------------------------

class TEveryKind : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so the map is compiled anew each time.
    // A fatal failure here keeps the test body from running, so the tests need not check `ok`
    // again.
    void SetUp() override {
        run_ = CompileFixture(dir_, "every_kind.tmj");
        ASSERT_TRUE(run_.ok) << run_.error;
    }
    const TScene& Scene() const { return run_.scene; }

    // Has to live as long as the test, as some tests go back to the file at run_.output after the
    // compile.
    TTempDir dir_;
    TCompileRun run_;
};

TEST_F(TEveryKind, OutlinesBecomeShapesWithUpInTiledUpInTheGame) {
    // Shapes in order of first appearance; objects of one name share a shape.
    std::vector<std::string> names;
    // The names are compared as one list, so a missing, extra or misplaced shape shows up in a
    // single message.
    for (const TSceneShape& shape : Scene().shapes) names.push_back(shape.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"floor", "rail", "box", "window", "conveyor", "DEATH spikes", "DEATH wire"}));

    // The group's offset (10, 20) is added; Tiled's y is negated into z.
    const TSceneShape& floor = *ShapeNamed(Scene(), "floor");
    ASSERT_EQ(floor.splines.size(), 1u);
    EXPECT_EQ(floor.splines[0].closed, 1);
    // Worked for the first point: (0, 300) in Tiled plus the offset (10, 20) is (10, 320), and the
    // change of sign gives (10, -320).
    const std::vector<TVec2> expected{{10, -320}, {210, -320}, {210, -360}, {110, -340}, {10, -360}};
    ASSERT_EQ(floor.splines[0].points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // A TVec2 made from a 3D point keeps x and z. The y that it drops is depth, checked on the
        // next line: outlines lie in the plane y = 0.
        EXPECT_EQ(TVec2(floor.splines[0].points[i]), expected[i]) << i;
        EXPECT_EQ(floor.splines[0].points[i].y, 0.0f);
    }

    const TSceneShape& rail = *ShapeNamed(Scene(), "rail");
    // Two objects named "rail" give one shape with two splines, in the order of the objects.
    ASSERT_EQ(rail.splines.size(), 2u);
    EXPECT_EQ(rail.splines[0].closed, 0);  // the polyline
    ASSERT_EQ(rail.splines[0].points.size(), 3u);
    EXPECT_EQ(TVec2(rail.splines[0].points[2]), TVec2(460, -170));
    // The polygon turned 90 degrees clockwise about its position.
    EXPECT_EQ(rail.splines[1].closed, 1);
    ASSERT_EQ(rail.splines[1].points.size(), 3u);
    // Compared with a tolerance, since a turn by 90 degrees goes through a sine and cosine that
    // are not exact in floating point.
    EXPECT_NEAR(rail.splines[1].points[1].x, 610.0f, 1e-3f);
    EXPECT_NEAR(rail.splines[1].points[1].z, -160.0f, 1e-3f);
    EXPECT_NEAR(rail.splines[1].points[2].x, 580.0f, 1e-3f);
    EXPECT_NEAR(rail.splines[1].points[2].z, -120.0f, 1e-3f);

    // A rectangle not named END is a closed outline through its corners.
    const TSceneShape& box = *ShapeNamed(Scene(), "box");
    ASSERT_EQ(box.splines[0].points.size(), 4u);
    // Corners 0 and 2 are opposite each other, which pins the whole rectangle: 50 wide, from 410
    // to 460, and 30 high, from -120 down to -150.
    EXPECT_EQ(TVec2(box.splines[0].points[0]), TVec2(410, -120));
    EXPECT_EQ(TVec2(box.splines[0].points[2]), TVec2(460, -150));

    EXPECT_TRUE(ShapeNamed(Scene(), "DEATH spikes")->IsDeadly());
    EXPECT_TRUE(ShapeNamed(Scene(), "DEATH wire")->IsDeadly());
    EXPECT_FALSE(floor.IsDeadly());
}

TEST_F(TEveryKind, MarkersBecomeHelpersThatTheGameBuildsItsLevelFrom) {
    struct TExpected {
        const char* name;
        uint8_t kind;
        TVec3f position;
    };
    // What a position means depends on the kind. For the END box it is the low corner, (500,
    // -190), with the high one at (580, -150). For the END2 cylinder it is on the axis at one end,
    // y = 40, and for the sphere it is the centre.
    const TExpected expected[] = {
        {"VANTO", kHelperPoint, {100, 0, -200}},   {"START2", kHelperPoint, {150, 0, -220}},
        {"END", kHelperBox, {500, -40, -190}},     {"END2", kHelperCylinder, {630, 40, -230}},
        {"SOUND3", kHelperSphere, {100, 0, -100}}, {"MAGNET1", kHelperPoint, {300, 0, -100}},
        {"BHOLE", kHelperPoint, {350, 0, -120}},   {"CP1", kHelperPoint, {20, 0, -20}},
    };
    // Fatal, because the loop and the casts below index the helpers by their place in the table.
    ASSERT_EQ(Scene().helpers.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const THelperRecord& helper = Scene().helpers[i];
        EXPECT_EQ(helper.name, expected[i].name);
        EXPECT_EQ(helper.kindCode, expected[i].kind) << helper.name;
        const TVec3f at = helper.shape->Position();
        EXPECT_FLOAT_EQ(at.x, expected[i].position.x) << helper.name;
        EXPECT_FLOAT_EQ(at.y, expected[i].position.y) << helper.name;
        EXPECT_FLOAT_EQ(at.z, expected[i].position.z) << helper.name;
    }
    // The casts are not checked at run time and count on the table's order: helper 2 is the END
    // box, 3 the END2 cylinder and 4 the SOUND3 sphere. Change the indices together with the
    // table.
    const auto& box = static_cast<const Box&>(*Scene().helpers[2].shape);
    EXPECT_FLOAT_EQ(box.b.x, 580.0f);
    EXPECT_FLOAT_EQ(box.b.z, -150.0f);
    const auto& cylinder = static_cast<const Cylinder&>(*Scene().helpers[3].shape);
    EXPECT_FLOAT_EQ(cylinder.radius, 30.0f);
    EXPECT_FLOAT_EQ(cylinder.height, 80.0f);
    EXPECT_FLOAT_EQ(static_cast<const Sphere&>(*Scene().helpers[4].shape).radius, 50.0f);

    // The game's own level build reads them as intended.
    TLevel level;
    // Loads the file again through the level class. Start points, end zones, fields and sounds are
    // looked at after PlaceMarkers, which is handed the two recording targets.
    ASSERT_EQ(level.Load(run_.output), kSceneLoaded);
    TNoFields fields;
    TNoSounds sounds;
    level.PlaceMarkers(TPhysicsSettings(), fields, sounds);
    EXPECT_EQ(level.GetStartPosition(), TVec2(100, -200));
    ASSERT_EQ(level.startPoints.size(), 2u);
    // The id is the number in the marker's name: START2 gives 2, and so does END2 below.
    EXPECT_EQ(level.startPoints[1].id, 2);
    ASSERT_EQ(level.endZones.size(), 2u);
    EXPECT_EQ(level.endZones[1].id, 2);
    // This is the centre of the END2 circle. The END box stops at x = 580, 50 units to the left,
    // so a hit here comes from the round zone.
    EXPECT_TRUE(level.TestEndZones(TVec2(630, -230), 5.0));
    EXPECT_EQ(sounds.numbers, std::vector<int32_t>{3});
    EXPECT_EQ(fields.fields, (std::vector<std::string>{"MAGNET1 magnet", "BHOLE hole"}));
}

TEST_F(TEveryKind, LightsKeepTheirKindColourIntensityAndReach) {
    ASSERT_EQ(Scene().lights.size(), 2u);
    const TSceneLight& lamp = Scene().lights[0];
    EXPECT_EQ(lamp.name, "lamp");
    EXPECT_TRUE(lamp.IsPoint());
    EXPECT_FLOAT_EQ(lamp.position.x, 100.0f);
    // Negative y is towards the viewer, the way the front faces' normals point. Depth does not
    // change sign between the axes of map and game; the height, 100 in z, does.
    EXPECT_FLOAT_EQ(lamp.position.y, -20.0f);
    EXPECT_FLOAT_EQ(lamp.position.z, -100.0f);
    EXPECT_FLOAT_EQ(lamp.colour[0], 1.0f);
    // Colour bytes are scaled to the range 0 to 1: 255 gives 1, 128 about 0.502 and 64 about
    // 0.251.
    EXPECT_FLOAT_EQ(lamp.colour[1], 128 * (1.0f / 255.0f));
    EXPECT_FLOAT_EQ(lamp.colour[2], 64 * (1.0f / 255.0f));
    // 150 hundredths, an intensity of 1.5.
    EXPECT_FLOAT_EQ(lamp.intensity, 150 * 0.01f);
    EXPECT_FLOAT_EQ(lamp.attenuationStart, 50.0f);
    EXPECT_FLOAT_EQ(lamp.attenuationEnd, 300.0f);

    const TSceneLight& sun = Scene().lights[1];
    EXPECT_FALSE(sun.IsPoint());
    // A directional light keeps a direction in its position: the unit vector along x, pointing to
    // where the light comes from.
    EXPECT_NEAR(sun.position.x, 1.0f, 1e-6f);  // from the right
    EXPECT_NEAR(sun.position.z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(sun.intensity, 1.0f);
}

TEST_F(TEveryKind, MaterialsComeFromPropertiesWithDefaults) {
    const TScene& scene = Scene();
    // The group's texture reaches the floor; the box names its own as a file.
    EXPECT_EQ(BaseTexture(MaterialOf(scene, *MeshNamed(scene, "floor #1 face"))), "stone_bricks.png");
    // Mesh names are made of the object's name, its Tiled id after '#', and the part of the block.
    // The numbers in these lookups must match the ids in every_kind.tmj.
    const TSceneMaterial& box = MaterialOf(scene, *MeshNamed(scene, "box #3 face"));
    EXPECT_EQ(BaseTexture(box), "wood_planks.png");
    EXPECT_EQ(box.colour, (std::array<uint8_t, 3>{0x33, 0x66, 0x99}));
    // The mask has one bit for each map slot in use. In these tests 1 is the base texture, 8
    // opacity and 32 reflection, so 9 means base and opacity together.
    EXPECT_EQ(box.mapMask, 1);
    // 0 stands for a texture that does not move; otherwise the axis is the letter 'X' or 'Y'.
    EXPECT_EQ(box.scrollAxis, 0);

    // Deadly outlines look dangerous: lava flowing on blocks, stripes on wires.
    const TSceneMaterial& spikes = MaterialOf(scene, *MeshNamed(scene, "DEATH spikes #4 face"));
    EXPECT_EQ(BaseTexture(spikes), "lava.png");
    EXPECT_EQ(spikes.scrollAxis, 'X');
    EXPECT_GT(spikes.scrollSpeed, 0.0f);
    EXPECT_EQ(BaseTexture(MaterialOf(scene, *MeshNamed(scene, "DEATH wire #5 face"))), "hazard_stripes.png");

    // A scrolling material gets the game's MOV name.
    const TSceneMaterial& conveyor = MaterialOf(scene, *MeshNamed(scene, "conveyor #8 face"));
    // Compares the first nine characters, the prefix, axis and speed, and leaves the rest of the
    // name open.
    EXPECT_EQ(conveyor.name.compare(0, 9, "MOVX__0.5"), 0) << conveyor.name;
    EXPECT_EQ(conveyor.scrollAxis, 'X');
    EXPECT_FLOAT_EQ(conveyor.scrollSpeed, 0.5f);
    // The reverse also has to hold: a material that stands still must not carry the MOV prefix.
    for (const TSceneMaterial& material : scene.materials) {
        if (material.scrollAxis == 0) {
            EXPECT_NE(material.name.compare(0, 3, "MOV"), 0) << material.name;
        }
    }

    // Sides are darker than the face so blocks read as solid.
    const TSceneMaterial& face = MaterialOf(scene, *MeshNamed(scene, "floor #1 face"));
    const TSceneMaterial& top = MaterialOf(scene, *MeshNamed(scene, "floor #1 top"));
    const TSceneMaterial& bottom = MaterialOf(scene, *MeshNamed(scene, "floor #1 bottom"));
    EXPECT_EQ(BaseTexture(top), "stone_bricks.png");
    // Brightness falls from face to top to bottom. The red channel alone is compared, and the
    // strict order needs a face whose red is well above 0.
    EXPECT_LT(top.colour[0], face.colour[0]);
    EXPECT_LT(bottom.colour[0], top.colour[0]);
}

TEST_F(TEveryKind, AnOpacityMapMakesATransparentTwoSidedMaterial) {
    const TScene& scene = Scene();
    const TSceneMesh& window = *MeshNamed(scene, "window #7 face");
    const TSceneMaterial& glass = MaterialOf(scene, window);
    // The opacity bit alone: no base texture is added by default when an object asks for an
    // opacity map.
    EXPECT_EQ(glass.mapMask, 8);
    ASSERT_NE(glass.MapInSlot(kMapOpacity), nullptr);
    EXPECT_EQ(glass.MapInSlot(kMapOpacity)->name, "glass.png");
    EXPECT_EQ(glass.twoSided, 1);
    EXPECT_TRUE(window.transparent);
    // `window` refers to an element of scene.meshes, so its distance from the start of the vector
    // is its index, the form in which transparentOrder names meshes.
    const int32_t index = static_cast<int32_t>(&window - scene.meshes.data());
    EXPECT_TRUE(std::any_of(scene.transparentOrder.begin(), scene.transparentOrder.end(),
                            [&](const TTransparentMesh& t) { return t.meshIndex == index; }));
    // The flag has to stay off for solid blocks, or the check above would prove nothing.
    EXPECT_FALSE(MeshNamed(scene, "floor #1 face")->transparent);
}

TEST_F(TEveryKind, EveryTriangleFacesItsNormalAndFrontFacesCoverTheOutline) {
    for (const TSceneMesh& mesh : Scene().meshes) {
        // Meshes are plain triangle lists without an index. The loop reads three positions at a
        // time, so a count that does not divide by 3 has to stop the test here.
        ASSERT_EQ(mesh.VertexCount() % 3, 0u) << mesh.name;
        ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
        ASSERT_EQ(mesh.uvSets.size(), 1u);
        for (size_t i = 0; i < mesh.positions.size(); i += 3) {
            // The first corner's normal stands for the whole triangle.
            const TVec3f n = mesh.normals[i];
            EXPECT_NEAR(Dot(n, n), 1.0f, 1e-5f) << mesh.name;
            const TVec3f facing =
                Cross(Sub(mesh.positions[i + 1], mesh.positions[i]), Sub(mesh.positions[i + 2], mesh.positions[i]));
            // The cross product follows the order of the corners. Above 0 means the winding agrees
            // with the stored normal; a triangle wound the wrong way gives a negative value, and
            // one without area gives 0, so both fail.
            EXPECT_GT(Dot(facing, n), 0.0f) << mesh.name << " triangle " << i / 3;
        }
    }

    // The concave floor's face: at the front of the block, facing the viewer,
    // covering exactly the outline's area, textured in world units.
    const TSceneMesh& face = *MeshNamed(Scene(), "floor #1 face");
    // The block is centred on the plane of play, so its front lies half the depth towards the
    // viewer.
    for (size_t i = 0; i < face.positions.size(); ++i) {
        EXPECT_FLOAT_EQ(face.positions[i].y, -level_defaults::kBlockDepth / 2);
        EXPECT_FLOAT_EQ(face.normals[i].y, -1.0f);
        // Texture coordinates come from the position in the world and not from the block's own
        // corner, so the pattern runs on unbroken from one block to the next of the same texture.
        EXPECT_FLOAT_EQ(face.uvSets[0].coords[i].u, face.positions[i].x / level_defaults::kTextureScale);
        EXPECT_FLOAT_EQ(face.uvSets[0].coords[i].v, face.positions[i].z / level_defaults::kTextureScale);
    }
    // The floor is 200 wide and 40 high at both ends, but 20 at the notch in the middle: 200 times
    // an average of 30 is 6000. A triangulation that filled the notch would give 8000.
    EXPECT_NEAR(FrontArea(face), 6000.0, 1e-3);
    // bounds.a holds the low corner and bounds.b the high one, so the outline's top, z = -320, is
    // in b.
    EXPECT_FLOAT_EQ(face.bounds.a.x, 10.0f);
    EXPECT_FLOAT_EQ(face.bounds.b.z, -320.0f);
}

TEST_F(TEveryKind, SidesOfBlocksFaceOutwards) {
    // The outline in two dimensions, as the polygon for the inside and outside tests below.
    std::vector<TVec2> floor;
    for (const TVec3f& p : ShapeNamed(Scene(), "floor")->splines[0].points) floor.emplace_back(p);
    for (const char* name : {"floor #1 top", "floor #1 side", "floor #1 bottom"}) {
        const TSceneMesh* mesh = MeshNamed(Scene(), name);
        ASSERT_NE(mesh, nullptr) << name;
        for (size_t i = 0; i < mesh->positions.size(); i += 3) {
            const TVec3f n = mesh->normals[i];
            // Sides run straight back from the front, so their normals have no depth part.
            EXPECT_EQ(n.y, 0.0f);
            const TVec2 centre((mesh->positions[i].x + mesh->positions[i + 1].x + mesh->positions[i + 2].x) / 3,
                               (mesh->positions[i].z + mesh->positions[i + 1].z + mesh->positions[i + 2].z) / 3);
            // Between an edge's ends the triangle's centre is on the edge.
            EXPECT_FALSE(PointInPolygon(centre + TVec2(n.x, n.z), floor)) << name;
            // A step of one unit along the normal has to leave the floor, and one against it has
            // to enter. The step is small beside the floor's thinnest place, 20 units, so it
            // cannot come out on the far side.
            EXPECT_TRUE(PointInPolygon(centre - TVec2(n.x, n.z), floor)) << name;
        }
    }
}

TEST_F(TEveryKind, StripsLieJustBehindTheBallAndMarkersAreSeeThroughPictures) {
    // Strips are flat and sit at one depth, unlike blocks, which reach from front to back.
    const TSceneMesh& rail = *MeshNamed(Scene(), "rail #2 face");
    for (const TVec3f& p : rail.positions) EXPECT_FLOAT_EQ(p.y, level_defaults::kStripFront);
    // 8 units wide: 4 below the straight stretch at z = -220, and 4 across
    // the end of the last stretch, which rises at 45 degrees to z = -170.
    const auto [low, high] = std::minmax_element(rail.positions.begin(), rail.positions.end(),
                                                 [](const TVec3f& a, const TVec3f& b) { return a.z < b.z; });
    EXPECT_FLOAT_EQ(low->z, -224.0f);
    // Half the width, 4, is laid off at right angles to a line rising at 45 degrees, so its share
    // in z is 4 / sqrt(2), about 2.83. The highest corner is then near -167.17.
    EXPECT_NEAR(high->z, -170.0f + 4.0f / std::sqrt(2.0f), 1e-3f);

    struct TMarker {
        const char* mesh;
        const char* picture;
        TVec2 low;
        TVec2 high;
    };
    // The corners follow from the markers' sizes. END2 has its centre at (630, -230) and a radius
    // of 30, so its picture runs from (600, -260) to (660, -200). The picture of MAGNET1 reaches
    // 100 to each side of its point, (300, -100).
    const TMarker markers[] = {
        {"END #22 marker", "end_zone.png", {500, -190}, {580, -150}},
        {"END2 #23 marker", "end_zone.png", {600, -260}, {660, -200}},
        {"SOUND3 #24 marker", "sound_zone.png", {50, -150}, {150, -50}},
        {"MAGNET1 #25 marker", "magnet.png", {200, -200}, {400, 0}},
    };
    for (const TMarker& m : markers) {
        const TSceneMesh* mesh = MeshNamed(Scene(), m.mesh);
        ASSERT_NE(mesh, nullptr) << m.mesh;
        EXPECT_TRUE(mesh->transparent) << m.mesh;
        const TSceneMaterial& material = MaterialOf(Scene(), *mesh);
        // The picture goes in the opacity slot alone, which is what makes the marker see-through.
        EXPECT_EQ(material.mapMask, 8) << m.mesh;
        EXPECT_EQ(material.MapInSlot(kMapOpacity)->name, m.picture);
        EXPECT_EQ(TVec2(mesh->bounds.a), m.low) << m.mesh;
        EXPECT_EQ(TVec2(mesh->bounds.b), m.high) << m.mesh;
        EXPECT_FLOAT_EQ(mesh->bounds.a.y, level_defaults::kMarkerY);
    }
    // No picture where none is wanted: the black hole says marker = false,
    // and starts and checkpoints have none.
    for (const TSceneMesh& mesh : Scene().meshes) {
        EXPECT_EQ(mesh.name.find("BHOLE"), std::string::npos);
        EXPECT_EQ(mesh.name.find("VANTO"), std::string::npos);
        EXPECT_EQ(mesh.name.find("CP1"), std::string::npos);
    }
}

TEST_F(TEveryKind, ABackdropFarBehindCoversTheLevel) {
    const TSceneMesh& backdrop = *MeshNamed(Scene(), "backdrop");
    const TSceneMaterial& material = MaterialOf(Scene(), backdrop);
    EXPECT_EQ(BaseTexture(material), "backdrop_nebula.png");
    // 0x40 is 64 of 255, so the picture is dimmed to about a quarter and does not compete with the
    // level in front of it.
    EXPECT_EQ(material.colour, (std::array<uint8_t, 3>{0x40, 0x40, 0x40}));
    // Low and high y are equal: the backdrop is one flat sheet.
    EXPECT_FLOAT_EQ(backdrop.bounds.a.y, level_defaults::kBackdropDepth);
    EXPECT_FLOAT_EQ(backdrop.bounds.b.y, level_defaults::kBackdropDepth);
    // Well beyond every outline and marker on all sides.
    EXPECT_LT(backdrop.bounds.a.x, 0.0f - 1000.0f);
    // The bounds are written as the edge of the level plus the margin, so that 1900 reads as 900
    // and 1000 beyond it.
    EXPECT_GT(backdrop.bounds.b.x, 900.0f + 1000.0f);
    EXPECT_LT(backdrop.bounds.a.z, -360.0f - 1000.0f);
    EXPECT_GT(backdrop.bounds.b.z, 0.0f + 1000.0f);
}

// Compiles the fixture a second time under another file name. Equal bytes mean that neither the
// output's path nor an order that varies between runs finds its way into the file.
TEST_F(TEveryKind, TheSameMapGivesTheSameBytes) {
    std::string error;
    std::vector<std::string> warnings;
    const std::string again = dir_.File("again.DME");
    ASSERT_TRUE(CompileLevelFile(std::string(VANTO_LEVELC_FIXTURES) + "/every_kind.tmj", again, {}, error, warnings));
    EXPECT_EQ(TTempDir::ReadFile(again), TTempDir::ReadFile(run_.output));
}

TEST_F(TEveryKind, WarnsAboutTileLayersThatHoldTiles) {
    EXPECT_TRUE(HasWarning(run_, "layer 'Deco'"));
    // The quiet side is checked too, so that a warning for each tile layer, whatever it holds,
    // would not pass.
    EXPECT_FALSE(HasWarning(run_, "layer 'Background'"));
}

// ---- small maps -------------------------------------------------------------

TEST(LevelCompiler, WarnsAboutWhatLooksLikeAMistake) {
    TTempDir dir;
    // The misspelt 'textrue' is deliberate. One map brings out three warnings at once: it has no
    // start, no end and a property that nothing reads. They are warnings and not errors, so the
    // compile still succeeds.
    const TCompileRun run =
        CompileText(dir, Map({Rect(1, "wall", 0, 0, 100, 40, Props({Prop("textrue", "string", R"("rock.png")")}))}));
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_TRUE(HasWarning(run, "no start point"));
    EXPECT_TRUE(HasWarning(run, "no end zone"));
    EXPECT_TRUE(HasWarning(run, "layer 'L', object 1 ('wall'): property 'textrue' is not used"));

    // The plain room gives no warning at all. Other tests add an object to it and then expect an
    // empty list, so keep it that way.
    const TCompileRun quiet = CompileText(dir, Map(Room()));
    ASSERT_TRUE(quiet.ok) << quiet.error;
    EXPECT_TRUE(quiet.warnings.empty());
}

// A deadly outline must not look like anything safe in its level.
TEST(LevelCompiler, ADeadlyLookSharedWithASafeSurfaceIsNamed) {
    struct TCase {
        const char* name;
        std::vector<std::string> objects;
        std::string mapExtra;
        const char* warning;  // empty: no warning about the look
    };
    const std::string rock = Props({Prop("texture", "string", R"("rock.png")")});
    // The first case sets one texture on both walls. The second leaves the pit its default lava
    // and gives the same picture to the backdrop, so the clash is not between two outlines. The
    // last sets no texture and has to stay quiet.
    const TCase cases[] = {
        {"a deadly wall in a safe wall's texture",
         RoomWith({Rect(9, "DEATH wall", 0, 300, 50, 50, rock), Rect(10, "wall", 100, 300, 50, 50, rock)}), "",
         "the deadly outline wears 'rock.png', which"},
        {"a deadly pit in the backdrop's lava", RoomWith({Rect(9, "DEATH pit", 0, 300, 50, 50)}),
         Props({Prop("backdrop", "string", R"("lava.png")")}), "'lava.png', which the backdrop also wears"},
        {"the compiler's own looks", RoomWith({Rect(9, "DEATH pit", 0, 300, 50, 50), Rect(10, "wall", 100, 300, 50, 50)}),
         "", ""},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        const TCompileRun run = CompileText(dir, Map(c.objects, c.mapExtra));
        ASSERT_TRUE(run.ok) << c.name << ": " << run.error;
        if (*c.warning) {
            EXPECT_TRUE(HasWarning(run, c.warning)) << c.name;
        } else {
            EXPECT_FALSE(HasWarning(run, "the deadly outline wears")) << c.name;
        }
    }
}

TEST(LevelCompiler, TheNearestPropertyWins) {
    TTempDir dir;
    // The second argument of Map sets the map's properties and the third the layer's. So rock.png
    // is the farthest choice, ice.png the nearer one, and the mirror's own reflection and scroll
    // axis are nearest.
    const TCompileRun run = CompileText(
        dir,
        Map(RoomWith({Rect(9, "mirror", 0, 300, 50, 50,
                           Props({Prop("reflection", "string", R"("chrome.png")"), Prop("scroll_y", "float", "2")})),
                      Rect(10, "plain", 100, 300, 50, 50)}),
            Props({Prop("texture", "string", R"("rock.png")")}),
            Props({Prop("texture", "string", R"("ice.png")"), Prop("scroll_x", "float", "1")})));
    ASSERT_TRUE(run.ok) << run.error;
    // The object's reflection and scroll axis beat the layer's texture and axis.
    const TSceneMaterial& mirror = MaterialOf(run.scene, *MeshNamed(run.scene, "mirror #9 face"));
    // Inheriting the layer's ice.png as well would make this 33, and a reflection is meant to be
    // drawn alone. The object's choice of look therefore replaces the layer's as a whole, not slot
    // by slot.
    EXPECT_EQ(mirror.mapMask, 32);
    EXPECT_EQ(mirror.MapInSlot(kMapReflection)->name, "chrome.png");
    // In the same way scroll_y on the object puts the layer's scroll_x out of force. The two are
    // not taken together as two axes, which is an error when one object sets both.
    EXPECT_EQ(mirror.scrollAxis, 'Y');
    EXPECT_FLOAT_EQ(mirror.scrollSpeed, 2.0f);
    // The layer's texture beats the map's.
    const TSceneMaterial& plain = MaterialOf(run.scene, *MeshNamed(run.scene, "plain #10 face"));
    EXPECT_EQ(BaseTexture(plain), "ice.png");
    // The plain object sets nothing itself, so the layer's scroll axis still reaches it.
    EXPECT_EQ(plain.scrollAxis, 'X');
}

TEST(LevelCompiler, HollowOutlinesEncloseThePlayAreaAsStrips) {
    TTempDir dir;
    // The start at (300, 200) lies inside the polygon. As a solid block that would be refused as a
    // start walled in; `hollow` turns the same outline into walls around the ball.
    const TCompileRun run =
        CompileText(dir, Map({Polygon(1, "cave", 0, 0, {{0, 0}, {600, 0}, {600, 400}, {0, 400}},
                                      Props({Prop("hollow", "bool", "true"), Prop("width", "float", "20")})),
                              PointObject(2, "VANTO", 300, 200), Rect(3, "END", 400, 300, 50, 50)}));
    ASSERT_TRUE(run.ok) << run.error;
    // The outline stays closed even though it is drawn as a strip.
    EXPECT_EQ(run.scene.shapes[0].splines[0].closed, 1);
    // The strip lies half inside and half outside the outline, 10 units each way. The outer
    // rectangle is 620 x 420 = 260400, the inner 580 x 380 = 220400, and the ring between them is
    // 40000.
    const TSceneMesh& face = *MeshNamed(run.scene, "cave #1 face");
    // A ring 20 wide around a 600 x 400 rectangle.
    EXPECT_NEAR(FrontArea(face), 620.0 * 420.0 - 580.0 * 380.0, 1e-2);
    EXPECT_FLOAT_EQ(face.positions[0].y, level_defaults::kStripFront);
}

TEST(LevelCompiler, ATransparentMaterialWithABaseTextureDrawsBoth) {
    TTempDir dir;
    const TCompileRun run = CompileText(
        dir, Map(RoomWith({Rect(
                 9, "tinted", 0, 400, 100, 40,
                 Props({Prop("texture", "string", R"("ice.png")"), Prop("opacity", "string", R"("glass.png")")}))})));
    ASSERT_TRUE(run.ok) << run.error;
    const TSceneMesh& mesh = *MeshNamed(run.scene, "tinted #9 face");
    EXPECT_TRUE(mesh.transparent);
    const TSceneMaterial& material = MaterialOf(run.scene, mesh);
    // 1 for the base texture and 8 for opacity: unlike a reflection, an opacity map may go
    // together with a texture.
    EXPECT_EQ(material.mapMask, 9);
    EXPECT_EQ(BaseTexture(material), "ice.png");
    EXPECT_EQ(material.MapInSlot(kMapOpacity)->name, "glass.png");
}

TEST(LevelCompiler, RefusesBadInputNamingTheLayerAndObject) {
    struct TCase {
        const char* what;
        std::string object;
        const char* message;
    };
    // Each object has id 9 and is the one fault in an otherwise good room, so the error has to be
    // about it. The knot's edges cross at (25, 25). The light that is no point gives its type as
    // "class", because Head already writes an empty "type". The long line starts at 900000 and its
    // second point adds 200000, so it is the sum that goes out of range.
    const TCase cases[] = {
        {"text object", R"({"id":9,"name":"hint","x":0,"y":0,"text":{"text":"hello"}})", "unknown object kind"},
        {"tile object", R"({"id":9,"name":"crate","x":0,"y":0,"gid":3,"width":32,"height":32})", "tile object"},
        {"template", R"({"id":9,"template":"wall.tx","x":0,"y":0})", "detach the template"},
        {"capsule", R"({"id":9,"name":"pill","x":0,"y":0,"width":30,"height":60,"capsule":true})", "capsule"},
        {"point without a role", PointObject(9, "lamp", 0, 300), "must be a light"},
        {"END point", PointObject(9, "END4", 0, 300), "END zone must be a rectangle or a circle"},
        {"SOUND rectangle", Rect(9, "SOUND1", 0, 300, 50, 50), "SOUND zone must be a circle"},
        {"SOUND point", PointObject(9, "SOUND1", 0, 300), "SOUND zone must be a circle"},
        {"oval zone", Ellipse(9, "END", 0, 300, 50, 80), "width and height equal"},
        {"ellipse wall", Ellipse(9, "boulder", 0, 300, 50, 50), "ellipse must be an END or SOUND zone"},
        {"END rectangle without size", Rect(9, "END", 0, 300, 0, 50), "no size"},
        {"rotated END rectangle", R"({"id":9,"name":"END","x":0,"y":300,"width":50,"height":50,"rotation":30})",
         "cannot be rotated"},
        {"light that is no point", Rect(9, "sun", 0, 300, 10, 10, R"(,"class":"light")"), "light must be a point"},
        {"crossing outline", Polygon(9, "knot", 0, 300, {{0, 0}, {50, 50}, {50, 0}, {0, 50}}), "self-intersecting"},
        {"two-point polygon", Polygon(9, "sliver", 0, 300, {{0, 0}, {50, 0}}), "at least 3 points"},
        {"flat polygon", Polygon(9, "sliver", 0, 300, {{0, 0}, {50, 0}, {100, 0}}), "no area"},
        {"repeated point", Polyline(9, "line", 0, 300, {{0, 0}, {0, 0}, {50, 0}}), "same place"},
        {"empty rectangle outline", Rect(9, "wall", 0, 300, 0, 0), "same place"},
        {"empty texture name", Rect(9, "wall", 0, 300, 50, 50, Props({Prop("texture", "string", R"("")")})),
         "property 'texture' is empty"},
        {"texture outside Textures/",
         Rect(9, "wall", 0, 300, 50, 50, Props({Prop("texture", "string", R"("../settings.ini")")})),
         "not a file name under Textures/"},
        {"colour that is none", Rect(9, "wall", 0, 300, 50, 50, Props({Prop("colour", "string", R"("red")")})),
         "must be a colour"},
        {"depth as text", Rect(9, "wall", 0, 300, 50, 50, Props({Prop("depth", "string", R"("deep")")})),
         "'depth' must be a number"},
        {"negative width", Polyline(9, "line", 0, 300, {{0, 0}, {50, 0}}, Props({Prop("width", "float", "-2")})),
         "'width' must be above 0"},
        {"reflection with a texture",
         Rect(9, "wall", 0, 300, 50, 50,
              Props({Prop("texture", "string", R"("rock.png")"), Prop("reflection", "string", R"("chrome.png")")})),
         "drawn alone"},
        {"two scroll axes",
         Rect(9, "wall", 0, 300, 50, 50, Props({Prop("scroll_x", "float", "1"), Prop("scroll_y", "float", "1")})),
         "one axis"},
        {"unknown light kind", Light(9, "lamp", 0, 300, Props({Prop("kind", "string", R"("spot")")})),
         "point or directional"},
        {"light that never fades in",
         Light(9, "lamp", 0, 300,
               Props({Prop("attenuation_start", "float", "300"), Prop("attenuation_end", "float", "100")})),
         "attenuation_start < attenuation_end"},
        {"too bright", Light(9, "lamp", 0, 300, Props({Prop("intensity", "float", "3")})), "'intensity'"},
        {"coordinate beyond reach", PointObject(9, "CP1", 1e9, 0), "'x' is out of range"},
        {"point beyond reach from its object", Polyline(9, "line", 900000, 300, {{0, 0}, {200000, 0}}),
         "a point's x is out of range"},
        {"x as text", R"({"id":9,"name":"CP1","point":true,"x":"left","y":0})", "'x' is not a number"},
    };
    for (const TCase& c : cases) {
        // A new folder for each case, so that the check for a missing output at the end cannot
        // meet a file from an earlier one.
        TTempDir dir;
        const TCompileRun run = CompileText(dir, Map(RoomWith({c.object})));
        // Fatal: without an error there is no message for the next checks to look at.
        ASSERT_FALSE(run.ok) << c.what;
        // Layer and id are how a map's author finds the object in Tiled, so each refusal has to
        // name both.
        EXPECT_NE(run.error.find("layer 'L', object 9"), std::string::npos) << c.what << ": " << run.error;
        EXPECT_NE(run.error.find(c.message), std::string::npos) << c.what << ": " << run.error;
        EXPECT_FALSE(std::filesystem::exists(run.output)) << c.what;
    }
}

TEST(LevelCompiler, ChecksTexturesAgainstTheGameDirectory) {
    TTempDir dir;
    // Besides rock.png, these are pictures the room uses without naming them. Their content is not
    // an image, which is enough because the test is about names found in the folder. magnet.png is
    // left out for the last case.
    for (const char* file : {"metal_plate.png", "backdrop_nebula.png", "end_zone.png", "rock.png"}) {
        dir.Write(std::string("Textures/") + file, "png");
    }
    TCompileOptions options;
    // Setting the folder turns the check on. Other tests leave it unset and name pictures that
    // exist nowhere.
    options.texturesDir = dir.File("Textures");
    EXPECT_TRUE(
        CompileText(
            dir, Map(RoomWith({Rect(9, "wall", 0, 300, 50, 50, Props({Prop("texture", "string", R"("rock.png")")}))})),
            options)
            .ok);
    // One letter off the file that exists, the kind of slip this check is there to catch.
    const TCompileRun missing = CompileText(
        dir, Map(RoomWith({Rect(9, "wall", 0, 300, 50, 50, Props({Prop("texture", "string", R"("rocks.png")")}))})),
        options);
    ASSERT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("layer 'L', object 9 ('wall'): texture 'rocks.png' is not in"), std::string::npos)
        << missing.error;
    // A default picture counts too: a marker needs its texture in the game.
    const TCompileRun noMagnet = CompileText(dir, Map(RoomWith({PointObject(9, "MAGNET", 0, 300)})), options);
    ASSERT_FALSE(noMagnet.ok);
    EXPECT_NE(noMagnet.error.find("texture 'magnet.png'"), std::string::npos) << noMagnet.error;
}

namespace {
// A map of `depth` group layers, each inside the one before.
std::string NestedGroups(int depth) {
    // Opens the groups, puts an empty list in the innermost and closes them in turn. Depth 1 gives
    // one group inside the map's "layers". Loops and not recursion, so the test itself can go
    // 100000 deep.
    std::string text = R"({"type":"map","layers":)";
    for (int i = 0; i < depth; ++i) text += R"([{"type":"group","name":"g","layers":)";
    text += "[]";
    for (int i = 0; i < depth; ++i) text += "}]";
    return text + "}";
}
}  // namespace

TEST(LevelCompiler, RefusesFilesItCannotRead) {
    struct TCase {
        const char* what;
        // The text of the whole file here, not of one object.
        std::string text;
        const char* message;
    };
    // 1e400 is beyond the largest double, about 1.8e308, so it has to be refused while the file is
    // parsed, although nothing in an empty map needs its width.
    const TCase cases[] = {
        {"not JSON", "<map version=\"1.10\"></map>", "not a JSON file"},
        {"number beyond range", R"({"type":"map","layers":[],"width":1e400})", "number overflow parsing '1e400'"},
        {"JSON but no map", R"({"type":"tileset","tiles":[]})", "not a Tiled map"},
        {"isometric map", R"({"type":"map","orientation":"isometric","layers":[]})", "orthogonal"},
        {"layers not a list", R"({"type":"map","layers":{}})", "'layers' is not a list"},
        {"unknown layer type", R"({"type":"map","layers":[{"name":"odd","type":"fancylayer"}]})",
         "layer 'odd': unknown layer type"},
        {"old property form", R"({"type":"map","layers":[],"properties":{"texture":"rock.png"}})",
         "Tiled 1.2 or later"},
        // Deep enough to overflow the stack if each group cost a frame.
        {"groups in groups", NestedGroups(100000), "nested more than 64 deep"},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        const TCompileRun run = CompileText(dir, c.text);
        ASSERT_FALSE(run.ok) << c.what;
        // There may be no layer or object to blame yet, so the message starts from the file's
        // name.
        EXPECT_NE(run.error.find("level.tmj: "), std::string::npos) << run.error;
        EXPECT_NE(run.error.find(c.message), std::string::npos) << c.what << ": " << run.error;
        // The reason has to stand by itself, without the general words 'cannot compile the level'.
        EXPECT_EQ(run.error.find("cannot compile the level"), std::string::npos) << c.what << ": " << run.error;
    }

    TTempDir dir;
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_FALSE(CompileLevelFile(dir.File("missing.tmj"), dir.File("out.DME"), {}, error, warnings));
    EXPECT_NE(error.find("missing.tmj: cannot read the file"), std::string::npos) << error;
    // A folder in place of a file. On some systems it opens like a file and fails at the first
    // read, so a check of the open alone would miss it.
    EXPECT_FALSE(CompileLevelFile(dir.Path().string(), dir.File("out.DME"), {}, error, warnings));
    EXPECT_NE(error.find("cannot read the file"), std::string::npos) << error;
}

// Most limits are tried from both sides with a start at y 200. A deadly wire at 214 is too near
// and one at 216 is not; a block whose top is at 202 touches the ball and one at 206 does not. The
// pit of the second start has its edge 10 below it, well within reach.
TEST(LevelCompiler, RefusesLevelsThatCouldNeverBePlayed) {
    struct TCase {
        const char* what;
        std::vector<std::string> objects;
        const char* message;  // empty: the level is fine
    };
    // Gives the maps an outline, without which they would be refused for that reason; the last
    // case leaves it out to test just that.
    const std::string ceiling = Rect(1, "ceiling", 0, 0, 600, 40);
    // END boxes are met by the ball's edge: with the start at x 100, a box from 104 on is refused
    // and one from 106 on is accepted. Circles are judged differently. The one accepted here has
    // its centre at (148, 200) and a radius of 50, so the start is 48 from the centre, 2 inside
    // the rim, and still does not count as arrived.
    const TCase cases[] = {
        {"start in an end box",
         {ceiling, PointObject(2, "VANTO", 100, 200), Rect(3, "END", 50, 150, 100, 100)},
         "lies in the end zone of layer 'L', object 3 ('END')"},
        {"start touching an end box",
         {ceiling, PointObject(2, "START", 100, 200), Rect(3, "END1", 104, 150, 100, 100)},
         "lies in the end zone"},
        {"start clear of an end box",
         {ceiling, PointObject(2, "START", 100, 200), Rect(3, "END1", 106, 150, 100, 100)},
         ""},
        {"start in an end circle",
         {ceiling, PointObject(2, "START7", 100, 200), Ellipse(3, "END", 50, 150, 100, 100)},
         "lies in the end zone"},
        {"start beside an end circle",
         {ceiling, PointObject(2, "START7", 100, 200), Ellipse(3, "END", 98, 150, 100, 100)},
         ""},
        {"start near a deadly wire",
         {ceiling, PointObject(2, "VANTO", 100, 200), Polyline(3, "DEATH", 0, 214, {{0, 0}, {300, 0}}),
          Rect(4, "END", 400, 300, 50, 50)},
         "within reach of the DEATH outline layer 'L', object 3"},
        {"start clear of a deadly wire",
         {ceiling, PointObject(2, "VANTO", 100, 200), Polyline(3, "DEATH", 0, 216, {{0, 0}, {300, 0}}),
          Rect(4, "END", 400, 300, 50, 50)},
         ""},
        {"only the second start near death",
         {ceiling, PointObject(2, "VANTO", 100, 200), PointObject(3, "START2", 400, 300),
          Polygon(4, "DEATHPIT", 380, 310, {{0, 0}, {40, 0}, {20, 30}}), Rect(5, "END", 500, 100, 50, 50)},
         "object 3 ('START2'): the start point is within reach of the DEATH outline layer 'L', object 4"},
        {"start walled in",
         {ceiling, PointObject(2, "VANTO", 100, 200), Rect(3, "rock", 50, 150, 100, 100),
          Rect(4, "END", 400, 300, 50, 50)},
         "inside the solid block layer 'L', object 3 ('rock')"},
        // Tiled's y grows downwards: the block's top is 2 units below the start.
        {"start 2 units above a block",
         {ceiling, PointObject(2, "VANTO", 100, 200), Rect(3, "rock", 50, 202, 100, 50),
          Rect(4, "END", 400, 300, 50, 50)},
         "the ball at the start point overlaps the outline layer 'L', object 3 ('rock')"},
        {"start 6 units above a block",
         {ceiling, PointObject(2, "VANTO", 100, 200), Rect(3, "rock", 50, 206, 100, 50),
          Rect(4, "END", 400, 300, 50, 50)},
         ""},
        {"no outline at all", {PointObject(2, "VANTO", 100, 200), Rect(4, "END", 400, 300, 50, 50)},
         "the map has no outline"},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        const TCompileRun run = CompileText(dir, Map(c.objects));
        // The near misses have to compile. `continue` skips the checks on the message, as there is
        // none.
        if (*c.message == '\0') {
            EXPECT_TRUE(run.ok) << c.what << ": " << run.error;
            continue;
        }
        ASSERT_FALSE(run.ok) << c.what;
        EXPECT_NE(run.error.find(c.message), std::string::npos) << c.what << ": " << run.error;
        EXPECT_EQ(run.error.find("cannot compile the level"), std::string::npos) << c.what << ": " << run.error;
    }
}

TEST(LevelCompiler, AFailedRunLeavesTheOutputAsItWas) {
    TTempDir dir;
    // The old output is plain text and not a level, so it can be told at once from anything the
    // compiler writes.
    const std::string output = dir.Write("Levels/level.DME", "the level of the last good build");
    // A point whose name has no meaning to the compiler and whose type is no light is refused,
    // which makes this map fail.
    const std::string bad = dir.Write("bad.tmj", Map(RoomWith({PointObject(9, "typo", 0, 300)})));
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_FALSE(CompileLevelFile(bad, output, {}, error, warnings));
    EXPECT_EQ(dir.Read("Levels/level.DME"), "the level of the last good build");

    // Nothing is left beside it, after a failure or a success.
    const std::string good = dir.Write("good.tmj", Map(Room()));
    // The same output path again: a success replaces the old content, as the load below confirms.
    ASSERT_TRUE(CompileLevelFile(good, output, {}, error, warnings)) << error;
    // The whole folder is listed, so a leftover under any name would appear as a second entry.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "Levels")) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"level.DME"});
    TScene scene;
    EXPECT_EQ(scene.Load(output), kSceneLoaded);

    // An output that cannot be written is an error, not a half file.
    dir.Write("blocked", "a file where a folder should be");
    // The parent of this path is a file, so the output cannot be created whatever rights the test
    // runs with. Taking away write permission would not stop a privileged user.
    EXPECT_FALSE(CompileLevelFile(good, dir.File("blocked/level.DME"), {}, error, warnings));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(LevelCompiler, TheProgramExitsNonZeroWithTheMessage) {
    TTempDir dir;
    const std::string bad = dir.Write("bad.tmj", Map(RoomWith({PointObject(9, "typo", 0, 300)})));
    const std::string good = dir.Write("good.tmj", Map(Room()));
    // Runs the compiler as a program. The arguments are joined with plain spaces and no quotes, so
    // the test counts on paths without spaces.
    auto run = [](const std::string& arguments, std::string& output) {
        const TProgramRun program = RunProgram(std::string(VANTO_LEVELC_PATH) + " " + arguments);
        output = program.output;
        return program.exitCode;
    };
    std::string output;
    // Exit code 1 stands for a map that was refused, 0 for success and 2 for a wrong command line,
    // so a build script can tell them apart.
    EXPECT_EQ(run(bad + " " + dir.File("bad.DME"), output), 1);
    EXPECT_NE(output.find("bad.tmj: layer 'L', object 9 ('typo')"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.DME")));
    EXPECT_EQ(run(good + " " + dir.File("good.DME"), output), 0) << output;
    // A good run without warnings prints nothing, so output means there is something to read.
    EXPECT_EQ(output, "");
    // The output path is left out here.
    EXPECT_EQ(run(good, output), 2);
    EXPECT_NE(output.find("usage"), std::string::npos);
}

// Group offsets add up: each within range, their sum far beyond it.
TEST(LevelCompiler, CoordinatesAreCheckedWithTheGroupsOffsetsAdded) {
    TTempDir dir;
    // A good layer with an outline and a start comes first, so the one thing wrong with the map is
    // the place of the 'far' layer.
    std::string layers = R"({"id":1,"name":"L","type":"objectgroup","objects":[)" + Rect(1, "ceiling", 0, 0, 200, 40) +
                         "," + PointObject(2, "VANTO", 100, 200) + "]}";
    std::string nested = R"({"id":5,"name":"far","type":"objectgroup","objects":[)" + Rect(7, "wall", 0, 0, 50, 50) +
                         "]}";
    // Each turn wraps what is there in one more group, so the wall ends up 60 x 1000000 = 60000000
    // to the right. Sixty groups stay below the limit of 64 on nesting, which would otherwise be
    // the error reported.
    for (int depth = 0; depth < 60; ++depth) {
        nested = R"({"id":)" + std::to_string(10 + depth) + R"(,"name":"G","type":"group","offsetx":1000000,"layers":[)" +
                 nested + "]}";
    }
    const TCompileRun run = CompileText(
        dir, R"({"type":"map","orientation":"orthogonal","width":10,"height":10,"tilewidth":32,"tileheight":32,)"
             R"("layers":[)" + layers + "," + nested + "]}");
    ASSERT_FALSE(run.ok);
    EXPECT_NE(run.error.find("out of range once the layers' offsets are added"), std::string::npos) << run.error;
}

TEST(LevelCompiler, SoundNumbersTheGameCannotPlayAreWarnedAbout) {
    struct TCase {
        const char* name;
        const char* warning;  // empty: no warning
    };
    // SOUND without a number is accepted. 3 is the first number past the end when there are 3
    // sounds. 18446744073709551615 is the largest unsigned 64-bit value and has to be recognised
    // as too large, not wrapped around to some small number.
    const TCase cases[] = {
        {"SOUND", ""},
        {"SOUND2", ""},
        {"SOUND3", "sound number 3 is not in effects/effects.m3u (0 to 2)"},
        {"SOUND-1", "'-1' after SOUND is not a sound number"},
        {"SOUND18446744073709551615", "is not a sound number"},
        {"SOUNDwind", "'wind' after SOUND is not a sound number"},
    };
    TCompileOptions options;
    options.zoneSoundCount = 3;
    for (const TCase& c : cases) {
        TTempDir dir;
        // Width and height are equal because a sound zone has to be a circle; anything else would
        // be an error and hide the warning.
        const TCompileRun run = CompileText(dir, Map(RoomWith({Ellipse(9, c.name, 0, 300, 50, 50)})), options);
        // A bad sound number is no reason to refuse the level.
        ASSERT_TRUE(run.ok) << c.name << ": " << run.error;
        if (*c.warning == '\0') {
            EXPECT_TRUE(run.warnings.empty()) << c.name;
        } else {
            EXPECT_TRUE(HasWarning(run, c.warning)) << c.name;
        }
    }
}

// A name holding control bytes is shown whole, escaped; ids are shown as
// the whole numbers Tiled stores.
TEST(LevelCompiler, MessagesShowWholeNamesAndUnsignedIds) {
    // The length is given because the literal holds a zero byte, where a string made from the bare
    // pointer would end after "wall". It counts 4 + 1 + 3 + 1 + 1 = 10 bytes.
    EXPECT_EQ(Printable(std::string("wall\0one\n\x7F", 10)), "wall\\x00one\\x0A\\x7F");
    TTempDir dir;
    // The id is the largest unsigned 64-bit number; read as signed it would appear as -1. The
    // object is refused because, in spite of its name, it has no light type, and that brings the
    // id into a message.
    const TCompileRun run = CompileText(
        dir, Map(RoomWith({R"({"id":18446744073709551615,"name":"lamp","point":true,"x":0,"y":300})"})));
    ASSERT_FALSE(run.ok);
    EXPECT_NE(run.error.find("object 18446744073709551615"), std::string::npos) << run.error;

    // A NUL in a name: the message goes on to its reason.
    const TCompileRun named = CompileText(
        dir, Map(RoomWith({R"({"id":7,"name":"wa\u0000ll","point":true,"x":0,"y":300,)"
                           R"("properties":[{"name":"radius","type":"int","value":-4}]})"})));
    ASSERT_FALSE(named.ok);
    EXPECT_NE(named.error.find("('wa\\x00ll')"), std::string::npos) << named.error;
    // The closing bracket and the reason come after the name, so finding them shows that the zero
    // byte did not cut the message short. The radius of -4 is wrong too, but the name is reported
    // first.
    EXPECT_NE(named.error.find("): the name holds a zero byte"), std::string::npos) << named.error;
}

// A mesh-heavy level, as big as a real one may grow: 100,000 blocks, each
// four meshes and a spline of its own. It compiles, the game's reader takes
// it, and the simulator plays it: the ball falls from its start into the
// end zone below, on to the next level.
TEST(LevelCompiler, AHundredThousandBlocksCompileAndPlay) {
    TTempDir dir;
    constexpr int kBlocks = 100000;
    // The end zone spans x 50 to 150 and starts 200 units below the start at x 100, so the ball
    // gets there by falling, without any input.
    std::vector<std::string> objects = {PointObject(1, "VANTO", 100, 100), Rect(2, "END", 50, 300, 100, 100)};
    objects.reserve(kBlocks + 2);
    for (int i = 0; i < kBlocks; ++i) {
        // A grid of 1000 columns and 100 rows, 40 apart with blocks 20 wide, so none touch. The
        // last is at x 40960, y 3960. The grid begins at x 1000, clear of the ball's fall, and the
        // ids begin at 3, after the start and the end.
        objects.push_back(Rect(i + 3, "block" + std::to_string(i), 1000 + (i % 1000) * 40, (i / 1000) * 40, 20, 20));
    }
    const TCompileRun run = CompileText(dir, Map(objects));
    ASSERT_TRUE(run.ok) << run.error;
    // Each block has a name of its own, so none of them share a shape.
    EXPECT_EQ(run.scene.shapes.size(), size_t{kBlocks});
    // At least and not exactly: the backdrop and the end marker are meshes too.
    EXPECT_GE(run.scene.meshes.size(), size_t{4 * kBlocks});

    // The same file is listed twice, so that there is a second level to go on to. Levels count
    // from 0, which makes the second one level 1.
    ASSERT_TRUE(WritePlaylist(dir.File("Levels/levels.m3u"),
                              {{"Levels\\level.DME", "big", 0}, {"Levels\\level.DME", "again", 0}}));
    const std::string script = dir.Write("run.txt", "frame 28\nframes 200\n");
    const TProgramRun play =
        RunProgram(std::string(VANTO_SIM_PATH) + " --game " + dir.Path().string() + " --every 1 --until-level 1 " +
                   script);
    // The output can run to a line for each frame, so a failure shows just its beginning.
    ASSERT_EQ(play.exitCode, 0) << play.output.substr(0, 2000);
    // The ball's height, frame by frame, until the next level is loaded.
    std::vector<double> heights;
    std::istringstream lines(play.output);
    // Stops at the line that reports a loaded level, so heights from the second level do not mix
    // with those of the fall.
    for (std::string line; std::getline(lines, line) && line.find("loaded") == std::string::npos;) {
        double x = 0.0, y = 0.0;
        const size_t at = line.find(" ball ");
        // Both numbers have to be read for a line to count; others are skipped. The space at the
        // start of the format matches the one that `at` points to.
        if (at != std::string::npos && std::sscanf(line.c_str() + at, " ball %lf %lf", &x, &y) == 2) {
            heights.push_back(y);
        }
    }
    // front and back need an entry, and a fall needs two.
    ASSERT_GE(heights.size(), 2u) << play.output.substr(0, 2000);
    // The start is at -100, so a first height above -110 shows that the record begins at the top
    // of the fall. The zone's upper edge is at -300, and the last height has to be near it.
    EXPECT_GT(heights.front(), -110.0);
    EXPECT_LT(heights.back(), -250.0);
    // Sorted when read backwards means that the height never rises from one frame to the next;
    // equal neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(heights.rbegin(), heights.rend()));
    EXPECT_NE(play.output.find("level 1 loaded"), std::string::npos);
}
