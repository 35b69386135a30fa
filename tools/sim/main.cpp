// vanto_sim: plays an input script through the game world without a screen
// and prints what happened. See tools/README.md for the script format.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "sim/headless_game.h"
#include "shell/input_file.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: vanto_sim [--game DIR] [--level N] [--entry ID] [--every N] [--until-level N]\n"
                 "                 [--expect-end ID] [--scan] [--fps F] [--catch-up N] [--ticks] [--exact] SCRIPT\n"
                 "  --game DIR       the game directory (settings.ini, Levels/); default: here\n"
                 "  --level N        start at level N of the list (0 is the first)\n"
                 "  --entry ID       begin as if the level before ended in END<ID>: at START<ID>\n"
                 "  --every N        print the world every N frames (default: only the last frame)\n"
                 "  --until-level N  stop with success when level N of the list is loaded\n"
                 "  --expect-end ID  ...and only when the level before was left through END<ID>\n"
                 "  --scan           test every outline of the level instead of asking the level\n"
                 "                   index (the reference; the output must be the same)\n"
                 "  --fps F          F frames a second (whole number) instead of one per script frame;\n"
                 "                   each script frame's input still lasts one tick (15.625 ms)\n"
                 "  --catch-up N     [Physics] catch_up as N instead of what settings.ini says\n"
                 "  --ticks          print the simulated state after every tick (no frame, no clock)\n"
                 "  --exact          print every number as an exact hexadecimal float\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string gameDir = ".";
    std::string scriptPath;
    int every = 0;
    long untilLevel = -1;
    long firstLevel = 0;
    long entryId = -1;
    long expectedEnd = -1;
    bool scan = false;
    bool ticks = false;
    bool exact = false;
    long framesPerSecond = 0;
    long catchUp = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--game" && hasValue) {
            gameDir = argv[++i];
        } else if (arg == "--every" && hasValue) {
            every = std::atoi(argv[++i]);
        } else if (arg == "--level" && hasValue) {
            firstLevel = std::atol(argv[++i]);
            if (firstLevel < 0) {
                Usage();
                return 2;
            }
        } else if (arg == "--entry" && hasValue) {
            entryId = std::atol(argv[++i]);
            if (entryId < 0) {
                Usage();
                return 2;
            }
        } else if (arg == "--expect-end" && hasValue) {
            expectedEnd = std::atol(argv[++i]);
        } else if (arg == "--until-level" && hasValue) {
            untilLevel = std::atol(argv[++i]);
        } else if (arg == "--scan") {
            scan = true;
        } else if (arg == "--ticks") {
            ticks = true;
        } else if (arg == "--exact") {
            exact = true;
        } else if (arg == "--fps" && hasValue) {
            framesPerSecond = std::atol(argv[++i]);
            if (framesPerSecond < 1 || framesPerSecond > 100000) {
                Usage();
                return 2;
            }
        } else if (arg == "--catch-up" && hasValue) {
            catchUp = std::atol(argv[++i]);
            if (catchUp < 1 || catchUp > 1000) {
                Usage();
                return 2;
            }
        } else if (!arg.empty() && arg[0] != '-' && scriptPath.empty()) {
            scriptPath = arg;
        } else {
            Usage();
            return 2;
        }
    }
    if (scriptPath.empty()) {
        Usage();
        return 2;
    }

    std::string text;
    std::string problem;
    if (!ReadInputFile(scriptPath, TFileKind::kScript, text, &problem)) {
        std::fprintf(stderr, "vanto_sim: cannot read %s: %s\n", scriptPath.c_str(), problem.c_str());
        return 2;
    }
    TInputScript script;
    std::string error;
    if (!ParseInputScript(text, script, error)) {
        std::fprintf(stderr, "vanto_sim: %s: %s\n", scriptPath.c_str(), error.c_str());
        return 2;
    }

    std::error_code cdError;
    std::filesystem::current_path(gameDir, cdError);
    if (cdError) {
        std::fprintf(stderr, "vanto_sim: cannot enter %s\n", gameDir.c_str());
        return 2;
    }

    THeadlessGame run(script.tickMilliseconds);
    if (scan) run.Game().physics.SetOutlineSearch(TPhysicsWorld::TOutlineSearch::kScan);
    run.SetFrameRate(static_cast<int>(framesPerSecond));
    run.SetCatchUp(static_cast<int>(catchUp));
    if (ticks) run.SetTickObserver([&](int64_t tick) { std::puts(run.DescribeTick(tick, exact).c_str()); });
    try {
        try {
            run.NewGame(static_cast<uint32_t>(firstLevel), static_cast<int32_t>(entryId));
        } catch (const std::out_of_range& beyond) {
            std::fprintf(stderr, "vanto_sim: --level %ld: %s\n", firstLevel, beyond.what());
            return 2;
        }
        uint32_t level = run.Game().levelList.current;
        // After each script frame (and the frames that finish the script):
        // the events, a level change, the world every N frames. Returns the
        // exit code when the run is decided.
        const auto report = [&](bool lastOfScript) -> int {
            if (!run.FrameEvents().empty()) {
                std::string line = "frame " + std::to_string(run.FrameNumber()) + " events";
                for (const std::string& e : run.FrameEvents()) line += " " + e;
                std::puts(line.c_str());
            }
            if (run.Game().levelList.current != level) {
                level = run.Game().levelList.current;
                std::printf("frame %d level %u loaded, end id %d\n", run.FrameNumber(), level,
                            run.Game().level.lastEndId);
                if (untilLevel >= 0 && level == static_cast<uint32_t>(untilLevel)) {
                    std::puts(run.Describe(exact).c_str());
                    const int32_t endId = run.Game().level.lastEndId;
                    if (expectedEnd >= 0 && endId != expectedEnd) {
                        std::printf("result: level %ld reached through END%d, not END%ld\n", untilLevel, endId,
                                    expectedEnd);
                        return 1;
                    }
                    std::printf("result: level %ld reached at frame %d, time %s\n", untilLevel, run.FrameNumber(),
                                run.Game().clock.GameTimeText().c_str());
                    return 0;
                }
            }
            if (!lastOfScript && every > 0 && run.ScriptFrameNumber() % every == 0) {
                std::puts(run.Describe(exact).c_str());
            }
            return -1;
        };
        for (const TScriptFrame& frame : script.frames) {
            run.Frame(frame);
            const int decided = report(false);
            if (decided >= 0) return decided;
        }
        run.FinishScript();
        const int decided = report(true);
        if (decided >= 0) return decided;
    } catch (const TLevelLoadError& failure) {
        std::printf("result: %s\n", failure.Describe().c_str());
        return 2;
    }
    std::puts(run.Describe(exact).c_str());
    if (untilLevel >= 0) {
        std::printf("result: level %ld not reached\n", untilLevel);
        return 1;
    }
    std::puts("result: script ended");
    return 0;
}
