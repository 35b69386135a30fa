// A level's scene file ("DME") in memory: materials with their texture maps,
// lights, named helper objects, the shapes whose splines are the collision
// outlines, and the meshes that are drawn. Scene space is 3-D with z up; the
// simulation sees the x-z plane (base/vector_math.h). Apart from the scrolling
// materials' names and the drawing order of transparent meshes, the scene
// gives names no meaning: the level build does (level/level.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "level/helpers.h"
#include "base/vector_math.h"

// Load results. 1 to 6 are the format's own; 7 to 9 refuse files the reader
// cannot interpret safely.
enum TSceneResult : int32_t {
    kSceneLoaded = 1,
    kSceneCannotOpen = 2,
    kSceneCannotClose = 3,
    kSceneNotDme = 4,           // the first three bytes are not "DME"
    kSceneWrongVersion = 5,     // "DME" not followed by 'd'
    kSceneCountTooLarge = 6,    // a spline, point or vertex count above kSceneMaxCount
    kSceneTruncated = 7,        // the file ends before its last record
    kSceneUnknownHelper = 8,    // a helper letter other than B, C, D, P, S
    kSceneInconsistent = 9,     // a record contradicts the rest (see TScene::Load)
    kSceneOverBudget = 10,      // its records would take far more memory than the file holds bytes
};

// Why a load gave `result`, for a message: "the file is cut short".
const char* SceneResultReason(int32_t result);

// Largest spline count of a shape, point count of a spline and vertex count
// of a mesh: it bounds the size of a single allocation.
constexpr uint32_t kSceneMaxCount = 1u << 20;
// The records of a scene may take kSceneMemoryRatio times the bytes read
// plus kSceneMemorySlack. Levels the compiler writes take at most about 1.7
// times their bytes (many small blocks or strips: each mesh and spline has
// a fixed size beside its arrays; a marker point takes 3.1, but a level
// holds few); a file of countless empty records would take 3.6.
constexpr uint64_t kSceneMemoryRatio = 2;
constexpr uint64_t kSceneMemorySlack = 16u << 20;

// Materials have six map slots; the value kNoMap marks an empty one.
constexpr int kMapSlotCount = 6;
constexpr uint8_t kNoMap = 0xFF;
enum TMapSlot : int {
    kMapBase = 0,
    kMapSecond = 2,      // second texture of two-texture materials
    kMapOpacity = 3,     // makes every mesh using the material transparent
    kMapReflection = 5,  // sphere-mapped; slots 1 and 4 are loaded but not drawn
};

struct TSceneTexMap {
    uint8_t uvSet = 0;  // which of the mesh's UV sets carries this map's coordinates
    uint8_t extraByte = 0;
    uint32_t texture = 0;  // GL texture name stored by the level build; 0 for none
    uint32_t nameHash = 0;
    std::string name;  // file name under "Textures/"
};

struct TSceneMaterial {
    // A material named "MOV" + axis ('X' or 'Y') + two skipped characters +
    // a number scrolls its textures at that many units per second.
    float scrollSpeed = 0.0f;
    float scrollOffset = 0.0f;  // advanced by the game world while drawing
    char scrollAxis = 0;        // 'X', 'Y' or 0
    std::array<uint8_t, kMapSlotCount> mapSlot{{kNoMap, kNoMap, kNoMap, kNoMap, kNoMap, kNoMap}};
    uint8_t twoSided = 0;
    std::array<uint8_t, 3> colour{};
    std::array<uint8_t, 3> colour2{};
    std::array<uint8_t, 4> extra{};
    // Bit k set: a map in slot k. The whole byte is also the renderer's
    // drawing mode for the material.
    uint8_t mapMask = 0;
    uint32_t nameHash = 0;
    std::string name;
    std::vector<TSceneTexMap> maps;  // one per set bit 0..5 of mapMask, ascending

    // The map in `slot`, or null.
    const TSceneTexMap* MapInSlot(int slot) const {
        return mapSlot[slot] == kNoMap ? nullptr : &maps[mapSlot[slot]];
    }
};

struct TSceneLight {
    static constexpr char kPointKind = 'O';

    TVec3f position;
    float attenuationStart = 0.0f;  // point lights only
    float attenuationEnd = 0.0f;    // point lights only
    float extraFloat = 0.0f;
    float intensity = 0.0f;                // file byte * 0.01
    std::array<float, 3> colour{};         // file bytes * (1/255)
    char kind = 0;                         // 'O': point light; anything else: directional
    uint8_t extraByte1 = 0;
    uint8_t extraByte2 = 0;
    uint32_t nameHash = 0;
    std::string name;

    bool IsPoint() const { return kind == kPointKind; }
};

struct THelperRecord {
    std::unique_ptr<DHelper> shape;
    uint8_t kindCode = 0;  // shape->KindCode(), see THelperKind
    uint32_t nameHash = 0;
    std::string name;  // carries the helper's role in the level
};

// The allocator of the scene's arrays of plain numbers: growing the array
// leaves the new elements as they are instead of zeroing them, since the
// reader fills them from the file straight after (zeroing a large level's
// arrays first would cost a second pass over its memory). Only for element
// types whose every byte the reader writes.
template <typename T>
struct TReadIntoAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = TReadIntoAllocator<U>;
    };
    TReadIntoAllocator() = default;
    template <typename U>
    TReadIntoAllocator(const TReadIntoAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U*) noexcept {
        static_assert(std::is_trivially_copyable_v<U>, "only plain numbers are read into place");
    }
    template <typename U, typename... TArgs>
    void construct(U* at, TArgs&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<TArgs>(args)...);
    }
};

template <typename T>
using TSceneArray = std::vector<T, TReadIntoAllocator<T>>;

// n points give n - 1 segments, plus the one from the last point back to the
// first when closed.
struct TSceneSpline {
    uint8_t closed = 0;
    TSceneArray<TVec3f> points;  // packed x, y, z floats as in the file
};

struct TSceneShape {
    TVec3f vecA;
    TVec3f vecB;
    uint32_t nameHash = 0;
    std::string name;
    std::vector<TSceneSpline> splines;

    // Outlines of shapes named "DEATH..." (case-sensitive) kill.
    bool IsDeadly() const { return name.compare(0, 5, "DEATH") == 0; }
};

struct TTexCoord {
    float u = 0.0f;
    float v = 0.0f;
};

struct TSceneUVSet {
    TSceneArray<TTexCoord> coords;  // one per vertex
};

// A plain triangle list: vertices 3i, 3i+1, 3i+2 form triangle i. The
// arrays keep the file's packed float layout, ready for GL client arrays.
struct TSceneMesh {
    Box bounds;
    Sphere sphere;
    TSceneArray<TVec3f> positions;
    TSceneArray<TVec3f> normals;  // as many as positions
    uint8_t extraByte = 0;
    uint8_t materialIndex = 0;  // into TScene::materials
    char kindLetter = 0;
    uint8_t extraByte2 = 0;
    uint8_t extraByte3 = 0;
    uint32_t nameHash = 0;
    std::string name;
    bool transparent = false;  // its material has an opacity map
    std::vector<TSceneUVSet> uvSets;

    uint32_t VertexCount() const { return static_cast<uint32_t>(positions.size()); }
};

// A transparent mesh in drawing order: back (lowest z) first.
struct TTransparentMesh {
    float depthKey = 0.0f;  // middle of the bounding box's z range
    int32_t meshIndex = 0;
};

static_assert(sizeof(TVec3f) == 12 && sizeof(TTexCoord) == 8, "scene arrays must stay packed floats");

class TScene {
public:
    TScene() = default;
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;
    TScene(TScene&&) = default;
    TScene& operator=(TScene&&) = default;

    // Reads the file at `path` and appends its records (the caller clears the
    // scene first). Returns a TSceneResult. On failure the records read
    // before it stay until Clear; the record being read is dropped.
    //
    // Beyond the format's own codes the file is refused with
    //  7 when it ends early (a count is never trusted further than the rest
    //    of the file can supply, so nothing is allocated for missing data),
    //  8 for an unknown helper letter,
    //  9 for a mesh whose material index is not below the material count,
    //    whose vertex count is not a multiple of 3, or whose material has a
    //    map on a UV set the mesh does not have,
    // 10 when its records would take more memory than kSceneMemoryRatio
    //    times the bytes read so far and kSceneMemorySlack (a file of
    //    countless empty records).
    // Only a regular file of at most MaxFileBytes(TFileKind::kLevel) is read
    // (2 otherwise; `openProblem` says why).
    int32_t Load(const std::string& path);

    // Releases every record; the scene can be loaded again.
    void Clear();

    std::vector<TSceneMaterial> materials;
    std::vector<TSceneLight> lights;
    std::vector<THelperRecord> helpers;
    std::vector<TSceneShape> shapes;
    std::vector<TSceneMesh> meshes;
    uint32_t pathHash = 0;
    std::string path;  // of the latest Load
    std::string openProblem;  // why the latest Load could not open the file
    std::vector<TTransparentMesh> transparentOrder;

private:
    void BuildTransparentOrder();
};

// Fills a material's map slots from its mask and its scrolling from its name,
// as the reader does; for tools that build scenes in memory.
void DeriveMaterialSlots(TSceneMaterial& material);
void DeriveMaterialScrolling(TSceneMaterial& material);
