// Outline checks and the triangulation of block faces.
#include "tools/levelc/outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using TPoints = std::vector<TVec2>;

// Half the cross product of the two edges leaving the first corner, so the sign gives the winding:
// (0,0), (10,0), (0,10) gives 50 and the same corners in reverse give -50.
double TriangleArea(const TPoints& p, const TTriangle& t) {
    const TVec2 a = p[t[1]] - p[t[0]];
    const TVec2 b = p[t[2]] - p[t[0]];
    return 0.5 * (a.x * b.y - a.y * b.x);
}

TPoints Reversed(TPoints points) { return TPoints(points.rbegin(), points.rend()); }

// A comb: a low base with `teeth` tall narrow teeth, deeply concave.
TPoints Comb(int teeth) {
    // Each tooth has a cell 20 wide and fills x = 5 to 15 of it. Comb(12) is 240 wide and has 52
    // points, with an area of 2400 for the base and 12 * 900 for the teeth, 13200 in all.
    const double width = teeth * 20.0;
    TPoints points{{0, 0}, {width, 0}, {width, 10}};
    // The teeth run from right to left because the outline has just climbed the right end of the
    // base; the other direction would make it cross itself.
    for (int i = teeth - 1; i >= 0; --i) {
        points.push_back({i * 20.0 + 15.0, 10});
        points.push_back({i * 20.0 + 15.0, 100});
        points.push_back({i * 20.0 + 5.0, 100});
        points.push_back({i * 20.0 + 5.0, 10});
    }
    points.push_back({0, 10});
    return points;
}

}  // namespace

TEST(OutlineProblem, AcceptsSimpleOutlinesAndNamesWhatIsWrong) {
    struct TCase {
        const char* what;
        TPoints points;
        bool closed;
        const char* problem;  // empty: accepted
    };
    // The signed area of the bow tie is 0 too, yet it must be reported as self-intersecting, so a
    // zero area alone does not decide the answer.
    const TCase cases[] = {
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}, true, ""},
        {"concave L", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, true, ""},
        {"straight corner kept", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true, ""},
        {"open zigzag", {{0, 0}, {10, 10}, {20, 0}, {30, 10}}, false, ""},
        {"two points closed", {{0, 0}, {10, 0}}, true, "at least 3 points"},
        {"one point open", {{0, 0}}, false, "at least 2 points"},
        {"repeated point", {{0, 0}, {10, 0}, {10, 0}, {0, 10}}, true, "same place"},
        {"closing point repeats the first", {{0, 0}, {10, 0}, {0, 10}, {0, 0}}, true, "same place"},
        {"all in a line", {{0, 0}, {10, 0}, {20, 0}}, true, "no area"},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true, "self-intersecting"},
        {"vertex touches an edge", {{0, 0}, {20, 0}, {20, 20}, {10, 0}, {0, 20}}, true, "self-intersecting"},
        {"open line crosses itself", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false, "self-intersecting"},
        {"open line folds back", {{0, 0}, {10, 0}, {5, 0}}, false, "self-intersecting"},
        {"open ring", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false, "self-intersecting"},
    };
    for (const TCase& c : cases) {
        const std::string problem = OutlineProblem(c.points, c.closed);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << c.what;
        } else {
            // Only a fragment has to match, so the rest of the message may be reworded.
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        }
    }
    TPoints huge;
    // The <= makes one point more than the limit. The points are distinct and run straight on, so
    // an open line has no other problem to report.
    for (size_t i = 0; i <= kMaxOutlinePoints; ++i) huge.push_back({static_cast<double>(i), 0.0});
    EXPECT_NE(OutlineProblem(huge, false).find("more than"), std::string::npos);
}

TEST(TriangulatePolygon, CoversConvexAndConcaveOutlinesExactlyInEitherWinding) {
    const TPoints shapes[] = {
        {{0, 0}, {10, 0}, {0, 10}},
        {{0, 0}, {40, 0}, {40, 30}, {0, 30}},
        {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}},                      // L
        {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}},                         // straight corners
        {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}},  // U
        Comb(12),
    };
    for (const TPoints& shape : shapes) {
        ASSERT_EQ(OutlineProblem(shape, true), "");
        for (const TPoints& points : {shape, Reversed(shape)}) {
            const std::vector<TTriangle> triangles = TriangulatePolygon(points);
            ASSERT_FALSE(triangles.empty());
            // Fewer than n - 2 is allowed because straight corners need no triangle of their own:
            // the rectangle with six points can be covered by two.
            EXPECT_LE(triangles.size(), points.size() - 2);
            double covered = 0.0;
            for (const TTriangle& t : triangles) {
                const double area = TriangleArea(points, t);
                EXPECT_GT(area, 0.0) << "every triangle counter-clockwise";
                covered += area;
            }
            // A gap lowers the sum and an overlap raises it. SignedArea is negative for the
            // clockwise copy, hence the fabs.
            EXPECT_NEAR(covered, std::fabs(SignedArea(points)), 1e-6);
        }
    }
}

TEST(PointInPolygon, InsideTheNotchIsOutside) {
    // The notch spans x = 10 to 20 above y = 10, so (15, 5) lies in the base below it and (15, 20)
    // in the gap, although both are within the bounding box.
    const TPoints u{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    EXPECT_TRUE(PointInPolygon({5, 20}, u));
    EXPECT_TRUE(PointInPolygon({15, 5}, u));
    EXPECT_FALSE(PointInPolygon({15, 20}, u));
    EXPECT_FALSE(PointInPolygon({40, 5}, u));
}
