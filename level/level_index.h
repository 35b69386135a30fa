// A spatial index over the level's collision outlines, so that a physics
// step costs what the ball's surroundings hold rather than what the whole
// level holds.
//
// The outlines are cut into chunks: runs of up to eight consecutive points
// of a spline, with the segments that start at them. A chunk's number is its
// place in storage order, so visiting chunks by ascending number, and their
// segments and points in order, is the reference scan's order. Each chunk is
// filed once, in a hierarchy of uniform grids whose cells grow fourfold from
// level to level: in the finest level whose cells are at least as large as
// the chunk's box, in the cell holding the box's lower corner. Chunks with
// slanted segments are also filed by those segments' directions, for the
// hook's paths along them (see level/collision.cpp).
//
// A query gathers the chunks whose boxes can meet a box, sorts them, and
// visits, in scan order, the segments or points of those chunks that can lie
// in the box. Callers apply exactly the tests the scan applies to what is
// visited, so the answers are the scan's answers: the index only leaves out
// what provably cannot pass those tests (the boxes' margins are derived at
// PointInTriangleBounds and in level/collision.cpp). A box that is not
// usable (not finite, astronomically large, or covering most of the level)
// makes the query visit everything, exactly as the scan does.
//
// The index reads the scene it was built over, which must outlive it and stay
// unchanged: TLevel builds it when a level is loaded and drops it when the
// level is cleared; code that edits the shapes afterwards builds it again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "level/scene.h"
#include "base/vector_math.h"

// Coordinates beyond this (far beyond any level) are not filed in the grid
// and boxes reaching beyond it are not narrowed, so that no margin has to
// cover the rounding of astronomically large values.
constexpr double kIndexCoordinateLimit = 1e15;

// One segment of the level's outlines in the plane.
struct TLevelSegment {
    uint32_t shapeIndex = 0;
    uint32_t splineIndex = 0;
    uint32_t segmentIndex = 0;
    TVec2 a;
    TVec2 b;
    bool deadly = false;
};

// n points make n - 1 segments, n when closed; an empty open spline none.
inline uint32_t SegmentCount(const TSceneSpline& spline) {
    const auto n = static_cast<uint32_t>(spline.points.size());
    if (spline.closed != 0) return n;
    return n == 0 ? 0 : n - 1;
}

// Segment j joins point j and j + 1; a closed spline's last one joins the last
// point and point 0.
inline void SegmentEnds(const TSceneSpline& spline, uint32_t j, TVec2& a, TVec2& b) {
    const size_t next = j + 1 == spline.points.size() ? 0 : j + 1;
    a = TVec2(spline.points[j]);
    b = TVec2(spline.points[next]);
}

// Calls visit(const TLevelSegment&) for every segment in scan order until it
// returns false. Segments of zero length in the plane have no direction to
// bounce from and are left out. Returns false when the visit stopped early.
template <typename TVisit>
bool ForEachLevelSegment(const TScene& scene, TVisit&& visit) {
    TLevelSegment segment;
    for (size_t s = 0; s < scene.shapes.size(); ++s) {
        const TSceneShape& shape = scene.shapes[s];
        segment.shapeIndex = static_cast<uint32_t>(s);
        segment.deadly = shape.IsDeadly();
        for (size_t k = 0; k < shape.splines.size(); ++k) {
            const TSceneSpline& spline = shape.splines[k];
            segment.splineIndex = static_cast<uint32_t>(k);
            const uint32_t count = SegmentCount(spline);
            for (uint32_t j = 0; j < count; ++j) {
                SegmentEnds(spline, j, segment.a, segment.b);
                if (segment.a == segment.b) continue;
                segment.segmentIndex = j;
                if (!visit(static_cast<const TLevelSegment&>(segment))) return false;
            }
        }
    }
    return true;
}

// Calls visit(shapeIndex, splineIndex, pointIndex, position) for every point
// of every spline of every shape, in storage order: the order in which the
// rope wrapping considers the outlines' corners.
template <typename TVisit>
void ForEachOutlinePoint(const TScene& scene, TVisit&& visit) {
    for (size_t s = 0; s < scene.shapes.size(); ++s) {
        const TSceneShape& shape = scene.shapes[s];
        for (size_t k = 0; k < shape.splines.size(); ++k) {
            const TSceneArray<TVec3f>& points = shape.splines[k].points;
            for (size_t i = 0; i < points.size(); ++i) {
                visit(static_cast<uint32_t>(s), static_cast<uint32_t>(k), static_cast<uint32_t>(i), TVec2(points[i]));
            }
        }
    }
}

// An axis-aligned box in the plane, bounds included. A box whose lower
// corner lies above or right of its upper corner holds nothing.
struct TPlaneBox {
    TVec2 lower;
    TVec2 upper;

    // A box no query can narrow: whatever uses it visits everything.
    static TPlaneBox Everything();
    static TPlaneBox Nothing() { return {{1.0, 1.0}, {0.0, 0.0}}; }
    static TPlaneBox Around(const TVec2& a, const TVec2& b);
    static TPlaneBox Around(const TVec2& a, const TVec2& b, const TVec2& c);
    void Grow(double margin);
    // Finite and within kIndexCoordinateLimit.
    bool IsTame() const;
    bool IsEmpty() const { return lower.x > upper.x || lower.y > upper.y; }
    bool Holds(const TVec2& p) const { return lower.x <= p.x && p.x <= upper.x && lower.y <= p.y && p.y <= upper.y; }
    // True when the box of segment a-b meets this box.
    bool MeetsBoxOf(const TVec2& a, const TVec2& b) const {
        return !IsEmpty() && std::max(a.x, b.x) >= lower.x && std::min(a.x, b.x) <= upper.x &&
               std::max(a.y, b.y) >= lower.y && std::min(a.y, b.y) <= upper.y;
    }
};

// A box holding every point p for which PointInTriangle(p, a, b, c) can be
// true: the triangle's box grown by a margin that covers the test's
// tolerance near the edges. Not tame when the corners are not.
TPlaneBox PointInTriangleBounds(const TVec2& a, const TVec2& b, const TVec2& c);

// True when segment direction d is neither horizontal nor vertical and
// parallel to `direction` within TLevelIndex::kParallelSine, either way round.
bool NearlyParallel(const TVec2& d, const TVec2& direction);

class TLevelIndex {
public:
    // Largest sine of the angle between two directions that NearlyParallel
    // accepts.
    static constexpr double kParallelSine = 2e-6;
    static constexpr uint32_t kChunkPoints = 8;

    TLevelIndex() = default;
    TLevelIndex(const TLevelIndex&) = delete;
    TLevelIndex& operator=(const TLevelIndex&) = delete;

    // Replaces the index with one over `scene`'s outlines; keeps a reference
    // to `scene`.
    void Build(const TScene& scene);
    // Drops the index and frees its memory.
    void Clear();
    bool IsBuilt() const { return scene_ != nullptr; }

    // Bounds of the rounding the callers' margins must cover: no segment in
    // the grid is longer than the first, no coordinate in it larger in
    // magnitude than the second.
    double LongestSegmentBound() const { return longestSegmentBound_; }
    double LargestCoordinate() const { return largestCoordinate_; }

    // The queries need a built index.
    //
    // Calls visit(const TLevelSegment&), until it returns false, for every
    // segment in scan order that has a point in `box` or, when `along` is
    // given, that is NearlyParallel to it; perhaps for a few more. `scratch`
    // holds the candidates (kept by the caller, it stops allocating once
    // grown). Returns false when the visit stopped early.
    template <typename TVisit>
    bool ForEachSegmentIn(const TPlaneBox& box, const TVec2* along, std::vector<uint32_t>& scratch,
                          TVisit&& visit) const;

    // Calls visit(shapeIndex, splineIndex, pointIndex, position) for every
    // outline point in storage order that lies in any of `boxes`, and
    // perhaps a few more.
    template <typename TVisit>
    void ForEachPointIn(std::initializer_list<TPlaneBox> boxes, std::vector<uint32_t>& scratch, TVisit&& visit) const;

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr int kMaxLevels = 16;

    // Points [first, first + count) of one spline and the segments starting
    // at them; the box holds those points and the far end of the last segment.
    struct TChunk {
        float minX, minY, maxX, maxY;
        uint32_t shapeIndex;
        uint32_t splineIndex;
        uint32_t first;
        uint8_t count;
        bool deadly;
        bool placed;  // every point tame: filed in the grid, else in unplaced_
    };
    // One level of the grid hierarchy: square cells from the index's lower
    // corner, cell (column c, row r) at r * columns + c, each the head of a
    // list of chunks linked through next_.
    struct TGridLevel {
        double cellSize = 1.0;
        double cellsPerUnit = 1.0;
        uint32_t columns = 1;
        uint32_t rows = 1;
        uint32_t chunkCount = 0;
        std::vector<uint32_t> heads;
    };
    // One chunk in a direction bucket's list.
    struct TDirectionEntry {
        uint32_t chunk;
        uint32_t next;
    };

    void MakeChunks();
    void FileDirections(uint32_t number, const TVec3f* points, uint32_t n, uint32_t first, uint32_t end);
    void PlaceGrids();
    void FileChunks();
    uint32_t Cell(double value, double origin, const TGridLevel& level, uint32_t count) const;
    // Appends the chunks that can meet `box` and the unplaced ones; false
    // when the box cannot be narrowed.
    bool AppendChunksIn(const TPlaneBox& box, std::vector<uint32_t>& chunks) const;
    void AppendChunksAlong(const TVec2& direction, std::vector<uint32_t>& chunks) const;
    static void SortChunks(std::vector<uint32_t>& chunks);

    const TScene* scene_ = nullptr;
    std::vector<TChunk> chunks_;
    std::vector<uint32_t> unplaced_;
    double longestSegmentBound_ = 0.0;
    double largestCoordinate_ = 0.0;
    TVec2 lower_;  // of every tame point
    TVec2 upper_;
    double slack_ = 0.0;  // widens every range so rounding at cell borders never drops a chunk

    std::vector<TGridLevel> levels_;
    std::vector<uint32_t> next_;  // per chunk: the next chunk in its cell, or kNone

    // Chunks with slanted segments, by a monotone stand-in for the angle of
    // those segments' directions modulo pi: each bucket heads a list.
    uint32_t directionBuckets_ = 0;
    std::vector<uint32_t> directionHeads_;
    std::vector<TDirectionEntry> directionEntries_;
};

template <typename TVisit>
bool TLevelIndex::ForEachSegmentIn(const TPlaneBox& box, const TVec2* along, std::vector<uint32_t>& scratch,
                                   TVisit&& visit) const {
    scratch.clear();
    if (!AppendChunksIn(box, scratch)) return ForEachLevelSegment(*scene_, visit);
    if (along) AppendChunksAlong(*along, scratch);
    SortChunks(scratch);
    TLevelSegment segment;
    for (uint32_t number : scratch) {
        const TChunk& chunk = chunks_[number];
        const TSceneSpline& spline = scene_->shapes[chunk.shapeIndex].splines[chunk.splineIndex];
        segment.shapeIndex = chunk.shapeIndex;
        segment.splineIndex = chunk.splineIndex;
        segment.deadly = chunk.deadly;
        const uint32_t end = std::min<uint32_t>(chunk.first + chunk.count, SegmentCount(spline));
        for (uint32_t j = chunk.first; j < end; ++j) {
            SegmentEnds(spline, j, segment.a, segment.b);
            if (segment.a == segment.b) continue;
            // A segment whose box misses the query box has no point in it.
            if (chunk.placed && !box.MeetsBoxOf(segment.a, segment.b) &&
                !(along && NearlyParallel(segment.b - segment.a, *along))) {
                continue;
            }
            segment.segmentIndex = j;
            if (!visit(static_cast<const TLevelSegment&>(segment))) return false;
        }
    }
    return true;
}

template <typename TVisit>
void TLevelIndex::ForEachPointIn(std::initializer_list<TPlaneBox> boxes, std::vector<uint32_t>& scratch,
                                 TVisit&& visit) const {
    scratch.clear();
    for (const TPlaneBox& box : boxes) {
        if (!AppendChunksIn(box, scratch)) {
            ForEachOutlinePoint(*scene_, visit);
            return;
        }
    }
    SortChunks(scratch);
    for (uint32_t number : scratch) {
        const TChunk& chunk = chunks_[number];
        const TSceneArray<TVec3f>& points = scene_->shapes[chunk.shapeIndex].splines[chunk.splineIndex].points;
        for (uint32_t i = chunk.first; i < chunk.first + uint32_t{chunk.count}; ++i) {
            const TVec2 position(points[i]);
            if (chunk.placed &&
                std::none_of(boxes.begin(), boxes.end(), [&](const TPlaneBox& box) { return box.Holds(position); })) {
                continue;
            }
            visit(chunk.shapeIndex, chunk.splineIndex, i, position);
        }
    }
}
