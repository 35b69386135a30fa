// vanto_tuning: measures how the game feels with a settings file: the
// pendulum's period, a fall over half a screen, the hook's flight, the time a
// held swing key takes to carry the ball over the pivot, the reeling speed,
// and how far the camera lets the ball stray while the campaign's solutions
// play. Each figure has a range a person can play with; the exit status is 1
// when one is missed. See tools/README.md.
#include <cstdio>
#include <exception>
#include <string>

#include "shell/paths.h"
#include "tools/tuning/feel_measurements.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: vanto_tuning [--game DIR] [--solutions DIR]\n"
                 "  --game DIR       the game directory whose settings.ini is measured; default: here\n"
                 "  --solutions DIR  also play the solution scripts of the directory's levels and\n"
                 "                   check that the camera keeps the ball on the screen\n");
}

// The ball may stray this share of the half screen from the focus.
constexpr double kCameraShare = 0.75;

}  // namespace

int main(int argc, char** argv) {
    std::string gameDir = ".";
    std::string solutionsDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--game" && i + 1 < argc) {
            gameDir = argv[++i];
        } else if (arg == "--solutions" && i + 1 < argc) {
            solutionsDir = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }
    const std::string settings = JoinPath(gameDir, "settings.ini");
    bool allMet = true;
    try {
        std::printf("%-46s %10s   %s\n", "figure", "measured", "target");
        for (const TFeelFigure& f : MeasureFeel(settings)) {
            allMet = allMet && f.Met();
            std::printf("%-46s %10.3f   %g to %g %s%s%s\n", f.name.c_str(), f.value, f.low, f.high, f.unit.c_str(),
                        f.Met() ? "" : "   MISSED", f.detail.empty() ? "" : ("  (" + f.detail + ")").c_str());
        }
        if (!solutionsDir.empty()) {
            const TScreenExtent screen = ScreenExtentFor(settings);
            const double limitX = screen.halfWidth * kCameraShare;
            const double limitY = screen.halfHeight * kCameraShare;
            std::printf("\ncamera: the ball stays within %.0f x %.0f units of the focus (%.0f%% of the half "
                        "screen, %.0f x %.0f)\n",
                        limitX, limitY, kCameraShare * 100.0, screen.halfWidth, screen.halfHeight);
            std::printf("%-24s %8s %8s %8s\n", "level", "seconds", "worst x", "worst y");
            for (const TCameraLag& lag : MeasureCameraLag(gameDir, solutionsDir)) {
                const bool met = lag.worstX <= limitX && lag.worstY <= limitY;
                allMet = allMet && met;
                std::printf("%-24s %8.2f %8.1f %8.1f%s%s\n", lag.level.c_str(), lag.seconds, lag.worstX, lag.worstY,
                            lag.finished ? "" : "   (the script does not finish the level)",
                            met ? "" : "   MISSED");
            }
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "vanto_tuning: %s\n", failure.what());
        return 2;
    }
    std::puts(allMet ? "\nresult: every target met" : "\nresult: a target was missed");
    return allMet ? 0 : 1;
}
