#pragma once

#include <cstdint>
#include <vector>

#include "tools/assets/synth.h"

// A RIFF WAVE file in memory: PCM, 16 bits, kSampleRate, one or two channels.
// Samples are clipped to [-1, 1] and rounded.
std::vector<uint8_t> EncodeWav(const std::vector<float>& mono);
std::vector<uint8_t> EncodeWav(const TStereo& stereo);
