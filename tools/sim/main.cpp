// vanto_sim: plays an input script through the game world without a screen
// and prints what happened. See tools/README.md for the script format.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "shell/input_file.h"
#include "shell/paths.h"
#include "shell/settings.h"
#include "sim/game_clock.h"
#include "headless/headless_game.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: vanto_sim [--game DIR] [--level N] [--entry ID] [--every N] [--until-level N]\n"
                 "                 [--expect-end ID] [--scan] [--fps F] [--catch-up N] [--ticks] [--exact]\n"
                 "                 [--record FILE] SCRIPT\n"
                 "       vanto_sim [--game DIR] --replay FILE\n"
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
                 "  --exact          print every number as an exact hexadecimal float\n"
                 "  --record FILE    save the first run that reaches an end zone as a replay\n"
                 "  --replay FILE    play a replay and say whether it proves what it claims:\n"
                 "                   exit 0 when it does, 1 when it does not, 2 when unreadable\n");
}

// The game reads its files relative to its directory, and so does the simulator.
bool EnterGameDirectory(const std::string& gameDir) {
    std::error_code error;
    std::filesystem::current_path(gameDir, error);
    if (error) std::fprintf(stderr, "vanto_sim: cannot enter %s\n", gameDir.c_str());
    return !error;
}

std::string DescribeResult(const TRunResult& result) {
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.17g", result.seconds);
    return "time " + TGameClock::FormatTime(result.seconds) + " (" + seconds + " s), " +
           std::to_string(result.collisions) + " collisions, " + std::to_string(result.runTicks) +
           " ticks, end " + std::to_string(result.endId);
}

// Plays a replay from the game directory and tells what it proves.
int PlayReplay(const std::string& path) {
    TReplay replay;
    std::string problem;
    if (!ReadReplayFile(path, replay, problem)) {
        std::printf("result: the replay \"%s\" cannot be used: %s\n", path.c_str(), problem.c_str());
        return 2;
    }
    std::printf("level: %s\n", replay.start.levelPath.c_str());
    std::printf("claimed: %s\n", DescribeResult(replay.result).c_str());
    const TReplayProof proof = ProveReplay(replay);
    if (proof.reachedEnd) {
        std::printf("reached the end: yes, %s\n", DescribeResult(proof.result).c_str());
    } else {
        std::puts("reached the end: no");
    }
    if (!proof.proved) {
        std::printf("result: not proved: %s\n", proof.problem.c_str());
        return 1;
    }
    std::puts("result: proved");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The trace is the same bytes on every system: no "\r" before each "\n".
    _setmode(_fileno(stdout), _O_BINARY);
#endif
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
    std::string recordPath;
    std::string replayPath;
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
        } else if (arg == "--record" && hasValue) {
            recordPath = std::filesystem::absolute(argv[++i]).string();
        } else if (arg == "--replay" && hasValue) {
            replayPath = std::filesystem::absolute(argv[++i]).string();
        } else if (!arg.empty() && arg[0] != '-' && scriptPath.empty()) {
            scriptPath = arg;
        } else {
            Usage();
            return 2;
        }
    }
    if (!replayPath.empty()) {
        if (!scriptPath.empty() || !recordPath.empty()) {
            Usage();
            return 2;
        }
        if (!EnterGameDirectory(gameDir)) return 2;
        return PlayReplay(replayPath);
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

    if (!EnterGameDirectory(gameDir)) return 2;
    const TSettingsFile settings(SettingsPath());
    if (const std::string refused = DescribeRefusedSettings(RefusedSettings(settings.Path())); !refused.empty()) {
        std::fprintf(stderr, "vanto_sim: %s\n", refused.c_str());
    }

    THeadlessGame run(settings, script.tickMilliseconds);
    if (scan) run.Game().physics.SetOutlineSearch(TPhysicsWorld::TOutlineSearch::kScan);
    run.SetFrameRate(static_cast<int>(framesPerSecond));
    run.SetCatchUp(static_cast<int>(catchUp));
    TReplayRecorder recorder;
    bool recorded = false;
    bool saved = false;
    if (!recordPath.empty()) {
        run.Game().SetRecorder(&recorder);
        recorder.SetFinishedHandler([&](TReplay&& replay) {
            if (recorded) return;
            recorded = true;
            // Saved only as it will read back and prove itself.
            std::string bytes;
            const TReplayProof proof = ProveForSaving(replay, bytes);
            std::string problem;
            if (!proof.proved) {
                std::printf("record: %s not saved: its replay %s\n", recordPath.c_str(), proof.problem.c_str());
            } else if (!WriteReplayBytes(recordPath, bytes, problem)) {
                std::printf("record: %s cannot be written: %s\n", recordPath.c_str(), problem.c_str());
            } else {
                saved = true;
                std::printf("record: %s: %s\n", recordPath.c_str(), DescribeResult(replay.result).c_str());
            }
        });
    }
    // With --record, a run that saved no replay fails.
    const auto finish = [&](int code) {
        if (recordPath.empty() || saved) return code;
        if (recorded) return code == 0 ? 1 : code;
        if (!recorder.Problem().empty()) {
            std::printf("record: nothing saved: %s\n", recorder.Problem().c_str());
        } else {
            std::puts("record: nothing saved: no run reached an end zone");
        }
        return code == 0 ? 1 : code;
    };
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
            if (decided >= 0) return finish(decided);
        }
        run.FinishScript();
        const int decided = report(true);
        if (decided >= 0) return finish(decided);
    } catch (const TLevelLoadError& failure) {
        std::printf("result: %s\n", failure.Describe().c_str());
        return 2;
    }
    std::puts(run.Describe(exact).c_str());
    if (untilLevel >= 0) {
        std::printf("result: level %ld not reached\n", untilLevel);
        return finish(1);
    }
    std::puts("result: script ended");
    return finish(0);
}
