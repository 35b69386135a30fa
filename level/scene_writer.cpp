/*
 * Turns a TScene into the bytes of a level file and saves them. SceneWriteProblem first looks for
 * what the format cannot hold; the Encode functions narrow counts to bytes and follow pointers
 * without checking again, so they may only run on a scene that passed it. EncodeScene then writes
 * the counts, followed by the records in the same order as their counts, all appended through one
 * TSceneEncoder. SaveScene hands the finished string to WriteFileAtomically. Nothing separates one
 * record from the next, so the order and width of the fields are the format itself.
 */
#include "level/scene_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "shell/atomic_file.h"

namespace {

// Names and the smaller counts are stored behind a single byte, and 255 is the most it holds: a
// length of 256 would be written as 0.
constexpr size_t kMaxShortString = 255;
constexpr size_t kMaxByteCount = 255;

// Gives 0 for a kind without a letter, which SceneWriteProblem turns into a refusal. A new kind
// needs a letter here and a case in EncodeHelper; with the letter alone its record would end after
// the name.
char HelperLetter(uint8_t kindCode) {
    switch (kindCode) {
        case kHelperBox: return 'B';
        case kHelperCylinder: return 'C';
        case kHelperCube: return 'D';
        case kHelperPoint: return 'P';
        case kHelperSphere: return 'S';
        default: return 0;
    }
}

// Looks only at the low kMapSlotCount bits, so a bit above them counts for no map. With three
// slots or more, a mask of 5 (binary 101) gives 2.
int SetMapBits(uint8_t mask) {
    int count = 0;
    for (int slot = 0; slot < kMapSlotCount; ++slot) count += (mask >> slot) & 1;
    return count;
}

// A float in 0..1 (or 0..2.55 for intensities) back to the byte it came from.
uint8_t ToByte(float value, float scale) {
    // Rounding finds the nearest byte when the product lands a little beside it: 28.9999 becomes
    // 29, where a plain cast would give 28.
    const float scaled = std::round(value * scale);
    // The negated test also catches NaN, which fails any ordered comparison; casting NaN or a
    // value outside the byte's range would be undefined.
    if (!(scaled > 0.0f)) return 0;
    // An intensity of 3.0 at scale 100 gives 300 and is stored as 255.
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

// Appends values to a string it only refers to, so the string must outlive it. It keeps no
// position of its own, which lets the owner append to the same string in between, as EncodeScene
// does.
class TSceneEncoder {
public:
    explicit TSceneEncoder(std::string& out) : out_(out) {}

    void U8(uint8_t value) { out_.push_back(static_cast<char>(value)); }
    void Char(char value) { out_.push_back(value); }

    void U32(uint32_t value) {
        // Shifting puts the low byte first whatever the machine's own order: 0x01020304 becomes 04
        // 03 02 01.
        const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                               static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
        out_.append(bytes, 4);
    }

    void Float(float value) {
        uint32_t bits;
        // Copying the bits avoids reading a float through an integer pointer, which the aliasing
        // rules forbid.
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }

    void Vec3(const TVec3f& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }

    void Name(const std::string& name) {
        // One length byte, then the characters without a terminator. The cast keeps only the low
        // eight bits, so longer names have to be refused beforehand.
        U8(static_cast<uint8_t>(name.size()));
        out_.append(name);
    }

    template <size_t N>
    void Bytes(const std::array<uint8_t, N>& values) {
        out_.append(reinterpret_cast<const char*>(values.data()), N);
    }

    // Packed 32-bit words, little-endian.
    template <typename TElement>
    void Array(const TSceneArray<TElement>& elements) {
        // Elements must consist of 4-byte values without padding: two elements of 12 bytes make 6
        // words. No count is written here; it has to stand in an earlier field.
        const size_t words = elements.size() * sizeof(TElement) / 4;
        if (words == 0) return;
        const auto* source = reinterpret_cast<const uint8_t*>(elements.data());
        // On a little-endian machine the memory already has the file's layout and is copied in one
        // go; elsewhere each word is turned round by U32.
        if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
            out_.append(reinterpret_cast<const char*>(source), words * 4);
        } else {
            for (size_t i = 0; i < words; ++i) {
                uint32_t word;
                std::memcpy(&word, source + 4 * i, 4);
                U32(word);
            }
        }
    }

private:
    std::string& out_;
};

// The number of maps is not written. It follows from the set bits of mapMask, so one map more or
// less would shift everything behind it.
void EncodeMaterial(TSceneEncoder& out, const TSceneMaterial& material) {
    out.Name(material.name);
    out.U8(material.twoSided);
    out.Bytes(material.colour);
    out.Bytes(material.colour2);
    out.Bytes(material.extra);
    out.U8(material.mapMask);
    for (const TSceneTexMap& map : material.maps) {
        out.Name(map.name);
        out.U8(map.uvSet);
        out.U8(map.extraByte);
    }
}

void EncodeLight(TSceneEncoder& out, const TSceneLight& light) {
    out.Name(light.name);
    out.Char(light.kind);
    out.Vec3(light.position);
    for (const float c : light.colour) out.U8(ToByte(c, 255.0f));
    out.U8(ToByte(light.intensity, 100.0f));
    // Only point lights carry these five fields, so the length of a light's record depends on its
    // kind.
    if (light.IsPoint()) {
        out.U8(light.extraByte1);
        out.Float(light.extraFloat);
        out.U8(light.extraByte2);
        out.Float(light.attenuationStart);
        out.Float(light.attenuationEnd);
    }
}

void EncodeHelper(TSceneEncoder& out, const THelperRecord& helper) {
    // Relies on SceneWriteProblem having refused a null shape. The casts below are unchecked, so
    // KindCode must agree with the object's real class.
    const DHelper& shape = *helper.shape;
    out.Char(HelperLetter(shape.KindCode()));
    out.Name(helper.name);
    switch (shape.KindCode()) {
        case kHelperBox: {
            const auto& box = static_cast<const Box&>(shape);
            out.Vec3(box.a);
            out.Vec3(box.b);
            break;
        }
        case kHelperCylinder: {
            const auto& cylinder = static_cast<const Cylinder&>(shape);
            out.Vec3(cylinder.endCentre);
            out.Float(cylinder.height);
            out.Float(cylinder.radius);
            break;
        }
        case kHelperCube: {
            const auto& cube = static_cast<const Cube&>(shape);
            out.Vec3(cube.centre);
            out.Float(cube.halfEdge * 2.0f);  // the file holds the edge length
            break;
        }
        case kHelperPoint: out.Vec3(static_cast<const Point&>(shape).position); break;
        case kHelperSphere: {
            const auto& sphere = static_cast<const Sphere&>(shape);
            out.Vec3(sphere.centre);
            out.Float(sphere.radius);
            break;
        }
        default: break;
    }
}

void EncodeShape(TSceneEncoder& out, const TSceneShape& shape) {
    out.Name(shape.name);
    out.Vec3(shape.vecA);
    out.Vec3(shape.vecB);
    out.U32(static_cast<uint32_t>(shape.splines.size()));
    // Each spline has its own point count, since splines of one shape may differ in length.
    for (const TSceneSpline& spline : shape.splines) {
        out.U8(spline.closed);
        out.U32(static_cast<uint32_t>(spline.points.size()));
        out.Array(spline.points);
    }
}

void EncodeMesh(TSceneEncoder& out, const TSceneMesh& mesh) {
    out.Char(mesh.kindLetter);
    out.Name(mesh.name);
    out.U8(mesh.extraByte2);
    out.U8(mesh.extraByte3);
    out.U8(mesh.materialIndex);
    out.Vec3(mesh.bounds.a);
    out.Vec3(mesh.bounds.b);
    out.Vec3(mesh.sphere.centre);
    out.Float(mesh.sphere.radius);
    out.U8(mesh.extraByte);
    // This one count serves the positions, the normals and each UV set, which is why
    // SceneWriteProblem insists that their sizes agree.
    out.U32(mesh.VertexCount());
    out.Array(mesh.positions);
    out.Array(mesh.normals);
    out.U8(static_cast<uint8_t>(mesh.uvSets.size()));
    for (const TSceneUVSet& uvSet : mesh.uvSets) out.Array(uvSet.coords);
}

size_t EncodedSize(const TScene& scene) {
    // Four bytes of magic, two one-byte counts and three four-byte counts make 18. In a mesh each
    // vertex adds 24 bytes for position and normal and 8 per UV set, so 300 vertices with one set
    // add 9600.
    size_t size = 18;
    for (const TSceneShape& shape : scene.shapes) {
        for (const TSceneSpline& spline : shape.splines) size += spline.points.size() * sizeof(TVec3f);
    }
    for (const TSceneMesh& mesh : scene.meshes) {
        size += mesh.positions.size() * 2 * sizeof(TVec3f) + mesh.uvSets.size() * mesh.positions.size() * 8;
    }
    // Records without their arrays are short; this only avoids regrowing for the arrays.
    return size + 64 * (scene.materials.size() + scene.lights.size() + scene.helpers.size() + scene.meshes.size());
}

bool NameTooLong(const std::string& name) { return name.size() > kMaxShortString; }

}  // namespace

// Stops at the first problem found, so a scene with several reports them one at a time.
std::string SceneWriteProblem(const TScene& scene) {
    if (scene.materials.size() > kMaxByteCount) return "more than 255 materials";
    if (scene.lights.size() > kMaxByteCount) return "more than 255 lights";
    constexpr size_t kMaxRecords = std::numeric_limits<uint32_t>::max();
    if (scene.helpers.size() > kMaxRecords || scene.shapes.size() > kMaxRecords || scene.meshes.size() > kMaxRecords) {
        return "more records than a 32-bit count holds";
    }
    for (const TSceneMaterial& material : scene.materials) {
        if (NameTooLong(material.name)) return "material name longer than 255 bytes: " + material.name;
        if (static_cast<int>(material.maps.size()) != SetMapBits(material.mapMask)) {
            return "material " + material.name + " has not one map per set bit of its map mask";
        }
        for (const TSceneTexMap& map : material.maps) {
            if (NameTooLong(map.name)) return "texture name longer than 255 bytes: " + map.name;
        }
    }
    for (const TSceneLight& light : scene.lights) {
        if (NameTooLong(light.name)) return "light name longer than 255 bytes: " + light.name;
    }
    for (const THelperRecord& helper : scene.helpers) {
        if (NameTooLong(helper.name)) return "helper name longer than 255 bytes: " + helper.name;
        // Has to come before the next check, which calls KindCode through the pointer.
        if (!helper.shape) return "helper " + helper.name + " has no shape";
        if (HelperLetter(helper.shape->KindCode()) == 0) return "helper " + helper.name + " has no file letter";
    }
    for (const TSceneShape& shape : scene.shapes) {
        if (NameTooLong(shape.name)) return "shape name longer than 255 bytes: " + shape.name;
        if (shape.splines.size() > kMaxRecords) return "shape " + shape.name + " has too many splines";
        for (const TSceneSpline& spline : shape.splines) {
            if (spline.points.size() > kMaxRecords) return "shape " + shape.name + " has too many points";
        }
    }
    for (const TSceneMesh& mesh : scene.meshes) {
        if (NameTooLong(mesh.name)) return "mesh name longer than 255 bytes: " + mesh.name;
        if (mesh.positions.size() > kMaxRecords) return "mesh " + mesh.name + " has too many vertices";
        if (mesh.normals.size() != mesh.positions.size()) return "mesh " + mesh.name + " has not one normal per vertex";
        if (mesh.uvSets.size() > kMaxByteCount) return "mesh " + mesh.name + " has more than 255 UV sets";
        for (const TSceneUVSet& uvSet : mesh.uvSets) {
            if (uvSet.coords.size() != mesh.positions.size()) {
                return "mesh " + mesh.name + " has a UV set without one pair per vertex";
            }
        }
    }
    return {};
}

bool EncodeScene(const TScene& scene, std::string& bytes, std::string* problem) {
    std::string why = SceneWriteProblem(scene);
    if (!why.empty()) {
        if (problem) *problem = std::move(why);
        return false;
    }
    // Built aside and moved over at the end, so the caller's string changes only once the whole
    // scene is encoded.
    std::string encoded;
    encoded.reserve(EncodedSize(scene));
    TSceneEncoder out(encoded);
    encoded.append("DMEd");
    out.U8(static_cast<uint8_t>(scene.materials.size()));
    out.U8(static_cast<uint8_t>(scene.lights.size()));
    out.U32(static_cast<uint32_t>(scene.helpers.size()));
    out.U32(static_cast<uint32_t>(scene.shapes.size()));
    out.U32(static_cast<uint32_t>(scene.meshes.size()));
    for (const TSceneMaterial& material : scene.materials) EncodeMaterial(out, material);
    for (const TSceneLight& light : scene.lights) EncodeLight(out, light);
    for (const THelperRecord& helper : scene.helpers) EncodeHelper(out, helper);
    for (const TSceneShape& shape : scene.shapes) EncodeShape(out, shape);
    for (const TSceneMesh& mesh : scene.meshes) EncodeMesh(out, mesh);
    bytes = std::move(encoded);
    return true;
}

// On the first failure EncodeScene has already filled in `problem`, and the disk is not touched.
bool SaveScene(const TScene& scene, const std::string& path, std::string* problem) {
    std::string bytes;
    if (!EncodeScene(scene, bytes, problem)) return false;
    if (!WriteFileAtomically(path, bytes)) {
        if (problem) *problem = "cannot write " + path;
        return false;
    }
    return true;
}
