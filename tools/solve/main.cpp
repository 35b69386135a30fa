// vanto_solve: finds the timings of a level's solution that a person can
// hit. It plays every filling of a script template (see script_template.h)
// through the headless game world and reports the filling that keeps the
// widest margin to failure in every parameter, with the window each
// parameter may move in while the others stay. See tools/README.md.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/solve/script_template.h"
#include "tools/solve/trial.h"
#include "shell/input_file.h"

namespace {

// The most fillings one run may play, since each one is a full play of the script. main refuses a
// template only above this number, so two ranges of 1000 and 2000 values, exactly 2000000
// fillings, are still accepted.
constexpr size_t kMostCombinations = 2000000;

void Usage() {
    std::fprintf(stderr,
                 "usage: vanto_solve [--game DIR] [--level N] [--entry ID] [--ball X0,Y0,X1,Y1]\n"
                 "                   [--hook X0,Y0,X1,Y1] [--collisions N] [--out FILE] [--all] TEMPLATE\n"
                 "       vanto_solve [--game DIR] [--level N] [--entry ID] ... --jitter K SCRIPT\n"
                 "  --game DIR    the game directory; default: here\n"
                 "  --level N     the level of the list to play (0 is the first)\n"
                 "  --entry ID    begin at START<ID>, as if the level before ended in END<ID>\n"
                 "  --ball BOX    the goal is the ball in this box (game coordinates, y up)...\n"
                 "  --hook BOX    ...and/or the attached hook in this one; default: finish the level\n"
                 "  --collisions N  allow at most N ball collisions on the way (default 3)\n"
                 "  --out FILE    write the most robust script there\n"
                 "  --all         list every filling that meets the goal\n"
                 "  --jitter K    play a finished script with each \"frames N\" count moved by up to K,\n"
                 "                one at a time, and report the counts each may take\n");
}

// Reads four numbers with a comma between each two; spaces around them are skipped by the stream.
// On failure `box` may already be partly overwritten, so a caller may use it only after true.
bool ParseBox(const std::string& text, TGoalBox& box) {
    std::istringstream in(text);
    char c1 = 0, c2 = 0, c3 = 0;
    if (!(in >> box.x0 >> c1 >> box.y0 >> c2 >> box.x1 >> c3 >> box.y1) || c1 != ',' || c2 != ',' || c3 != ',') {
        return false;
    }
    // The corners may come in any order: "5,10,1,2" becomes x0=1, y0=2, x1=5, y1=10. Holds tests
    // x0 <= x <= x1 and the same for y, so a box left reversed would contain no point.
    if (box.x0 > box.x1) std::swap(box.x0, box.x1);
    if (box.y0 > box.y1) std::swap(box.y0, box.y1);
    return true;
}

// A combination's indices from its number; the first parameter varies slowest.
std::vector<size_t> Decode(size_t number, const std::vector<TTemplateParameter>& parameters) {
    std::vector<size_t> choice(parameters.size());
    // The number is read as digits of mixed base, last parameter first, because that one varies
    // fastest. With 3 and 4 values, number 7 gives 7 % 4 = 3 for the second, then 7 / 4 = 1 for
    // the first: {1, 3}.
    for (size_t i = parameters.size(); i-- > 0;) {
        choice[i] = number % parameters[i].values.size();
        number /= parameters[i].values.size();
    }
    return choice;
}

// The inverse of Decode: with 3 and 4 values, {1, 3} gives 1 * 4 + 3 = 7. Window looks up
// neighbours in `met` through it, so both functions must keep the same parameter order.
size_t Encode(const std::vector<size_t>& choice, const std::vector<TTemplateParameter>& parameters) {
    size_t number = 0;
    for (size_t i = 0; i < parameters.size(); ++i) number = number * parameters[i].values.size() + choice[i];
    return number;
}

// The run of successes along parameter `p` through `choice`: [low, high] indices.
std::pair<size_t, size_t> Window(const std::vector<size_t>& choice, size_t p,
                                 const std::vector<TTemplateParameter>& parameters, const std::vector<char>& met) {
    // `probe` differs from `choice` only at index `p`, so the other parameters stay fixed during
    // the walk. `choice` itself is taken to be a success and is not tested here.
    std::vector<size_t> probe = choice;
    size_t low = choice[p];
    // The walk stops at the first failure, so successes beyond a gap do not count. With results
    // 1,1,0,1,1,1,0 along the parameter and index 4 chosen, the window is [3, 5].
    while (low > 0) {
        probe[p] = low - 1;
        if (!met[Encode(probe, parameters)]) break;
        --low;
    }
    size_t high = choice[p];
    // The end of the range closes the window just as a failure does, because nothing was played
    // beyond it. A filling at the edge of its range therefore has a margin of 0 on that parameter.
    while (high + 1 < parameters[p].values.size()) {
        probe[p] = high + 1;
        if (!met[Encode(probe, parameters)]) break;
        ++high;
    }
    return {low, high};
}

// Moves each "frames N" count of a finished script by up to `jitter`, one
// count at a time, and prints the range each may take: how far a player's
// timing may stray at each step.
bool ReportJitter(const std::string& text, int jitter, const std::string& gameDir, const TGoal& goal) {
    // The script is kept as separate lines so that a variant can replace one of them and leave the
    // rest as written.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    std::error_code cdError;
    // main has read the script before this change of directory, so a relative script path is
    // resolved against the directory the tool was started in.
    std::filesystem::current_path(gameDir, cdError);
    if (cdError) {
        std::fprintf(stderr, "vanto_solve: cannot enter %s\n", gameDir.c_str());
        return false;
    }
    // Joins the lines again, parses them and plays them in the game world that PlayTrial makes for
    // each call. False means the text is no valid script, and `result` is then left as it was.
    auto play = [&](const std::vector<std::string>& variant, TTrialResult& result) {
        std::string joined;
        for (const std::string& line : variant) joined += line + "\n";
        TInputScript script;
        std::string error;
        if (!ParseInputScript(joined, script, error)) return false;
        result = PlayTrial(script, goal);
        return true;
    };
    TTrialResult base;
    if (!play(lines, base) || !base.met) {
        std::printf("the script itself does not meet the goal (%s)\n", base.why.c_str());
        return false;
    }
    // The seconds count a frame as 0.015625 s, so frame 640 is shown as 10.00 s.
    std::printf("meets the goal at frame %d (%.2f s), %d collisions\n", base.frame, base.frame * 0.015625,
                base.collisions);
    bool robust = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        std::string command;
        int count = 0;
        // Only lines whose first word is "frames" and whose second is a whole number are moved;
        // the others are played unchanged in every variant.
        if (!(words >> command) || command != "frames" || !(words >> count)) continue;
        // What follows the number is kept and put back behind the moved count, so that a variant
        // changes the timing and nothing else on the line.
        const std::string rest = lines[i].substr(lines[i].find(std::to_string(count)) + std::to_string(count).size());
        int low = count, high = count;
        // Each direction starts again from the written count and ends at its first failure, so low
        // to high is an unbroken run of working counts around it.
        for (int direction : {-1, +1}) {
            for (int step = 1; step <= jitter; ++step) {
                const int moved = count + direction * step;
                if (moved < 1) break;
                std::vector<std::string> variant = lines;
                variant[i] = "frames " + std::to_string(moved) + rest;
                TTrialResult result;
                if (!play(variant, result) || !result.met) break;
                (direction < 0 ? low : high) = moved;
            }
        }
        // Either way, unless the count cannot go lower than 1.
        const bool wide = (count - low >= jitter || low == 1) && high - count >= jitter;
        // A single narrow count makes the whole report false, which main turns into exit code 1.
        // The loop still goes on, so the remaining counts are printed too.
        robust = robust && wide;
        std::printf("  line %3zu: frames %4d  works from %d to %d%s\n", i + 1, count, low, high,
                    wide ? "" : "   (narrow)");
    }
    return robust;
}

// What the command line asks for.
struct TSolveOptions {
    std::string gameDir = ".";
    std::string templatePath;
    // Empty means that no script is written.
    std::string outPath;
    bool listAll = false;
    // Above 0, the file is taken as a finished script for ReportJitter and is not parsed as a
    // template.
    int jitter = 0;
    TGoal goal;
};

// False when the arguments ask for nothing the solver can do.
bool ReadOptions(int argc, char** argv, TSolveOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches none of the branches that need one and
        // ends in the final else, which refuses the command line.
        const bool hasValue = i + 1 < argc;
        TGoalBox box;
        if (arg == "--game" && hasValue) {
            o.gameDir = argv[++i];
        } else if (arg == "--level" && hasValue) {
            o.goal.level = static_cast<uint32_t>(std::atol(argv[++i]));
        } else if (arg == "--entry" && hasValue) {
            o.goal.entryId = static_cast<int32_t>(std::atol(argv[++i]));
        } else if (arg == "--ball" && hasValue && ParseBox(argv[i + 1], box)) {
            // ParseBox looks at the next argument without consuming it; `i` moves on only here,
            // once the box is known to be good. A malformed box falls through to the final else.
            o.goal.ball = box;
            ++i;
        } else if (arg == "--hook" && hasValue && ParseBox(argv[i + 1], box)) {
            o.goal.hook = box;
            ++i;
        } else if (arg == "--collisions" && hasValue) {
            o.goal.mostCollisions = std::atoi(argv[++i]);
        } else if (arg == "--out" && hasValue) {
            o.outPath = argv[++i];
        } else if (arg == "--jitter" && hasValue) {
            o.jitter = std::atoi(argv[++i]);
        } else if (arg == "--all") {
            o.listAll = true;
        } else if (!arg.empty() && arg[0] != '-' && o.templatePath.empty()) {
            // Only the first argument without a leading dash becomes the template; a second one is
            // refused.
            o.templatePath = arg;
        } else {
            return false;
        }
    }
    return !o.templatePath.empty();
}

// Every filling of the template played: which meet the goal, at which
// frame and with how many collisions.
struct TTrials {
    // The three vectors share one index, the filling's number as Decode reads it. A failed filling
    // also has its frame and collisions recorded, so `met` must be checked before they are
    // compared.
    std::vector<char> met;
    std::vector<int> frames;
    std::vector<int> collisions;
    size_t successes = 0;
};

// False (having said why) when a filling is no script.
bool PlayEveryFilling(const TScriptTemplate& script, const TSolveOptions& o, TTrials& trials) {
    const size_t count = script.CombinationCount();
    trials.met.assign(count, 0);
    trials.frames.assign(count, 0);
    trials.collisions.assign(count, 0);
    for (size_t n = 0; n < count; ++n) {
        TInputScript filled;
        std::string error;
        // A filling that does not parse ends the whole run instead of counting as a failure, and
        // Solve then returns 2.
        if (!ParseInputScript(script.Fill(Decode(n, script.Parameters())), filled, error)) {
            std::fprintf(stderr, "vanto_solve: %s: %s\n", o.templatePath.c_str(), error.c_str());
            return false;
        }
        const TTrialResult result = PlayTrial(filled, o.goal);
        trials.met[n] = result.met ? 1 : 0;
        trials.frames[n] = result.frame;
        trials.collisions[n] = result.collisions;
        if (result.met) ++trials.successes;
    }
    return true;
}

// The most robust filling: the largest smallest margin (in steps of its
// range) to a failing neighbour along any parameter; then the largest total
// margin; then the fewest collisions; then the earliest finish. With
// `listAll`, every filling that meets the goal is printed on the way.
size_t MostRobust(const std::vector<TTemplateParameter>& parameters, const TTrials& trials, bool listAll) {
    const size_t count = trials.met.size();
    // `count` is no valid filling number, so it marks that nothing has been chosen yet. Solve
    // calls this only after at least one success, so it gets a real number back.
    size_t best = count;
    std::vector<size_t> bestKey;
    for (size_t n = 0; n < count; ++n) {
        if (!trials.met[n]) continue;
        const std::vector<size_t> choice = Decode(n, parameters);
        size_t smallest = SIZE_MAX, total = 0;
        for (size_t p = 0; p < parameters.size(); ++p) {
            const auto [low, high] = Window(choice, p, parameters, trials.met);
            // The shorter side of the window counts: index 4 in a window of [2, 9] has min(2, 5) =
            // 2 steps of room.
            const size_t margin = std::min(choice[p] - low, high - choice[p]);
            smallest = std::min(smallest, margin);
            total += margin;
        }
        // A template without holes has one filling and no margins, so `smallest` would otherwise
        // stay at SIZE_MAX.
        if (parameters.empty()) smallest = 0;
        // Vectors compare element by element, and the larger key wins. Margins of 2 and 5 give {2,
        // 7, ...} and beat margins of 1 and 9 with {1, 10, ...}. Collisions and frames are
        // subtracted from SIZE_MAX because fewer is better there: 1 collision leaves a larger
        // number than 3.
        const std::vector<size_t> key = {smallest, total, SIZE_MAX - static_cast<size_t>(trials.collisions[n]),
                                         SIZE_MAX - static_cast<size_t>(trials.frames[n])};
        // The strict comparison keeps the lower-numbered filling when two keys are equal.
        if (best == count || key > bestKey) {
            best = n;
            bestKey = key;
        }
        if (listAll) {
            std::printf("  meets:");
            for (size_t p = 0; p < parameters.size(); ++p)
                std::printf(" %s=%d", parameters[p].name.c_str(), parameters[p].values[choice[p]]);
            std::printf("  frame %d, %d collisions\n", trials.frames[n], trials.collisions[n]);
        }
    }
    return best;
}

// Plays every filling of the template in the game directory, prints the most
// robust one and writes it to --out; returns the exit code.
int Solve(const TSolveOptions& o, const TScriptTemplate& script) {
    TTrials trials;
    // An exception during a play ends the run with its message and code 2. Code 1 is kept for a
    // search that ran through and found no success.
    try {
        if (!PlayEveryFilling(script, o, trials)) return 2;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "vanto_solve: %s\n", failure.what());
        return 2;
    }
    const size_t count = trials.met.size();
    std::printf("%zu of %zu fillings meet the goal\n", trials.successes, count);
    if (trials.successes == 0) return 1;

    const std::vector<TTemplateParameter>& parameters = script.Parameters();
    const size_t best = MostRobust(parameters, trials, o.listAll);
    const std::vector<size_t> choice = Decode(best, parameters);
    std::printf("most robust: frame %d (%.2f s), %d collisions\n", trials.frames[best], trials.frames[best] * 0.015625,
                trials.collisions[best]);
    // The windows of the chosen filling are computed again here, as MostRobust returns only its
    // number. Their indices are turned into the parameter's values for printing.
    for (size_t p = 0; p < parameters.size(); ++p) {
        const auto [low, high] = Window(choice, p, parameters, trials.met);
        std::printf("  %-8s = %5d   works from %d to %d with the others fixed\n", parameters[p].name.c_str(),
                    parameters[p].values[choice[p]], parameters[p].values[low], parameters[p].values[high]);
    }
    // The current directory is already the game directory here, so this relies on main having made
    // the path absolute.
    if (!o.outPath.empty()) {
        std::ofstream out(o.outPath, std::ios::binary);
        out << script.Fill(choice);
        // A failed open leaves the stream in a failed state too, so this one check covers both
        // opening and writing.
        if (!out) {
            std::fprintf(stderr, "vanto_solve: cannot write %s\n", o.outPath.c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    TSolveOptions options;
    if (!ReadOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    std::string text;
    std::string problem;
    // Must come before the change to the game directory, because the template path may be relative
    // to the starting directory.
    if (!ReadInputFile(options.templatePath, TFileKind::kScript, text, &problem)) {
        std::fprintf(stderr, "vanto_solve: cannot read %s: %s\n", options.templatePath.c_str(), problem.c_str());
        return 2;
    }
    // ReportJitter enters the game directory itself, so this mode leaves before the template
    // parsing and the directory change below.
    if (options.jitter > 0) return ReportJitter(text, options.jitter, options.gameDir, options.goal) ? 0 : 1;
    TScriptTemplate script;
    std::string error;
    if (!script.Parse(text, error)) {
        std::fprintf(stderr, "vanto_solve: %s: %s\n", options.templatePath.c_str(), error.c_str());
        return 2;
    }
    const size_t count = script.CombinationCount();
    // Checked before anything is played, so a range typed too wide is reported at once.
    if (count > kMostCombinations) {
        std::fprintf(stderr, "vanto_solve: %zu combinations; narrow the ranges (at most %zu)\n", count,
                     kMostCombinations);
        return 2;
    }
    // Has to happen before current_path changes; afterwards a relative --out path would point into
    // the game directory.
    if (!options.outPath.empty()) options.outPath = std::filesystem::absolute(options.outPath).string();
    std::error_code cdError;
    std::filesystem::current_path(options.gameDir, cdError);
    if (cdError) {
        std::fprintf(stderr, "vanto_solve: cannot enter %s\n", options.gameDir.c_str());
        return 2;
    }
    return Solve(options, script);
}
