// Measurements of how the game feels with a given settings file: each one
// plays a small level of its own through the headless game world, exactly as
// the game runs it (five physics steps per tick of the 64 Hz system clock),
// and reads the seconds off the simulated clock.
#pragma once

#include <string>
#include <vector>

// One measured figure and the range a person can play with.
struct TFeelFigure {
    std::string name;
    std::string unit;
    double value = 0.0;
    double low = 0.0;   // the target range, inclusive
    double high = 0.0;
    std::string detail;  // how it was measured

    bool Met() const { return value >= low && value <= high; }
};

// The visible half extents of the screen around the camera's focus, in world
// units, for the settings' window size and camera depth (45 degree vertical
// field of view).
struct TScreenExtent {
    double halfWidth = 0.0;
    double halfHeight = 0.0;
};

TScreenExtent ScreenExtentFor(const std::string& settingsPath);

// Plays each measurement level in a scratch directory holding a copy of
// `settingsPath`; the figures come back in a fixed order: pendulum period,
// free fall over half a screen, hook flight to max_length, swing over the
// pivot, reeling speed. Throws std::runtime_error when a scratch file cannot
// be written.
std::vector<TFeelFigure> MeasureFeel(const std::string& settingsPath);

// How far the ball got from the camera's focus while a solution script
// played its level in the game directory `gameDir`.
struct TCameraLag {
    std::string level;
    bool finished = false;  // the script reached the next level
    double seconds = 0.0;   // play time until then (or the script's end)
    double worstX = 0.0;    // largest |ball - focus| along x
    double worstY = 0.0;    // along y
};

// Plays content/solutions/<level>.txt for every level of the game
// directory's list that has one.
std::vector<TCameraLag> MeasureCameraLag(const std::string& gameDir, const std::string& solutionsDir);
