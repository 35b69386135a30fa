// The music: tracks composed here as notes and rendered with the synthesiser
// (pads, electric piano, plucked strings, bass, lead, drums, echo and room).
#pragma once

#include <string>
#include <vector>

#include "tools/assets/synth.h"

struct TMusicTrack {
    std::string file;  // relative to the game directory
    std::string title;
    TStereo (*render)();
};

// "Swing Theory" (A minor, 96 beats a minute, about 85 s) and "Hook Line"
// (D minor, 112 beats a minute, about 73 s).
std::vector<TMusicTrack> MusicTracks();
