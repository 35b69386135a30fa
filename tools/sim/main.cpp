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
#include "replay/play_rules.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"

namespace {

void Usage() {
    // Goes to stderr, so that stdout holds nothing but the trace and the results.
    std::fprintf(stderr,
                 "usage: vanto_sim [--game DIR] [--level N] [--entry ID] [--every N] [--until-level N]\n"
                 "                 [--expect-end ID] [--scan] [--fps F] [--catch-up N] [--ticks] [--drawn] [--exact]\n"
                 "                 [--record FILE] [--rules SETTINGS] SCRIPT\n"
                 "       vanto_sim [--game DIR] [--rules SETTINGS] --replay FILE\n"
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
                 "  --drawn          print every game frame as the renderer would draw it: its time,\n"
                 "                   where the ball and the view are drawn, how far into its tick\n"
                 "  --exact          print every number as an exact hexadecimal float\n"
                 "  --record FILE    save the first run that reaches an end zone as a replay\n"
                 "  --replay FILE    play a replay and say whether it proves what it claims:\n"
                 "                   exit 0 when it does, 1 when it does not, 2 when unreadable\n"
                 "  --rules SETTINGS hold runs to the physics of the settings file SETTINGS\n"
                 "                   instead of the shipped ones (a level author's own)\n");
}

// The game reads its files relative to its directory, and so does the simulator.
bool EnterGameDirectory(const std::string& gameDir) {
    // This moves the whole process, so a relative path given by the user has to be resolved or
    // read before the call.
    std::error_code error;
    std::filesystem::current_path(gameDir, error);
    if (error) std::fprintf(stderr, "vanto_sim: cannot enter %s\n", gameDir.c_str());
    return !error;
}

// `catchUp`: the run's, which decides how its time is counted (RunTime).
std::string DescribeResult(const TRunResult& result, int catchUp) {
    // Seventeen significant digits are enough to tell any two doubles apart. Each number takes at
    // most 24 characters, so both and the words between them fit in the buffer.
    char seconds[128];
    std::snprintf(seconds, sizeof seconds, "%.17g s, by the clock %.17g s", RunTime(result, catchUp), result.seconds);
    return "time " + TGameClock::FormatTime(RunTime(result, catchUp)) + " (" + seconds + "), " +
           std::to_string(result.collisions) + " collisions, " + std::to_string(result.runTicks) +
           " ticks, end " + std::to_string(result.endId);
}

// Plays a replay from the game directory and tells what it proves.
int PlayReplay(const std::string& path, const TPlayRules& rules) {
    // Returns 2 when the replay cannot be read, 1 when it does not prove its claim and 0 when it
    // does. What the file claims is printed before the run is played again, so the two results can
    // be compared line by line.
    TReplay replay;
    std::string problem;
    if (!ReadReplayFile(path, replay, problem)) {
        std::printf("result: the replay \"%s\" cannot be used: %s\n", path.c_str(), problem.c_str());
        return 2;
    }
    std::printf("level: %s\n", replay.start.levelPath.c_str());
    std::printf("claimed: %s\n", DescribeResult(replay.result, replay.start.physics.catchUp).c_str());
    const TReplayProof proof = ProveReplay(replay, rules);
    // Reaching the end and being proved are reported apart: a run may get to an end zone and still
    // fail the proof, and then both lines appear.
    if (proof.reachedEnd) {
        std::printf("reached the end: yes, %s\n", DescribeResult(proof.result, replay.start.physics.catchUp).c_str());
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

// What the command line asks for.
struct TSimOptions {
    std::string gameDir = ".";
    std::string scriptPath;
    // 0 prints the world only once, at the end.
    int every = 0;
    // -1 stands for not given here and in the ids below, because 0 is a real level number.
    long untilLevel = -1;
    long firstLevel = 0;
    long entryId = -1;
    long expectedEnd = -1;
    bool scan = false;
    bool ticks = false;
    bool drawn = false;
    bool exact = false;
    // 0 stands for not given, here and in catchUp; ReadOptions refuses a 0 typed by the user, so
    // the two cannot be confused.
    long framesPerSecond = 0;
    long catchUp = 0;
    std::string recordPath;
    std::string replayPath;
    // The settings file whose physics a run is held to; empty: the shipped ones.
    std::string rulesPath;
};

// False when the arguments ask for no run the simulator can make.
bool ReadOptions(int argc, char** argv, TSimOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value matches no branch that needs one and falls to the last
        // else, which refuses the command line.
        const bool hasValue = i + 1 < argc;
        if (arg == "--game" && hasValue) {
            o.gameDir = argv[++i];
        } else if (arg == "--every" && hasValue) {
            // atoi gives 0 for text that is not a number, which here means the same as leaving the
            // option out.
            o.every = std::atoi(argv[++i]);
        } else if (arg == "--level" && hasValue) {
            o.firstLevel = std::atol(argv[++i]);
            // The level is cast to an unsigned type later, where a negative number would turn into
            // a huge one.
            if (o.firstLevel < 0) return false;
        } else if (arg == "--entry" && hasValue) {
            o.entryId = std::atol(argv[++i]);
            // Keeps -1 free to mean that no entry was asked for.
            if (o.entryId < 0) return false;
        } else if (arg == "--expect-end" && hasValue) {
            o.expectedEnd = std::atol(argv[++i]);
        } else if (arg == "--until-level" && hasValue) {
            // A negative number passes and acts as if the option had not been given.
            o.untilLevel = std::atol(argv[++i]);
        } else if (arg == "--scan") {
            o.scan = true;
        } else if (arg == "--ticks") {
            o.ticks = true;
        } else if (arg == "--drawn") {
            o.drawn = true;
        } else if (arg == "--exact") {
            o.exact = true;
        } else if (arg == "--fps" && hasValue) {
            o.framesPerSecond = std::atol(argv[++i]);
            // The lower bound also catches text that is not a number, which atol reads as 0.
            if (o.framesPerSecond < 1 || o.framesPerSecond > 100000) return false;
        } else if (arg == "--catch-up" && hasValue) {
            o.catchUp = std::atol(argv[++i]);
            if (o.catchUp < 1 || o.catchUp > 1000) return false;
        } else if (arg == "--record" && hasValue) {
            // Made absolute now, while the current directory is still the user's; the program
            // enters the game directory later, and a relative path would then point elsewhere. The
            // replay and rules paths below need the same.
            o.recordPath = std::filesystem::absolute(argv[++i]).string();
        } else if (arg == "--replay" && hasValue) {
            o.replayPath = std::filesystem::absolute(argv[++i]).string();
        } else if (arg == "--rules" && hasValue) {
            o.rulesPath = std::filesystem::absolute(argv[++i]).string();
        } else if (!arg.empty() && arg[0] != '-' && o.scriptPath.empty()) {
            o.scriptPath = arg;
        } else {
            return false;
        }
    }
    // A replay is played alone; anything else plays a script.
    if (!o.replayPath.empty()) return o.scriptPath.empty() && o.recordPath.empty();
    // Without a replay there has to be a script, as nothing else can drive the game.
    return !o.scriptPath.empty();
}

// Tells the user on stderr why it failed, so the caller only has to return its exit code.
bool ReadScript(const std::string& path, TInputScript& script) {
    std::string text;
    std::string problem;
    if (!ReadInputFile(path, TFileKind::kScript, text, &problem)) {
        std::fprintf(stderr, "vanto_sim: cannot read %s: %s\n", path.c_str(), problem.c_str());
        return false;
    }
    std::string error;
    if (!ParseInputScript(text, script, error)) {
        std::fprintf(stderr, "vanto_sim: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// --record: saves the first run that reaches an end zone, as it will read
// back and prove itself, and makes a run that saved nothing fail.
class TRunSaver {
public:
    TRunSaver(std::string path, TPlayRules rules) : path_(std::move(path)), rules_(std::move(rules)) {}

    // Without a path the run gets no recorder. Otherwise it holds a pointer to recorder_ and the
    // handler holds `this`, so the saver must stay where it is while the run plays.
    void Attach(THeadlessGame& run) {
        if (path_.empty()) return;
        run.Game().SetRecorder(&recorder_);
        recorder_.SetFinishedHandler([this](TReplay&& replay) { Save(replay); });
    }
    // The exit code of a run that ended with `code`.
    int Finish(int code) const {
        // Nothing was asked for, or the replay is on disk: the run's own code stands.
        if (path_.empty() || saved_) return code;
        // When a run was recorded but not saved, Save has already printed the reason, so only the
        // other case needs a line here.
        if (!recorded_) {
            if (!recorder_.Problem().empty()) {
                std::printf("record: nothing saved: %s\n", recorder_.Problem().c_str());
            } else {
                std::puts("record: nothing saved: no run reached an end zone");
            }
        }
        // Turns success into failure but keeps a code that already tells of one: 0 becomes 1,
        // while 1 and 2 stay.
        return code == 0 ? 1 : code;
    }

private:
    void Save(const TReplay& replay) {
        if (recorded_) return;
        // Set before the proof, so the first finished run is the only candidate: if it cannot be
        // proved or written, a later one does not take its place.
        recorded_ = true;
        std::string bytes;
        // The bytes that go to the file are those this call hands back, and they are written only
        // when the proof holds.
        const TReplayProof proof = ProveForSaving(replay, rules_, bytes);
        std::string problem;
        if (!proof.proved) {
            std::printf("record: %s not saved: its replay %s\n", path_.c_str(), proof.problem.c_str());
        } else if (!WriteReplayBytes(path_, bytes, problem)) {
            std::printf("record: %s cannot be written: %s\n", path_.c_str(), problem.c_str());
        } else {
            saved_ = true;
            std::printf("record: %s: %s\n", path_.c_str(),
                        DescribeResult(replay.result, replay.start.physics.catchUp).c_str());
        }
    }

    std::string path_;
    TPlayRules rules_;
    TReplayRecorder recorder_;
    // Set once a run has reached an end zone, whatever became of its replay; saved_ is set only
    // after the file is written.
    bool recorded_ = false;
    bool saved_ = false;
};

// A path given with --rules is already absolute here, so this works the same before and after the
// change of directory.
TPlayRules RulesOf(const TSimOptions& o) { return o.rulesPath.empty() ? ShippedPlayRules() : PlayRulesOf(o.rulesPath); }

// Plays `script` in the game directory (the current one) and prints what
// happened; returns the exit code.
int RunScript(const TSimOptions& o, const TInputScript& script) {
    const TSettingsFile settings(SettingsPath());
    // Refused settings are only reported; the run goes on.
    if (const std::string refused = DescribeRefusedSettings(RefusedSettings(settings.Path())); !refused.empty()) {
        std::fprintf(stderr, "vanto_sim: %s\n", refused.c_str());
    }
    THeadlessGame run(settings, script.tickMilliseconds);
    if (o.scan) run.Game().physics.SetOutlineSearch(TPhysicsWorld::TOutlineSearch::kScan);
    // Passes 0 on when --fps was not given, and the next line does the same for --catch-up.
    run.SetFrameRate(static_cast<int>(o.framesPerSecond));
    run.SetCatchUp(static_cast<int>(o.catchUp));
    TRunSaver saver(o.recordPath, RulesOf(o));
    saver.Attach(run);
    // The observers print from inside the run, so their lines come out before those that report()
    // prints for the same frame. They refer to `run` and `o`, which both outlive the playing.
    if (o.ticks) run.SetTickObserver([&](int64_t tick) { std::puts(run.DescribeTick(tick, o.exact).c_str()); });
    if (o.drawn) run.SetFrameObserver([&] { std::puts(run.DescribeDrawn(o.exact).c_str()); });
    try {
        // Two handlers, because the inner one must see only NewGame: an out_of_range from there is
        // blamed on --level, and the same exception from a later frame must not be. The outer one
        // takes a level that fails to load, at the start or in the middle of the script.
        try {
            // An entry that was not given goes in as -1.
            run.NewGame(static_cast<uint32_t>(o.firstLevel), static_cast<int32_t>(o.entryId));
        } catch (const std::out_of_range& beyond) {
            std::fprintf(stderr, "vanto_sim: --level %ld: %s\n", o.firstLevel, beyond.what());
            return 2;
        }
        // The level last reported; report() compares against it to notice a change.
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
            // Only a change of the index counts, so starting the same level again prints no line.
            if (run.Game().levelList.current != level) {
                level = run.Game().levelList.current;
                std::printf("frame %d level %u loaded, end id %d\n", run.FrameNumber(), level,
                            run.Game().level.lastEndId);
                // The sign is tested before the cast, since -1 as unsigned would be 4294967295 and
                // no longer mean that no level was asked for.
                if (o.untilLevel >= 0 && level == static_cast<uint32_t>(o.untilLevel)) {
                    std::puts(run.Describe(o.exact).c_str());
                    const int32_t endId = run.Game().level.lastEndId;
                    // The end is judged only on arrival at the wanted level; --expect-end without
                    // --until-level has no effect.
                    if (o.expectedEnd >= 0 && endId != o.expectedEnd) {
                        std::printf("result: level %ld reached through END%d, not END%ld\n", o.untilLevel, endId,
                                    o.expectedEnd);
                        return 1;
                    }
                    std::printf("result: level %ld reached at frame %d, time %s\n", o.untilLevel, run.FrameNumber(),
                                run.Game().clock.GameTimeText().c_str());
                    return 0;
                }
            }
            // Counts script frames, not game frames: with --every 10 the world appears when the
            // script frame number divides by 10. The last report leaves it out, because the world
            // is printed after it anyway.
            if (!lastOfScript && o.every > 0 && run.ScriptFrameNumber() % o.every == 0) {
                std::puts(run.Describe(o.exact).c_str());
            }
            // Exit codes are 0 or more, so -1 is free to mean that the run goes on.
            return -1;
        };
        for (const TScriptFrame& frame : script.frames) {
            run.Frame(frame);
            const int decided = report(false);
            // Stops at once, leaving the rest of the script unplayed; Finish may still turn a
            // success into a failure when --record saved nothing.
            if (decided >= 0) return saver.Finish(decided);
        }
        // Plays what is left after the last script frame. The level can still change there, so the
        // report is needed once more.
        run.FinishScript();
        const int decided = report(true);
        if (decided >= 0) return saver.Finish(decided);
    } catch (const TLevelLoadError& failure) {
        // Leaves with 2 directly, without Finish, so no "record:" line follows a level that cannot
        // be loaded.
        std::printf("result: %s\n", failure.Describe().c_str());
        return 2;
    }
    // The closing picture of the world, printed whenever the run was not decided earlier.
    std::puts(run.Describe(o.exact).c_str());
    if (o.untilLevel >= 0) {
        std::printf("result: level %ld not reached\n", o.untilLevel);
        // Already a failure, so the code stays 1; Finish is called for its message on why nothing
        // was recorded.
        return saver.Finish(1);
    }
    std::puts("result: script ended");
    return saver.Finish(0);
}

}  // namespace

// Exit code 2 stands for a run that could not be made, from bad arguments or unreadable files, and
// 1 for one that missed its goal.
int main(int argc, char** argv) {
#ifdef _WIN32
    // The trace is the same bytes on every system: no "\r" before each "\n".
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    TSimOptions options;
    if (!ReadOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    // ReadOptions has made sure that no script or record path comes with a replay, so nothing is
    // silently dropped here.
    if (!options.replayPath.empty()) {
        if (!EnterGameDirectory(options.gameDir)) return 2;
        return PlayReplay(options.replayPath, RulesOf(options));
    }
    TInputScript script;
    // The script is read before the directory changes, because its path is kept as typed and is
    // relative to where the user started the program.
    if (!ReadScript(options.scriptPath, script)) return 2;
    if (!EnterGameDirectory(options.gameDir)) return 2;
    return RunScript(options, script);
}
