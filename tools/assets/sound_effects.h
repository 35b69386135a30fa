// The game's sound effects ("Sounds/", by effect number) and the looping
// sounds of the levels' sound zones ("effects/", by zone-sound number).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TSoundAsset {
    std::string file;                            // relative to the game directory
    std::string title;                           // shown in the list
    std::function<std::vector<uint8_t>()> make;  // the encoded file
};

// Effect numbers 0 to 5: collision, rope release, hook attached, hook shot,
// death, level finished.
std::vector<TSoundAsset> EffectSounds();

// Zone sounds 0 to 4: wind, machine hum, deep drone, bubbling, chimes. Each
// loops without a click.
std::vector<TSoundAsset> ZoneSounds();
