#include "level/scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "level/name_hash.h"
#include "shell/input_file.h"

namespace {

// Scene files are little-endian; arrays are read straight into memory and
// only need turning around on a big-endian machine.
constexpr bool kHostIsBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

void SwapWordsToHost(void* data, size_t wordCount) {
    if constexpr (kHostIsBigEndian) {
        auto* bytes = static_cast<uint8_t*>(data);
        for (size_t i = 0; i < wordCount; ++i, bytes += 4) {
            std::swap(bytes[0], bytes[3]);
            std::swap(bytes[1], bytes[2]);
        }
    } else {
        (void)data;
        (void)wordCount;
    }
}

// Smallest size of each record in the file, for reserving no more records
// than the rest of the file could hold.
constexpr uint64_t kMinMaterialBytes = 1 + 1 + 3 + 3 + 4 + 1;
constexpr uint64_t kMinLightBytes = 1 + 1 + 12 + 3 + 1;
constexpr uint64_t kMinHelperBytes = 1 + 1 + 12;
constexpr uint64_t kMinShapeBytes = 1 + 24 + 4;
constexpr uint64_t kMinSplineBytes = 1 + 4;
constexpr uint64_t kMinMeshBytes = 1 + 1 + 2 + 1 + 24 + 16 + 1 + 4 + 1;
constexpr size_t kHeaderBytes = 18;

// Reads a scene file front to back. Small fields come from a buffer; arrays
// go straight from the file into their destination in one read. It knows how
// many bytes the file still holds, so a count can be checked against what the
// file can supply before anything is allocated for it.
class TSceneFileSource {
public:
    TSceneFileSource(std::FILE* file, uint64_t size)
        : file_(file), size_(size), remaining_(size), bufferSize_(static_cast<size_t>(std::min<uint64_t>(size, kBufferBytes))),
          buffer_(std::make_unique<uint8_t[]>(bufferSize_)) {}

    uint64_t Remaining() const { return remaining_; }
    uint64_t Consumed() const { return size_ - remaining_; }
    bool CanSupply(uint64_t count, uint64_t elementBytes) const { return count <= remaining_ / elementBytes; }

    // False when the file holds fewer than `size` more bytes (or cannot be read).
    bool Read(void* destination, size_t size) {
        if (size == 0) return true;  // empty arrays have no storage to copy into
        if (size > remaining_) return false;
        auto* out = static_cast<uint8_t*>(destination);
        const size_t buffered = std::min(size, end_ - next_);
        std::memcpy(out, buffer_.get() + next_, buffered);
        next_ += buffered;
        out += buffered;
        size -= buffered;
        remaining_ -= buffered;
        if (size == 0) return true;
        if (size >= bufferSize_) {
            if (std::fread(out, 1, size, file_) != size) return false;
            remaining_ -= size;
            return true;
        }
        end_ = std::fread(buffer_.get(), 1, static_cast<size_t>(std::min<uint64_t>(bufferSize_, remaining_)), file_);
        next_ = 0;
        if (end_ < size) return false;
        std::memcpy(out, buffer_.get(), size);
        next_ = size;
        remaining_ -= size;
        return true;
    }

private:
    static constexpr uint64_t kBufferBytes = 64 * 1024;

    std::FILE* file_;
    uint64_t size_;
    uint64_t remaining_;  // bytes of the file not yet handed out
    size_t bufferSize_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t next_ = 0;
    size_t end_ = 0;
};

// The record readers. Each returns false on failure, leaving the reason in
// `failure` (the file's end unless a check said otherwise).
class TSceneParser {
public:
    TSceneParser(TSceneFileSource& source, TScene& scene) : source_(source), scene_(scene) {}

    int32_t failure = kSceneTruncated;

    bool ReadRecords(uint32_t materialCount, uint32_t lightCount, uint32_t helperCount, uint32_t shapeCount,
                     uint32_t meshCount) {
        return ReadGroup(scene_.materials, materialCount, kMinMaterialBytes, &TSceneParser::ReadMaterial) &&
               ReadGroup(scene_.lights, lightCount, kMinLightBytes, &TSceneParser::ReadLight) &&
               ReadGroup(scene_.helpers, helperCount, kMinHelperBytes, &TSceneParser::ReadHelper) &&
               ReadGroup(scene_.shapes, shapeCount, kMinShapeBytes, &TSceneParser::ReadShape) &&
               ReadGroup(scene_.meshes, meshCount, kMinMeshBytes, &TSceneParser::ReadMesh);
    }

private:
    bool Fail(int32_t code) {
        failure = code;
        return false;
    }

    // Reserves for no more records than the rest of the file can hold, so a
    // huge count in a small file costs nothing.
    template <typename TRecord>
    void ReserveFor(std::vector<TRecord>& records, uint32_t count, uint64_t minRecordBytes) {
        const uint64_t possible = std::min<uint64_t>(count, source_.Remaining() / minRecordBytes);
        records.reserve(records.size() + static_cast<size_t>(possible));
    }

    template <typename TRecord>
    bool ReadGroup(std::vector<TRecord>& records, uint32_t count, uint64_t minRecordBytes,
                   bool (TSceneParser::*readRecord)(TRecord&)) {
        ReserveFor(records, count, minRecordBytes);
        for (uint32_t i = 0; i < count; ++i) {
            TRecord record;
            if (!(this->*readRecord)(record)) return false;
            records.push_back(std::move(record));
            if (!Charge(sizeof(TRecord))) return false;
        }
        return true;
    }

    // Counts memory the records take beyond the bytes they were read from:
    // a file of countless tiny records must not cost many times its size.
    bool Charge(uint64_t bytes) {
        memory_ += bytes;
        const uint64_t consumed = source_.Consumed();
        if (memory_ > kSceneMemoryRatio * consumed + kSceneMemorySlack) return Fail(kSceneOverBudget);
        return true;
    }

    bool ReadU8(uint8_t& value) { return source_.Read(&value, 1); }
    bool ReadChar(char& value) { return source_.Read(&value, 1); }

    template <size_t N>
    bool ReadBytes(std::array<uint8_t, N>& values) { return source_.Read(values.data(), N); }

    bool ReadU32(uint32_t& value) {
        uint8_t bytes[4];
        if (!source_.Read(bytes, 4)) return false;
        value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
        return true;
    }

    bool ReadFloat(float& value) {
        uint32_t bits;
        if (!ReadU32(bits)) return false;
        std::memcpy(&value, &bits, 4);
        return true;
    }

    bool ReadVec3(TVec3f& value) { return ReadFloat(value.x) && ReadFloat(value.y) && ReadFloat(value.z); }

    // A length byte and that many bytes; the name ends at the first zero.
    bool ReadName(std::string& name, uint32_t& hash) {
        uint8_t length;
        char bytes[255];
        if (!ReadU8(length) || !source_.Read(bytes, length)) return false;
        name.assign(bytes, std::find(bytes, bytes + length, '\0'));
        hash = NameHash(name);
        memory_ += name.size();
        return true;
    }

    // A spline, point or vertex count: the format bounds it.
    bool ReadCount(uint32_t& count) {
        if (!ReadU32(count)) return false;
        if (count > kSceneMaxCount) return Fail(kSceneCountTooLarge);
        return true;
    }

    // One read straight into the array (which is not zeroed first); nothing
    // is allocated unless the file really holds that many elements.
    template <typename TElement>
    bool ReadArray(TSceneArray<TElement>& elements, uint32_t count) {
        static_assert(sizeof(TElement) % 4 == 0, "arrays of 32-bit words only");
        if (!source_.CanSupply(count, sizeof(TElement))) return false;
        elements.resize(count);
        memory_ += count * sizeof(TElement);
        if (!source_.Read(elements.data(), count * sizeof(TElement))) return false;
        SwapWordsToHost(elements.data(), count * sizeof(TElement) / 4);
        return true;
    }

    bool ReadMaterial(TSceneMaterial& material) {
        if (!ReadName(material.name, material.nameHash) || !ReadU8(material.twoSided) ||
            !ReadBytes(material.colour) || !ReadBytes(material.colour2) || !ReadBytes(material.extra) ||
            !ReadU8(material.mapMask)) {
            return false;
        }
        for (int slot = 0; slot < kMapSlotCount; ++slot) {
            if ((material.mapMask & (1u << slot)) == 0) continue;
            TSceneTexMap map;
            if (!ReadName(map.name, map.nameHash) || !ReadU8(map.uvSet) || !ReadU8(map.extraByte) ||
                !Charge(sizeof(TSceneTexMap))) {
                return false;
            }
            material.maps.push_back(std::move(map));
        }
        DeriveMaterialSlots(material);
        DeriveMaterialScrolling(material);
        return true;
    }

    bool ReadLight(TSceneLight& light) {
        uint8_t colour[3];
        uint8_t intensity;
        if (!ReadName(light.name, light.nameHash) || !ReadChar(light.kind) || !ReadVec3(light.position) ||
            !source_.Read(colour, 3) || !ReadU8(intensity)) {
            return false;
        }
        for (int i = 0; i < 3; ++i) light.colour[i] = colour[i] * (1.0f / 255.0f);
        light.intensity = intensity * 0.01f;
        if (light.IsPoint()) {
            return ReadU8(light.extraByte1) && ReadFloat(light.extraFloat) && ReadU8(light.extraByte2) &&
                   ReadFloat(light.attenuationStart) && ReadFloat(light.attenuationEnd);
        }
        return true;
    }

    bool ReadHelper(THelperRecord& helper) {
        char letter;
        if (!ReadChar(letter)) return false;
        int floatCount = 0;
        switch (letter) {
            case 'B': floatCount = 6; break;
            case 'C': floatCount = 5; break;
            case 'D': floatCount = 4; break;
            case 'P': floatCount = 3; break;
            case 'S': floatCount = 4; break;
            // Without the letter the record's length is unknown.
            default: return Fail(kSceneUnknownHelper);
        }
        float f[6];
        if (!ReadName(helper.name, helper.nameHash)) return false;
        for (int i = 0; i < floatCount; ++i) {
            if (!ReadFloat(f[i])) return false;
        }
        const TVec3f first{f[0], f[1], f[2]};
        switch (letter) {
            case 'B': helper.shape = std::make_unique<Box>(first, TVec3f{f[3], f[4], f[5]}); break;
            case 'C': helper.shape = std::make_unique<Cylinder>(first, f[3], f[4]); break;
            case 'D': helper.shape = std::make_unique<Cube>(first, f[3] * 0.5f); break;
            case 'P': helper.shape = std::make_unique<Point>(first); break;
            default: helper.shape = std::make_unique<Sphere>(first, f[3]); break;
        }
        helper.kindCode = helper.shape->KindCode();
        return true;
    }

    bool ReadShape(TSceneShape& shape) {
        uint32_t splineCount;
        if (!ReadName(shape.name, shape.nameHash) || !ReadVec3(shape.vecA) || !ReadVec3(shape.vecB) ||
            !ReadCount(splineCount)) {
            return false;
        }
        ReserveFor(shape.splines, splineCount, kMinSplineBytes);
        for (uint32_t i = 0; i < splineCount; ++i) {
            TSceneSpline spline;
            uint32_t pointCount;
            if (!ReadU8(spline.closed) || !ReadCount(pointCount) || !ReadArray(spline.points, pointCount) ||
                !Charge(sizeof(TSceneSpline))) {
                return false;
            }
            shape.splines.push_back(std::move(spline));
        }
        return true;
    }

    bool ReadMesh(TSceneMesh& mesh) {
        TVec3f a, b, centre;
        float radius;
        uint32_t vertexCount;
        uint8_t uvSetCount;
        if (!ReadChar(mesh.kindLetter) || !ReadName(mesh.name, mesh.nameHash) || !ReadU8(mesh.extraByte2) ||
            !ReadU8(mesh.extraByte3) || !ReadU8(mesh.materialIndex)) {
            return false;
        }
        if (mesh.materialIndex >= scene_.materials.size()) return Fail(kSceneInconsistent);
        if (!ReadVec3(a) || !ReadVec3(b) || !ReadVec3(centre) || !ReadFloat(radius) || !ReadU8(mesh.extraByte) ||
            !ReadCount(vertexCount)) {
            return false;
        }
        if (vertexCount % 3 != 0) return Fail(kSceneInconsistent);
        mesh.bounds = Box(a, b);
        mesh.sphere = Sphere(centre, radius);
        if (!ReadArray(mesh.positions, vertexCount) || !ReadArray(mesh.normals, vertexCount) ||
            !ReadU8(uvSetCount)) {
            return false;
        }
        for (const TSceneTexMap& map : scene_.materials[mesh.materialIndex].maps) {
            if (map.uvSet >= uvSetCount) return Fail(kSceneInconsistent);
        }
        if (!source_.CanSupply(uint64_t{uvSetCount} * vertexCount, sizeof(TTexCoord))) return false;
        mesh.uvSets.resize(uvSetCount);
        if (!Charge(uvSetCount * sizeof(TSceneUVSet))) return false;
        for (TSceneUVSet& uvSet : mesh.uvSets) {
            if (!ReadArray(uvSet.coords, vertexCount)) return false;
        }
        return true;
    }

    TSceneFileSource& source_;
    TScene& scene_;
    uint64_t memory_ = 0;
};

// The decimal number at the start of `text` as a "%f" conversion reads it:
// leading white space, an optional sign, digits with an optional fraction
// and exponent. `fallback` when there is none.
float LeadingFloat(std::string_view text, float fallback) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size() || text[i] == '+' || text[i] == '-') return fallback;
    float value = 0.0f;
    const char* first = text.data() + i;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end == first) return fallback;
    return negative ? -value : value;
}

}  // namespace

const char* SceneResultReason(int32_t result) {
    switch (result) {
        case kSceneCannotOpen: return "the file cannot be opened";
        case kSceneCannotClose: return "the file cannot be closed";
        case kSceneNotDme: return "it is not a level file";
        case kSceneWrongVersion: return "it is a level file of an unknown version";
        case kSceneCountTooLarge: return "it holds more points than a level may have";
        case kSceneTruncated: return "the file is cut short";
        case kSceneUnknownHelper: return "it holds a marker of an unknown kind";
        case kSceneInconsistent: return "its records contradict each other";
        case kSceneOverBudget: return "it holds far more records than its size can hold (it is damaged)";
        default: return "it could not be read";
    }
}

void DeriveMaterialSlots(TSceneMaterial& material) {
    uint8_t next = 0;
    for (int slot = 0; slot < kMapSlotCount; ++slot) {
        material.mapSlot[slot] = (material.mapMask & (1u << slot)) != 0 ? next++ : kNoMap;
    }
}

void DeriveMaterialScrolling(TSceneMaterial& material) {
    const std::string& name = material.name;
    material.scrollAxis = 0;
    material.scrollSpeed = 0.0f;
    material.scrollOffset = 0.0f;
    if (name.size() < 4 || name.compare(0, 3, "MOV") != 0) return;
    if (name[3] == 'X' || name[3] == 'Y') material.scrollAxis = name[3];
    // Characters five and six are a separator the level tools put there.
    material.scrollSpeed = name.size() >= 7 ? LeadingFloat(std::string_view(name).substr(6), 1.0f) : 1.0f;
}

int32_t TScene::Load(const std::string& scenePath) {
    path = scenePath;
    pathHash = NameHash(path);

    openProblem.clear();
    TInputFile file = TInputFile::Open(path, TFileKind::kLevel);
    if (!file) {
        openProblem = file.Problem();
        return kSceneCannotOpen;
    }
    // The size bounds every count.
    const uint64_t size = file.Size();
    // Arrays are read straight into place; stdio's own buffer would only add a copy.
    std::setvbuf(file.Handle(), nullptr, _IONBF, 0);

    TSceneFileSource source(file.Handle(), size);
    uint8_t header[kHeaderBytes];
    const size_t headerBytes = static_cast<size_t>(std::min<uint64_t>(size, kHeaderBytes));
    if (!source.Read(header, headerBytes)) return kSceneTruncated;
    if (std::memcmp(header, "DME", std::min<size_t>(headerBytes, 3)) != 0) return kSceneNotDme;
    if (headerBytes >= 4 && header[3] != 'd') return kSceneWrongVersion;
    if (headerBytes < kHeaderBytes) return kSceneTruncated;

    const auto u32At = [&](size_t offset) {
        return uint32_t{header[offset]} | uint32_t{header[offset + 1]} << 8 | uint32_t{header[offset + 2]} << 16 |
               uint32_t{header[offset + 3]} << 24;
    };
    TSceneParser parser(source, *this);
    if (!parser.ReadRecords(header[4], header[5], u32At(6), u32At(10), u32At(14))) return parser.failure;

    if (!file.Close()) return kSceneCannotClose;
    BuildTransparentOrder();
    return kSceneLoaded;
}

void TScene::BuildTransparentOrder() {
    transparentOrder.clear();
    for (size_t i = 0; i < meshes.size(); ++i) {
        TSceneMesh& mesh = meshes[i];
        mesh.transparent = materials[mesh.materialIndex].mapSlot[kMapOpacity] != kNoMap;
        if (!mesh.transparent) continue;
        const float key = 0.5f * (mesh.bounds.a.z + mesh.bounds.b.z);
        transparentOrder.push_back({key, static_cast<int32_t>(i)});
    }
    // A NaN key from a damaged file must not break the sort's ordering
    // contract: such meshes go last, in mesh order.
    std::stable_sort(transparentOrder.begin(), transparentOrder.end(),
                     [](const TTransparentMesh& x, const TTransparentMesh& y) {
                         if (std::isnan(x.depthKey)) return false;
                         if (std::isnan(y.depthKey)) return true;
                         return x.depthKey < y.depthKey;
                     });
}

void TScene::Clear() {
    // Swapping with empty arrays gives the memory back, not just the records.
    std::vector<TTransparentMesh>().swap(transparentOrder);
    std::string().swap(path);
    pathHash = 0;
    std::vector<TSceneMesh>().swap(meshes);
    std::vector<TSceneShape>().swap(shapes);
    std::vector<THelperRecord>().swap(helpers);
    std::vector<TSceneLight>().swap(lights);
    std::vector<TSceneMaterial>().swap(materials);
}
