#include "level/level_index.h"

#include <cmath>

namespace {

// Half the width of the direction-measure window searched for parallel
// segments. Directions parallel within kParallelSine differ in angle by at
// most asin(2e-6) < 2.1e-6 (modulo pi), and the measure changes no faster
// than the angle, so 1e-5 holds them with room for rounding.
constexpr double kDirectionWindow = 1e-5;

bool IsTame(double v) { return std::fabs(v) <= kIndexCoordinateLimit; }  // false for NaN
bool IsTame(const TVec2& p) { return IsTame(p.x) && IsTame(p.y); }

// The float nearest 1e15 lies below it and the next one above: a float is
// within this exactly when it is within kIndexCoordinateLimit.
constexpr float kFloatLimit = static_cast<float>(kIndexCoordinateLimit);
bool IsTame(const TVec3f& p) { return std::fabs(p.x) <= kFloatLimit && std::fabs(p.z) <= kFloatLimit; }
double LargestMagnitude(const TVec2& p) { return std::max(std::fabs(p.x), std::fabs(p.y)); }

// A monotone stand-in for the angle of direction d modulo pi, in [0, 2]:
// 0 along +x, 1 along +y, 2 (the same as 0) along -x. It changes by between
// 1/2 and 1 per radian, so it never separates directions further than their
// angle does.
double DirectionMeasure(TVec2 d) {
    if (d.y < 0.0 || (d.y == 0.0 && d.x < 0.0)) d = -d;
    return 1.0 - d.x / (std::fabs(d.x) + d.y);
}

}  // namespace

TPlaneBox TPlaneBox::Everything() { return {{-INFINITY, -INFINITY}, {INFINITY, INFINITY}}; }

TPlaneBox TPlaneBox::Around(const TVec2& a, const TVec2& b) {
    TPlaneBox box{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    // min and max can drop a NaN; a box around one must not look tame.
    if (!std::isfinite(a.x + a.y + b.x + b.y)) box.lower.x = NAN;
    return box;
}

TPlaneBox TPlaneBox::Around(const TVec2& a, const TVec2& b, const TVec2& c) {
    TPlaneBox box = Around(a, b);
    box.lower = {std::min(box.lower.x, c.x), std::min(box.lower.y, c.y)};
    box.upper = {std::max(box.upper.x, c.x), std::max(box.upper.y, c.y)};
    if (!std::isfinite(a.x + a.y + b.x + b.y + c.x + c.y)) box.lower.x = NAN;
    return box;
}

void TPlaneBox::Grow(double margin) {
    lower -= TVec2(margin, margin);
    upper += TVec2(margin, margin);
}

bool TPlaneBox::IsTame() const { return ::IsTame(lower) && ::IsTame(upper); }

// PointInTriangle(p, a, b, c) sums the angles a-p-b, b-p-c and c-p-a and
// accepts a sum within 0.001 of 2*pi (in single precision, 2*pi + 1.7e-7).
// For p outside the triangle the three directions from p lie in a half
// plane, so the sum is twice the largest of the angles, the one under which
// p sees some side XY: passing needs that angle above pi - 0.00055 (0.0005
// for the tolerance, the rest for the computed angles' errors: a flushed
// unit-vector component turns a direction by under 1.1e-5 radians, so each
// term is off by under 3e-5). The points that see a chord of length c under
// an angle of at least pi - d lie in a lens around the chord whose
// half-width is (c/2) tan(d/2): with d = 0.00055 that is below 1.4e-4 c.
// Growing the triangle's box by 1e-3 times its longest side is therefore
// seven times enough. The constant part covers the points within 1e-5 of a
// corner, whose direction to it is too short to be normalised; the relative
// part covers the rounding of the box itself.
TPlaneBox PointInTriangleBounds(const TVec2& a, const TVec2& b, const TVec2& c) {
    TPlaneBox box = TPlaneBox::Around(a, b, c);
    const double longestSide = std::max({Distance(a, b), Distance(b, c), Distance(c, a)});
    const double extent = std::max({LargestMagnitude(a), LargestMagnitude(b), LargestMagnitude(c)});
    box.Grow(1e-3 * longestSide + 1e-4 + 1e-9 * extent);
    return box;
}

bool NearlyParallel(const TVec2& d, const TVec2& direction) {
    if (d.x == 0.0 || d.y == 0.0) return false;
    const double cross = d.x * direction.y - d.y * direction.x;
    return std::fabs(cross) <= TLevelIndex::kParallelSine * d.Length() * direction.Length();
}

void TLevelIndex::Clear() {
    scene_ = nullptr;
    chunks_ = {};
    unplaced_ = {};
    longestSegmentBound_ = 0.0;
    largestCoordinate_ = 0.0;
    lower_ = upper_ = {};
    slack_ = 0.0;
    levels_ = {};
    next_ = {};
    directionBuckets_ = 0;
    directionHeads_ = {};
    directionEntries_ = {};
}

void TLevelIndex::Build(const TScene& scene) {
    Clear();
    scene_ = &scene;
    MakeChunks();
    PlaceGrids();
    FileChunks();
}

// Cuts every spline into chunks of up to kChunkPoints points, with their
// boxes and the bounds of all, and files the chunks' slanted segments by
// direction while the points are at hand.
void TLevelIndex::MakeChunks() {
    size_t chunkCount = 0;
    for (const TSceneShape& shape : scene_->shapes) {
        for (const TSceneSpline& spline : shape.splines) {
            chunkCount += (spline.points.size() + kChunkPoints - 1) / kChunkPoints;
        }
    }
    chunks_.reserve(chunkCount);
    // About four slanted segments to a bucket, if all of them were.
    directionBuckets_ = static_cast<uint32_t>(std::clamp<size_t>(chunkCount, 64, size_t{1} << 20));

    float lowX = INFINITY, lowY = INFINITY, highX = -INFINITY, highY = -INFINITY;
    float longest = 0.0f;
    for (uint32_t s = 0; s < scene_->shapes.size(); ++s) {
        const TSceneShape& shape = scene_->shapes[s];
        const bool deadly = shape.IsDeadly();
        for (uint32_t k = 0; k < shape.splines.size(); ++k) {
            const TSceneSpline& spline = shape.splines[k];
            const auto n = static_cast<uint32_t>(spline.points.size());
            const TVec3f* points = spline.points.data();
            const uint32_t segments = SegmentCount(spline);
            const bool closed = segments == n;
            for (uint32_t first = 0; first < n; first += kChunkPoints) {
                const auto number = static_cast<uint32_t>(chunks_.size());
                const uint32_t count = std::min(kChunkPoints, n - first);
                // The chunk's points and the far end of its last segment:
                // the next chunk's first point, or point 0 closing the spline.
                const uint32_t last = std::min(first + count, n - 1);
                const bool closing = closed && first + count == n;
                float minX = points[first].x, maxX = minX, minY = points[first].z, maxY = minY;
                // False on a NaN, which min and max may drop; the box catches
                // infinite and huge values.
                bool numbers = (minX == minX) & (minY == minY);
                // Whether a segment is neither horizontal nor vertical,
                // tested without branches.
                bool slanted = false;
                auto include = [&](const TVec3f& p, const TVec3f& previous) {
                    minX = std::min(minX, p.x);
                    maxX = std::max(maxX, p.x);
                    minY = std::min(minY, p.z);
                    maxY = std::max(maxY, p.z);
                    numbers &= (p.x == p.x) & (p.z == p.z);
                    slanted |= (p.x != previous.x) & (p.z != previous.z);
                };
                for (uint32_t i = first + 1; i <= last; ++i) include(points[i], points[i - 1]);
                if (closing) include(points[0], points[n - 1]);
                const bool tame = numbers && IsTame(TVec3f(minX, 0.0f, minY)) && IsTame(TVec3f(maxX, 0.0f, maxY));
                // Filled in place: a chunk built aside and copied in stalls on
                // reading back its narrow fields as one wide word.
                TChunk& chunk = chunks_.emplace_back();
                chunk.minX = minX;
                chunk.minY = minY;
                chunk.maxX = maxX;
                chunk.maxY = maxY;
                chunk.shapeIndex = s;
                chunk.splineIndex = k;
                chunk.first = first;
                chunk.count = static_cast<uint8_t>(count);
                chunk.deadly = deadly;
                chunk.placed = tame;
                if (!tame) {
                    unplaced_.push_back(number);
                    continue;
                }
                lowX = std::min(lowX, minX);
                lowY = std::min(lowY, minY);
                highX = std::max(highX, maxX);
                highY = std::max(highY, maxY);
                // No segment of the chunk is longer than the box's width plus height.
                longest = std::max(longest, (maxX - minX) + (maxY - minY));
                if (slanted) FileDirections(number, points, n, first, std::min(first + count, segments));
            }
        }
    }
    if (lowX <= highX) {
        lower_ = {lowX, lowY};
        upper_ = {highX, highY};
        largestCoordinate_ = std::max(LargestMagnitude(lower_), LargestMagnitude(upper_));
        // Float rounding of the sums is far below the 1e-4 relative use the
        // margins make of the bound; a tenth more covers it many times.
        longestSegmentBound_ = 1.1 * longest;
    }
}

// Files chunk `number` under the directions of its slanted segments
// [first, end). The measure is taken in single precision: its error, under
// 1e-6, is well inside the window AppendChunksAlong searches.
void TLevelIndex::FileDirections(uint32_t number, const TVec3f* points, uint32_t n, uint32_t first, uint32_t end) {
    const float scale = directionBuckets_ / 2.0f;
    uint32_t previous = kNone;
    for (uint32_t j = first; j < end; ++j) {
        const TVec3f& a = points[j];
        const TVec3f& b = points[j + 1 < n ? j + 1 : 0];
        float dx = b.x - a.x;
        float dy = b.z - a.z;
        if (dx == 0.0f || dy == 0.0f) continue;
        if (dy < 0.0f) {
            dx = -dx;
            dy = -dy;
        }
        const float measure = 1.0f - dx / (std::fabs(dx) + dy);
        const uint32_t bucket = std::min(static_cast<uint32_t>(measure * scale), directionBuckets_ - 1);
        // Neighbouring segments often share a bucket; other repeats are harmless.
        if (bucket == previous) continue;
        previous = bucket;
        if (directionHeads_.empty()) directionHeads_.assign(directionBuckets_, kNone);
        directionEntries_.push_back({number, directionHeads_[bucket]});
        directionHeads_[bucket] = static_cast<uint32_t>(directionEntries_.size() - 1);
    }
}

// The finest level has about one cell per chunk over the tame points'
// bounds; each next level has cells four times as wide, up to a single cell
// of no limit. Any grid gives the same answers (records beyond it are filed
// in its edge cells, and queries look there); these keep the lists short.
void TLevelIndex::PlaceGrids() {
    const double width = upper_.x - lower_.x;
    const double height = upper_.y - lower_.y;
    const double chunks = static_cast<double>(std::max<size_t>(chunks_.size(), 1));
    double size = std::sqrt(width * height / chunks);
    size = std::max({size, (width + height) / (2.0 * chunks), 1e-6 * (1.0 + largestCoordinate_)});
    // Rounding in Cell and at the cell borders is below 1e-15 of the
    // coordinates' scale; the slack is many times that.
    slack_ = 1e-3 * size + 1e-9 * largestCoordinate_;
    auto addLevel = [&](double cellSize, uint32_t columns, uint32_t rows) {
        TGridLevel& level = levels_.emplace_back();
        level.cellSize = cellSize;
        level.cellsPerUnit = std::isinf(cellSize) ? 0.0 : 1.0 / cellSize;
        level.columns = columns;
        level.rows = rows;
        level.heads.assign(static_cast<size_t>(columns) * rows, kNone);
    };
    for (int index = 0; index + 1 < kMaxLevels; ++index) {
        const auto columns = static_cast<uint32_t>(std::floor(width / size)) + 1;
        const auto rows = static_cast<uint32_t>(std::floor(height / size)) + 1;
        if (columns == 1 && rows == 1) break;
        addLevel(size, columns, rows);
        size *= 4.0;
    }
    // The top: a single cell of no limit, for chunks larger than any cell.
    addLevel(INFINITY, 1, 1);
}

// The cell of a coordinate at `level`, counted from `origin`: clamped to the
// grid, rounded down (truncation, as it is not negative). Every filing and
// every query goes through this, so that they agree even where rounding
// moves a value across a cell border.
uint32_t TLevelIndex::Cell(double value, double origin, const TGridLevel& level, uint32_t count) const {
    const double cell = (value - origin) * level.cellsPerUnit;
    if (!(cell > 0.0)) return 0;
    return cell >= count - 1.0 ? count - 1 : static_cast<uint32_t>(cell);
}

// Files each chunk in the finest level whose cells are as large as its box,
// in the cell of the box's lower corner.
void TLevelIndex::FileChunks() {
    next_.assign(chunks_.size(), kNone);
    for (uint32_t number = 0; number < chunks_.size(); ++number) {
        const TChunk& chunk = chunks_[number];
        if (!chunk.placed) continue;
        // Exact: differences of floats are doubles.
        const double extent = std::max(double(chunk.maxX) - chunk.minX, double(chunk.maxY) - chunk.minY);
        size_t index = 0;
        while (!(extent <= levels_[index].cellSize)) ++index;  // the top level's cell is unlimited
        TGridLevel& level = levels_[index];
        const uint32_t cell = Cell(chunk.minY, lower_.y, level, level.rows) * level.columns +
                              Cell(chunk.minX, lower_.x, level, level.columns);
        next_[number] = level.heads[cell];
        level.heads[cell] = number;
        ++level.chunkCount;
    }
}

bool TLevelIndex::AppendChunksIn(const TPlaneBox& query, std::vector<uint32_t>& chunks) const {
    if (!query.IsTame()) return false;
    chunks.insert(chunks.end(), unplaced_.begin(), unplaced_.end());
    if (query.IsEmpty()) return true;
    size_t cellsVisited = 0;
    for (const TGridLevel& level : levels_) {
        if (level.chunkCount == 0) continue;
        // A chunk filed here lies within one cell size right of and above
        // the corner that files it.
        const double reach = std::isinf(level.cellSize) ? 0.0 : level.cellSize;
        const uint32_t c0 = Cell(query.lower.x - reach - slack_, lower_.x, level, level.columns);
        const uint32_t c1 = Cell(query.upper.x + slack_, lower_.x, level, level.columns);
        const uint32_t r0 = Cell(query.lower.y - reach - slack_, lower_.y, level, level.rows);
        const uint32_t r1 = Cell(query.upper.y + slack_, lower_.y, level, level.rows);
        cellsVisited += static_cast<size_t>(c1 - c0 + 1) * (r1 - r0 + 1);
        // Beyond as many cells as chunks, visiting everything is cheaper.
        if (cellsVisited > chunks_.size() + 64) return false;
        for (uint32_t r = r0; r <= r1; ++r) {
            const uint32_t* heads = level.heads.data() + static_cast<size_t>(r) * level.columns;
            for (uint32_t c = c0; c <= c1; ++c) {
                for (uint32_t number = heads[c]; number != kNone; number = next_[number]) {
                    const TChunk& chunk = chunks_[number];
                    // The box test spares the visit the chunk's points.
                    if (chunk.maxX >= query.lower.x && chunk.minX <= query.upper.x && chunk.maxY >= query.lower.y &&
                        chunk.minY <= query.upper.y) {
                        chunks.push_back(number);
                    }
                }
            }
        }
    }
    return true;
}

void TLevelIndex::AppendChunksAlong(const TVec2& direction, std::vector<uint32_t>& chunks) const {
    if (directionHeads_.empty()) return;
    const double measure = DirectionMeasure(direction);
    const double scale = directionBuckets_ / 2.0;
    const double lowest = std::floor((measure - kDirectionWindow) * scale);
    const double highest = std::floor((measure + kDirectionWindow) * scale);
    // The measure wraps around at 2 (a half turn): -1 is the last bucket,
    // directionBuckets_ the first.
    for (double b = lowest; b <= highest; ++b) {
        const double wrapped = b < 0.0 ? b + directionBuckets_ : (b >= directionBuckets_ ? b - directionBuckets_ : b);
        const auto bucket = std::min(static_cast<uint32_t>(wrapped), directionBuckets_ - 1);
        for (uint32_t entry = directionHeads_[bucket]; entry != kNone; entry = directionEntries_[entry].next) {
            chunks.push_back(directionEntries_[entry].chunk);
        }
    }
}

void TLevelIndex::SortChunks(std::vector<uint32_t>& chunks) {
    std::sort(chunks.begin(), chunks.end());
    chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
}
