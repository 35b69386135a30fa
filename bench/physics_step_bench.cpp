// Physics steps per second with the ball swinging on an attached rope, in
// generated levels of 1,000, 10,000 and 100,000 outline segments, once with
// the full scan of the outlines and once through the level's index; and the
// time to load such a level from its file with and without building the
// index. The outlines are small closed squares spread over a large area
// around the swing, as a big level made in an editor would have them.
//
// The load is timed for two files per size: the outlines alone (the hardest
// case for the index, since reading outlines is nothing but copying points)
// and the outlines with the meshes that draw them, as a level made in the
// editor has them (a box of twelve triangles per square).
//
// The closing summary sets the figures side by side (each load as the least
// of seven repetitions) with their targets: with the index, 100,000 segments
// run at least half as many steps per second as 1,000; building the index
// keeps a level load within 1.3 times the load without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "bench/least_of_repetitions.h"
#include "level/level.h"
#include "level/scene_writer.h"
#include "sim/physics_world.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kSegmentCounts[] = {1000, 10000, 100000};
constexpr int kSquaresPerMesh = 100;

// Level files by segment count and whether they hold meshes.
std::map<std::pair<int, bool>, std::string> gLevelFiles;

// A box mesh for each square: twelve triangles with normals and one UV set,
// a hundred squares to a mesh.
void AddMeshes(TScene& scene) {
    scene.materials.emplace_back();
    scene.materials.back().name = "metal";
    for (const TSceneSpline& square : scene.shapes.back().splines) {
        if (scene.meshes.empty() || scene.meshes.back().VertexCount() >= 36 * kSquaresPerMesh) {
            scene.meshes.emplace_back();
            scene.meshes.back().name = "blocks" + std::to_string(scene.meshes.size());
            scene.meshes.back().kindLetter = 'M';
            scene.meshes.back().uvSets.emplace_back();
        }
        TSceneMesh& mesh = scene.meshes.back();
        const TVec3f low = square.points[0];
        const TVec3f high = square.points[2];
        const TVec3f corners[8] = {{low.x, -10, low.z},  {high.x, -10, low.z}, {high.x, -10, high.z},
                                   {low.x, -10, high.z}, {low.x, 10, low.z},   {high.x, 10, low.z},
                                   {high.x, 10, high.z}, {low.x, 10, high.z}};
        const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        for (const auto& face : faces) {
            for (int corner : {0, 1, 2, 0, 2, 3}) {
                mesh.positions.push_back(corners[face[corner]]);
                mesh.normals.push_back({0, 0, 1});
                mesh.uvSets[0].coords.push_back({corner * 0.25f, corner * 0.5f});
            }
        }
    }
}

void FillScene(TScene& scene, int segmentCount) {
    TSceneShape ceiling;
    ceiling.name = "ceiling";
    TSceneSpline line;
    line.points = {{-300, 0, 200}, {300, 0, 200}};
    ceiling.splines.push_back(line);
    scene.shapes.push_back(ceiling);

    // Squares of side 20 on a grid with 100 units between them, leaving a
    // clear field of 600 units around the swing.
    const int squares = (segmentCount - 1) / 4;
    const int side = static_cast<int>(std::ceil(std::sqrt(squares + 200.0)));
    int placed = 0;
    TSceneShape blocks;
    blocks.name = "blocks";
    for (int row = 0; row < side && placed < squares; ++row) {
        for (int column = 0; column < side && placed < squares; ++column) {
            const float x = static_cast<float>((column - side / 2) * 100);
            const float z = static_cast<float>((row - side / 2) * 100);
            if (std::fabs(x) < 600 && std::fabs(z) < 600) continue;
            TSceneSpline square;
            square.closed = 1;
            square.points = {{x, 0, z}, {x + 20, 0, z}, {x + 20, 0, z + 20}, {x, 0, z + 20}};
            blocks.splines.push_back(square);
            ++placed;
        }
    }
    scene.shapes.push_back(blocks);
}

// Arguments: segment count, and 1 to search through the index, 0 to scan.
void BM_PhysicsStep(benchmark::State& state) {
    const bool indexed = state.range(1) != 0;
    TLevel level;
    FillScene(level.scene, static_cast<int>(state.range(0)));
    if (indexed) level.index.Build(level.scene);
    TEventQueue events;
    TPlayer ball;
    TRope rope;
    ball.rope = &rope;
    TPhysicsWorld world;
    world.SetBall(&ball);
    world.SetLevel(&level);
    world.SetEvents(&events);
    world.SetOutlineSearch(indexed ? TPhysicsWorld::TOutlineSearch::kIndex : TPhysicsWorld::TOutlineSearch::kScan);
    world.AddField("gravity", {0, 1}, 0, -0.689f, 0, kFieldUniform);
    ball.position = {-150, 50};
    rope.Attach(ball.position, {0, 200});

    int64_t steps = 0;
    for (auto _ : state) {
        // Keep it swinging: push along the motion now and then.
        if (steps % 64 == 0) ball.swingRequest = ball.velocity.x >= 0.0 ? +1 : -1;
        world.Step();
        events.Clear();
        ++steps;
    }
    state.SetItemsProcessed(steps);
    state.SetLabel(indexed ? "index" : "scan");
}

// Arguments: segment count; 1 to build the index as TLevel::Load does, 0 to
// read the scene alone (the load as it was without an index); 1 for the
// file with meshes.
void BM_LevelLoad(benchmark::State& state) {
    const bool indexed = state.range(1) != 0;
    const std::string& path = gLevelFiles[{static_cast<int>(state.range(0)), state.range(2) != 0}];
    for (auto _ : state) {
        TLevel level;
        const bool loaded = indexed ? level.Load(path) == kSceneLoaded : level.scene.Load(path) == kSceneLoaded;
        if (!loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(level.scene.shapes.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(indexed ? "scene and index" : "scene only");
}

BENCHMARK(BM_PhysicsStep)
    ->ArgsProduct({{kSegmentCounts[0], kSegmentCounts[1], kSegmentCounts[2]}, {0, 1}})
    ->ArgNames({"segments", "index"})
    ->Unit(benchmark::kMicrosecond);
// Loads are short: the least of seven repetitions is the steadiest figure.
void LeastOfSeven(benchmark::internal::Benchmark* benchmark) { LeastOfRepetitions(benchmark, 7); }

BENCHMARK(BM_LevelLoad)
    ->ArgsProduct({{kSegmentCounts[0], kSegmentCounts[1], kSegmentCounts[2]}, {0, 1}, {0, 1}})
    ->ArgNames({"segments", "index", "meshes"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(LeastOfSeven);

// Keeps every run's arguments with its steps per second and its time.
class TSummaryReporter final : public benchmark::ConsoleReporter {
public:
    // Plain text: the figures are often kept in files per machine.
    TSummaryReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool least = IsLeastOfRepetitions(run);
            if (!single && !least) continue;
            int segments = 0;
            int indexed = 0;
            int meshes = 0;
            const int read =
                std::sscanf(run.run_name.args.c_str(), "segments:%d/index:%d/meshes:%d", &segments, &indexed, &meshes);
            if (read < 2) continue;
            if (run.run_name.function_name == "BM_PhysicsStep") {
                const auto rate = run.counters.find("items_per_second");
                if (rate != run.counters.end()) stepsPerSecond[{segments, indexed != 0}] = rate->second;
            } else if (run.run_name.function_name == "BM_LevelLoad" && read == 3) {
                loadMilliseconds[{segments, indexed != 0, meshes != 0}] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::pair<int, bool>, double> stepsPerSecond;
    std::map<std::tuple<int, bool, bool>, double> loadMilliseconds;
};

void PrintSummary(const TSummaryReporter& reporter) {
    auto figure = [](const auto& figures, auto key) {
        const auto found = figures.find(key);
        return found == figures.end() ? NAN : found->second;
    };
    std::printf("\nphysics steps per second\n%10s %14s %14s\n", "segments", "scan", "index");
    for (int segments : kSegmentCounts) {
        std::printf("%10d %14.1f %14.1f\n", segments, figure(reporter.stepsPerSecond, std::make_pair(segments, false)),
                    figure(reporter.stepsPerSecond, std::make_pair(segments, true)));
    }
    const double small = figure(reporter.stepsPerSecond, std::make_pair(kSegmentCounts[0], true));
    const double large = figure(reporter.stepsPerSecond, std::make_pair(kSegmentCounts[2], true));
    std::printf("GOAL physics with the index: %.2fx the steps a second at 100,000 outline segments as at 1,000"
                " - goal >= 0.50x: %s\n",
                large / small, large / small >= 0.5 ? "met" : "NOT MET");

    for (bool meshes : {false, true}) {
        std::printf("\nlevel load, milliseconds: %s\n%10s %14s %14s %8s\n",
                    meshes ? "outlines and their meshes" : "outlines only", "segments", "scene only", "with index",
                    "ratio");
        for (int segments : kSegmentCounts) {
            const double plain = figure(reporter.loadMilliseconds, std::make_tuple(segments, false, meshes));
            const double indexed = figure(reporter.loadMilliseconds, std::make_tuple(segments, true, meshes));
            std::printf("%10d %14.3f %14.3f %8.3f\n", segments, plain, indexed, indexed / plain);
        }
    }
    double worst = 0.0;
    for (bool meshes : {false, true}) {
        for (int segments : kSegmentCounts) {
            const double plain = figure(reporter.loadMilliseconds, std::make_tuple(segments, false, meshes));
            const double indexed = figure(reporter.loadMilliseconds, std::make_tuple(segments, true, meshes));
            if (plain > 0.0) worst = std::max(worst, indexed / plain);
        }
    }
    std::printf("GOAL level load with its index: at most %.2fx the plain load - goal <= 1.30x: %s\n", worst,
                worst <= 1.3 ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    TTempDir dir;
    for (int segments : kSegmentCounts) {
        for (bool meshes : {false, true}) {
            TScene scene;
            FillScene(scene, segments);
            if (meshes) AddMeshes(scene);
            const std::string path = dir.File("level" + std::to_string(segments) + (meshes ? "-meshes" : "") + ".dme");
            std::string problem;
            if (!SaveScene(scene, path, &problem)) {
                std::cerr << "cannot write the benchmark level: " << problem << "\n";
                return 1;
            }
            gLevelFiles[{segments, meshes}] = path;
            // Warm the page cache so every load reads from memory.
            TScene warm;
            if (warm.Load(path) != kSceneLoaded) return 1;
        }
    }

    TSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintSummary(reporter);
    return 0;
}
