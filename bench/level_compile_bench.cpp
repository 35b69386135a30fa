// The level compiler's time per 10,000 objects, and per 10,000 properties of
// one object, from 10,000 to 1,000,000 of them: reading the map's JSON and
// compiling it in memory (no file is written). The goal is a flat line: the
// largest figure at most 1.5 times the smallest, the 10,000 case being the
// floor each is measured against.
//
// Every figure is the least of a few runs, each in a fresh process; the
// million-object map takes some 30 s and a few GB.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tools/levelc/level_compiler.h"

namespace {

// A start, an end zone beside it and `count` small blocks in rows of 1,000
// away from both; the first block carries `properties` custom properties.
std::string MapText(int count, int properties) {
    std::string text =
        R"({"type":"map","orientation":"orthogonal","layers":[{"id":1,"name":"L","type":"objectgroup","objects":[)"
        R"({"id":1,"name":"VANTO","x":100,"y":100,"point":true},)"
        R"({"id":2,"name":"END","x":50,"y":300,"width":100,"height":100})";
    for (int i = 0; i < count; ++i) {
        text += R"(,{"id":)" + std::to_string(i + 3) + R"(,"name":"b)" + std::to_string(i) + R"(","x":)" +
                std::to_string(1000 + (i % 1000) * 40) + R"(,"y":)" + std::to_string((i / 1000) * 40) +
                R"(,"width":20,"height":20)";
        if (i == 0 && properties > 0) {
            text += R"(,"properties":[)";
            for (int p = 0; p < properties; ++p) {
                text += (p ? "," : "") + (R"({"name":"p)" + std::to_string(p) + R"(","type":"string","value":"x"})");
            }
            text += "]";
        }
        text += "}";
    }
    return text + "]}]}";
}

// The least wall time of `runs` runs of `work`, in seconds. Each run is a
// child process of its own, as each run of the compiler is: a run never
// finds the heap a bigger or smaller one left behind.
double LeastSeconds(int runs, const std::function<void()>& work) {
    double least = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        int channel[2];
        if (pipe(channel) != 0) return least;
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            const auto start = std::chrono::steady_clock::now();
            work();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const bool sent = write(channel[1], &seconds, sizeof seconds) == sizeof seconds;
            _exit(sent ? 0 : 1);
        }
        close(channel[1]);
        double seconds = 0.0;
        const bool received = child > 0 && read(channel[0], &seconds, sizeof seconds) == sizeof seconds;
        close(channel[0]);
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
        if (received) least = std::min(least, seconds);
    }
    return least;
}

// Compiles maps of each size and prints the time per 10,000; returns the
// largest figure over the smallest.
double Scaling(const char* what, const std::vector<int>& sizes, const std::function<std::string(int)>& makeMap) {
    std::vector<double> perTenThousand;
    for (const int size : sizes) {
        const std::string text = makeMap(size);
        const double seconds = LeastSeconds(size >= 1000000 ? 1 : 3, [&] {
            const TCompiledLevel level = CompileLevel(ParseTiledMap(text), TCompileOptions{});
            if (level.scene.shapes.empty()) std::fprintf(stderr, "no outline compiled\n");
        });
        perTenThousand.push_back(seconds * 10000.0 / size);
        std::printf("%-10s %9d  %8.1f ms per 10,000\n", what, size, perTenThousand.back() * 1000.0);
        std::fflush(stdout);
    }
    const auto [least, most] = std::minmax_element(perTenThousand.begin(), perTenThousand.end());
    return *most / *least;
}

void Goal(const char* what, double spread) {
    std::printf("GOAL level compiler, time per 10,000 %s from 10,000 to 1,000,000: the largest %.2fx the smallest - "
                "goal <= 1.50x: %s\n",
                what, spread, spread <= 1.5 ? "met" : "NOT MET");
}

}  // namespace

int main() {
    const std::vector<int> sizes = {10000, 100000, 1000000};
    const double objects = Scaling("objects", sizes, [](int count) { return MapText(count, 0); });
    const double properties = Scaling("properties", sizes, [](int count) { return MapText(1, count); });
    Goal("objects", objects);
    Goal("properties", properties);
    return 0;
}
