/*
 * Draws helper shapes into a painter that records instead of drawing, then checks the recorded
 * vertices against the shapes' geometry: how many there are per primitive, and how far they lie
 * from the centre. A shape opens a primitive with Begin, passes its points to Vertex and closes it
 * with End. Kind codes and positions are checked without a painter.
 */
#include "level/helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct TPrimitive {
    TOutlinePrimitive kind;
    std::vector<TVec3f> points;
};

// Vertex adds to the primitive opened last, so Begin must come before it: back() on an empty
// vector is undefined. End only counts and does not check the order.
class TRecordingPainter final : public IOutlinePainter {
public:
    void Begin(TOutlinePrimitive primitive) override { drawn.push_back({primitive, {}}); }
    void Vertex(const TVec3f& point) override { drawn.back().points.push_back(point); }
    void End() override { ++ended; }

    std::vector<TPrimitive> drawn;
    int ended = 0;
};

// One entry per primitive, so comparing the lists checks both the number of primitives and their
// vertices.
std::vector<size_t> Sizes(const TRecordingPainter& painter) {
    std::vector<size_t> sizes;
    for (const TPrimitive& p : painter.drawn) sizes.push_back(p.points.size());
    return sizes;
}

double DistanceBetween(const TVec3f& a, const TVec3f& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

TEST(HelperShapes, KindCodesAndPositions) {
    const Box box({1, 2, 3}, {4, 5, 6});
    const Circle circle(7, 8, 9);
    const Cube cube({1, 1, 1}, 0.5f);
    const Cylinder cylinder({2, 3, 4}, 5, 6);
    const Point point({9, 8, 7});
    const Sphere sphere({3, 2, 1}, 4);
    const std::pair<const DHelper*, uint8_t> kinds[] = {
        {&box, 0}, {&circle, 1}, {&cube, 2}, {&cylinder, 3}, {&point, 4}, {&sphere, 6}};
    for (const auto& [shape, code] : kinds) EXPECT_EQ(shape->KindCode(), code);
    EXPECT_EQ(box.Position().z, 3.0f);
    EXPECT_EQ(cylinder.Position().x, 2.0f);
    EXPECT_EQ(point.Position().y, 8.0f);
}

TEST(HelperShapes, OutlinesHaveTheirShape) {
    {
        TRecordingPainter painter;
        Cube({0, 0, 0}, 1.0f).DrawOutline(painter);
        // Two faces of 4 corners, then 4 edges between them with 2 ends each. The corners are
        // sqrt(3) from the centre, so the size of 1 is half an edge.
        EXPECT_EQ(Sizes(painter), (std::vector<size_t>{4, 4, 8}));
        EXPECT_EQ(painter.ended, 3);
        for (const TPrimitive& p : painter.drawn) {
            for (const TVec3f& v : p.points) EXPECT_NEAR(DistanceBetween(v, {0, 0, 0}), std::sqrt(3.0), 1e-6);
        }
        EXPECT_EQ(painter.drawn[0].points[0].z, -1.0f);
        EXPECT_EQ(painter.drawn[1].points[0].z, 1.0f);
        EXPECT_EQ(painter.drawn[2].kind, TOutlinePrimitive::Lines);
    }
    {
        TRecordingPainter painter;
        Sphere({1, 2, 3}, 4.0f).DrawOutline(painter);
        EXPECT_EQ(Sizes(painter), (std::vector<size_t>{12, 12, 12}));
        for (const TPrimitive& p : painter.drawn) {
            EXPECT_EQ(p.kind, TOutlinePrimitive::LineLoop);
            for (const TVec3f& v : p.points) EXPECT_NEAR(DistanceBetween(v, {1, 2, 3}), 4.0, 1e-5);
        }
    }
    {
        TRecordingPainter painter;
        // The position is the centre of the top: the first ring lies at y = 10, the second at 10 -
        // 4 = 6.
        Cylinder({0, 10, 0}, 4.0f, 2.0f).DrawOutline(painter);
        EXPECT_EQ(Sizes(painter), (std::vector<size_t>{12, 12, 4, 4, 4}));
        for (const TVec3f& v : painter.drawn[0].points) EXPECT_EQ(v.y, 10.0f);
        for (const TVec3f& v : painter.drawn[1].points) EXPECT_EQ(v.y, 6.0f);  // along -y
        for (const TVec3f& v : painter.drawn[1].points) EXPECT_NEAR(std::hypot(v.x, v.z), 2.0, 1e-6);
    }
    {
        TRecordingPainter painter;
        Circle(1, 2, 3).DrawOutline(painter);
        EXPECT_EQ(Sizes(painter), (std::vector<size_t>{12}));
        for (const TVec3f& v : painter.drawn[0].points) EXPECT_EQ(v.z, 0.0f);
        TRecordingPainter pointPainter;
        Point({1, 2, 3}).DrawOutline(pointPainter);
        ASSERT_EQ(Sizes(pointPainter), (std::vector<size_t>{1}));
        EXPECT_EQ(pointPainter.drawn[0].kind, TOutlinePrimitive::Points);
    }
}
