// Physics steps per second with the ball swinging on an attached rope, in
// generated levels of 1,000, 10,000 and 100,000 outline segments. The
// outlines are small closed squares spread over a large area around the
// swing, as a big level made in an editor would have them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "level/level.h"
#include "sim/physics_world.h"

namespace {

void FillLevel(TLevel& level, int segmentCount) {
    TSceneShape ceiling;
    ceiling.name = "ceiling";
    TSceneSpline line;
    line.points = {{-300, 0, 200}, {300, 0, 200}};
    ceiling.splines.push_back(line);
    level.scene.shapes.push_back(ceiling);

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
    level.scene.shapes.push_back(blocks);
}

void BM_PhysicsStep(benchmark::State& state) {
    TLevel level;
    FillLevel(level, static_cast<int>(state.range(0)));
    TEventQueue events;
    TPlayer ball;
    TRope rope;
    ball.rope = &rope;
    TPhysicsWorld world;
    world.SetBall(&ball);
    world.SetLevel(&level);
    world.SetEvents(&events);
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
    state.counters["segments"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
