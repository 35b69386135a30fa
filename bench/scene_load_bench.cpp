// Loading a large scene from a warm page cache, against reading the same
// file's bytes into a new buffer with one call: the loader should come close
// to the raw rate (at least 0.8 of it), since its arrays are read straight
// into place without being zeroed first. And the memory a load takes at its
// peak, against the file's size (at most 1.1 times it), measured in a child
// process beside one that only starts.
//
// The scene (about 200 MB: meshes of 2^20 - 1 vertices, the most a triangle
// list within the count limit can have) is generated in a temporary directory
// when the benchmark starts and removed when it ends.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "bench/least_of_repetitions.h"
#include "level/scene.h"
#include "level/scene_writer.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kMeshCount = 5;
constexpr uint32_t kVerticesPerMesh = kSceneMaxCount - 1;
constexpr int kUvSetsPerMesh = 2;

std::string gScenePath;
uint64_t gSceneBytes = 0;

bool WriteLargeScene(const std::string& path) {
    TScene scene;
    scene.materials.emplace_back();
    TSceneMaterial& material = scene.materials.back();
    material.name = "MOVX__0.25";
    material.mapMask = 0x03;
    material.maps.resize(2);
    material.maps[0].name = "stone.png";
    material.maps[1].name = "detail.png";
    material.maps[1].uvSet = 1;
    for (int m = 0; m < kMeshCount; ++m) {
        scene.meshes.emplace_back();
        TSceneMesh& mesh = scene.meshes.back();
        mesh.name = "mesh" + std::to_string(m);
        mesh.positions.resize(kVerticesPerMesh);
        mesh.normals.resize(kVerticesPerMesh);
        for (uint32_t i = 0; i < kVerticesPerMesh; ++i) {
            const float f = static_cast<float>(i);
            mesh.positions[i] = {f, f * 0.5f, -f};
            mesh.normals[i] = {0.0f, 0.0f, 1.0f};
        }
        mesh.uvSets.resize(kUvSetsPerMesh);
        for (TSceneUVSet& uvSet : mesh.uvSets) {
            uvSet.coords.resize(kVerticesPerMesh);
            for (uint32_t i = 0; i < kVerticesPerMesh; ++i) uvSet.coords[i] = {i * 0.01f, i * 0.02f};
        }
    }
    std::string problem;
    if (!SaveScene(scene, path, &problem)) {
        std::cerr << "cannot write the benchmark scene: " << problem << "\n";
        return false;
    }
    return true;
}

void BM_ReadFileBytes(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(gScenePath.c_str(), "rb"), &std::fclose);
        std::unique_ptr<char[]> bytes(new char[gSceneBytes]);
        const size_t read = std::fread(bytes.get(), 1, gSceneBytes, file.get());
        if (read != gSceneBytes) state.SkipWithError("short read");
        benchmark::DoNotOptimize(bytes.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gSceneBytes));
}

void BM_LoadScene(benchmark::State& state) {
    for (auto _ : state) {
        TScene scene;
        if (scene.Load(gScenePath) != kSceneLoaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(scene.meshes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gSceneBytes));
}

// The most memory a child process running `work` held, in KiB; -1 when the
// child failed.
template <typename TWork>
long PeakKilobytes(TWork work) {
    const pid_t child = fork();
    if (child == 0) _exit(work());
    int status = 0;
    struct rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

void Repeat(benchmark::internal::Benchmark* benchmark) {
    LeastOfRepetitions(benchmark->Unit(benchmark::kMillisecond)->UseRealTime(), 3);
}

BENCHMARK(BM_ReadFileBytes)->Apply(Repeat);
BENCHMARK(BM_LoadScene)->Apply(Repeat);

// Keeps each benchmark's least real time per iteration for the closing ratio.
class TRatioReporter final : public benchmark::ConsoleReporter {
public:
    // Plain text: the figures are often kept in files per machine.
    TRatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (IsLeastOfRepetitions(run)) {
                realTime[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> realTime;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    TTempDir dir;
    gScenePath = dir.File("large.dme");
    if (!WriteLargeScene(gScenePath)) return 1;
    gSceneBytes = std::filesystem::file_size(gScenePath);
    std::cout << "scene file: " << gSceneBytes / (1024.0 * 1024.0) << " MiB\n";
    {
        // Warm the page cache so both benchmarks read from memory.
        TScene warm;
        if (warm.Load(gScenePath) != kSceneLoaded) return 1;
    }

    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto raw = reporter.realTime.find("BM_ReadFileBytes");
    const auto load = reporter.realTime.find("BM_LoadScene");
    if (raw != reporter.realTime.end() && load != reporter.realTime.end() && load->second > 0.0) {
        const double rate = raw->second / load->second;
        std::printf("GOAL scene load: %.2fx the rate of a read into a new buffer (%.0f ms against %.0f ms) - goal >= "
                    "0.80x: %s\n",
                    rate, load->second, raw->second, rate >= 0.8 ? "met" : "NOT MET");
    }
    const long idle = PeakKilobytes([] { return 0; });
    const long loaded = PeakKilobytes([] {
        TScene scene;
        return scene.Load(gScenePath) == kSceneLoaded ? 0 : 1;
    });
    if (idle >= 0 && loaded >= 0) {
        const double ratio = (loaded - idle) * 1024.0 / static_cast<double>(gSceneBytes);
        std::printf("GOAL scene load peak memory: %.3fx the file (%ld KiB over a bare process's %ld KiB) - goal <= "
                    "1.10x: %s\n",
                    ratio, loaded - idle, idle, ratio <= 1.1 ? "met" : "NOT MET");
    }
    return 0;
}
