// Loading must never allocate for data a file only claims to hold. This
// executable counts every allocation made through operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "level/scene.h"
#include "tests/support/temp_dir.h"

namespace {

bool gCounting = false;
size_t gLargest = 0;
size_t gTotal = 0;

void* Allocate(size_t size) {
    if (gCounting) {
        gLargest = std::max(gLargest, size);
        gTotal += size;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

struct TAllocationCount {
    TAllocationCount() {
        gLargest = gTotal = 0;
        gCounting = true;
    }
    ~TAllocationCount() { gCounting = false; }
};

std::string U32(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
    return bytes;
}

std::string Header(uint8_t materials, uint8_t lights, uint32_t helpers, uint32_t shapes, uint32_t meshes) {
    return "DMEd" + std::string{static_cast<char>(materials), static_cast<char>(lights)} + U32(helpers) +
           U32(shapes) + U32(meshes);
}

std::string Zeros(size_t count) { return std::string(count, '\0'); }

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

TEST(SceneAllocation, ClaimedCountsCostNothing) {
    TTempDir dir;
    struct TCase {
        const char* what;
        std::string bytes;
    };
    std::string fourBillionHelpers = Header(255, 255, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    fourBillionHelpers.resize(40, 'S');
    // Shape: empty name, two vectors, the spline count.
    const std::string shapeStart = Header(0, 0, 0, 1, 0) + Zeros(1 + 24);
    const std::string manySplines = shapeStart + U32(1u << 20) + Zeros(8);
    const std::string bigSpline = shapeStart + U32(1) + Zeros(1) + U32(1u << 20) + Zeros(8);
    // An empty material, then a mesh up to its vertex count: the most a multiple of 3 allows.
    const std::string bigMesh =
        Header(1, 0, 0, 0, 1) + Zeros(13) + "M" + Zeros(1 + 2 + 1 + 24 + 16 + 1) + U32((1u << 20) - 1) + Zeros(64);

    const TCase cases[] = {{"four billion records", fourBillionHelpers},
                           {"a shape of many splines", manySplines},
                           {"a huge spline", bigSpline},
                           {"a huge mesh", bigMesh}};
    for (const TCase& c : cases) {
        const std::string path = dir.Write("hostile.dme", c.bytes);
        TScene scene;
        size_t largest, total;
        int32_t result;
        {
            TAllocationCount count;
            result = scene.Load(path);
            largest = gLargest;
            total = gTotal;
        }
        EXPECT_EQ(result, kSceneTruncated) << c.what;
        // The path, a read buffer no larger than the file, room for the one
        // record the rest of the file could hold: nothing near the claims.
        EXPECT_LE(largest, 1024u) << c.what;
        EXPECT_LE(total, 4 * 1024u) << c.what;
    }
}
