// Runs of the simulation compared bit for bit: the same input played
// through a world that finds the level's outlines through the level index
// and through one that scans them must give the same events and exactly the
// same numbers after every step.
#pragma once

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "headless/headless_game.h"
#include "shell/paths.h"
#include "tests/support/temp_dir.h"

namespace outline_search {

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first field in which the two balls and ropes differ, or "".
inline std::string BodyDifference(const TPlayer& ballA, const TRope& ropeA, const TPlayer& ballB, const TRope& ropeB) {
    std::ostringstream out;
    out.precision(17);
    auto vec = [&](const char* name, const TVec2& a, const TVec2& b) {
        if (SameBits(a.x, b.x) && SameBits(a.y, b.y)) return false;
        out << name << " (" << a.x << ", " << a.y << ") against (" << b.x << ", " << b.y << ")";
        return true;
    };
    auto number = [&](const char* name, double a, double b) {
        if (SameBits(a, b)) return false;
        out << name << " " << a << " against " << b;
        return true;
    };
    if (vec("ball position", ballA.position, ballB.position) ||
        vec("ball previous position", ballA.previousPosition, ballB.previousPosition) ||
        vec("ball velocity", ballA.velocity, ballB.velocity) ||
        number("swing request", ballA.swingRequest, ballB.swingRequest) ||
        vec("hook position", ropeA.position, ropeB.position) ||
        vec("hook previous position", ropeA.previousPosition, ropeB.previousPosition) ||
        vec("hook velocity", ropeA.velocity, ropeB.velocity) || number("flying", ropeA.flying, ropeB.flying) ||
        number("attached", ropeA.attached, ropeB.attached) ||
        number("free length", ropeA.freeLength, ropeB.freeLength) ||
        number("total length", ropeA.totalLength, ropeB.totalLength) ||
        number("shoot request", ropeA.shootRequest, ropeB.shootRequest) ||
        number("shoot bearing", ropeA.shootBearing, ropeB.shootBearing) ||
        number("bends", static_cast<double>(ropeA.bends.size()), static_cast<double>(ropeB.bends.size()))) {
        return out.str();
    }
    for (size_t i = 0; i < ropeA.bends.size(); ++i) {
        const TBend& a = ropeA.bends[i];
        const TBend& b = ropeB.bends[i];
        if (!a.SameCorner(b) || vec("bend", a.position, b.position)) {
            out << " bend " << i << " differs";
            return out.str();
        }
    }
    return "";
}

inline std::string EventsText(const std::vector<TGameEvent>& events) {
    std::string text;
    for (const TGameEvent& e : events) text += std::to_string(e.kind) + "/" + std::to_string(e.sample) + " ";
    return text;
}

// What a replay found: the first difference ("" for none) and how much it
// played.
struct TReplay {
    std::string difference;
    int frames = 0;
    int levelChanges = 0;
    int bendFrames = 0;  // frames that ended with the rope wrapped
};

// Plays `script` from a new game in `gameDir` (settings, level list and
// levels read from there, as the game reads them) through two headless
// games, one searching the outlines through the level index, one scanning
// them, and compares the events handled and the state after every frame.
inline TReplay ReplayBothWays(const std::string& gameDir, const TInputScript& script) {
    TScopedCurrentDir here(gameDir);
    TReplay replay;
    const TSettingsFile settings(SettingsPath());
    THeadlessGame indexed(settings, script.tickMilliseconds);
    THeadlessGame scanned(settings, script.tickMilliseconds);
    indexed.Game().physics.SetOutlineSearch(TPhysicsWorld::TOutlineSearch::kIndex);
    scanned.Game().physics.SetOutlineSearch(TPhysicsWorld::TOutlineSearch::kScan);
    try {
        indexed.NewGame();
        scanned.NewGame();
        uint32_t level = indexed.Game().levelList.current;
        for (const TScriptFrame& frame : script.frames) {
            indexed.Frame(frame);
            scanned.Frame(frame);
            ++replay.frames;
            const TGame& a = indexed.Game();
            const TGame& b = scanned.Game();
            std::string difference = BodyDifference(a.ball, a.rope, b.ball, b.rope);
            if (difference.empty() && indexed.FrameEvents() != scanned.FrameEvents()) difference = "events";
            if (difference.empty() &&
                (a.levelList.current != b.levelList.current || a.playing != b.playing ||
                 a.clock.gameCollisions != b.clock.gameCollisions || a.clock.GameTimeText() != b.clock.GameTimeText())) {
                difference = "game state: " + indexed.Describe() + " against " + scanned.Describe();
            }
            if (!difference.empty()) {
                replay.difference = "frame " + std::to_string(replay.frames) + ": " + difference;
                return replay;
            }
            if (a.levelList.current != level) {
                level = a.levelList.current;
                ++replay.levelChanges;
            }
            replay.bendFrames += !a.rope.bends.empty();
        }
    } catch (const TLevelLoadError& failure) {
        replay.difference = "a level failed to load: " + failure.Describe();
    }
    return replay;
}

}  // namespace outline_search
