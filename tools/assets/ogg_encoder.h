#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/synth.h"

// An Ogg Vorbis file in memory (variable bit rate, `quality` from -0.1 to 1),
// with TITLE and ARTIST comments. The stream serial number is fixed, so the
// same music always gives the same bytes.
std::vector<uint8_t> EncodeOggVorbis(const TStereo& music, float quality, const std::string& title);
