/*
 * Serialises float samples into a WAVE file image held in a byte vector. Both public overloads
 * reduce their input to an array of channel pointers and a frame count. One shared routine then
 * writes the 44 header bytes and the interleaved samples.
 */
#include "tools/assets/wav_encoder.h"

#include <algorithm>
#include <cmath>

namespace {

// Shifting gives little-endian order on any host: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Clamping first keeps the product within int16_t. 0.5 scales to 16383.5 and rounds to 16384, and
// -1 gives -32767.
int16_t ToPcm(float v) { return static_cast<int16_t>(std::lround(std::max(-1.0f, std::min(1.0f, v)) * 32767.0f)); }

std::vector<uint8_t> Encode(uint16_t channels, size_t frames, const float* const* data) {
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The size counts what follows this field: 4 bytes of form type, 24 of format chunk and 8 of
    // data chunk header, then the samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, channels);
    PutU32(out, kSampleRate);
    PutU32(out, kSampleRate * channels * 2);
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (size_t i = 0; i < frames; ++i) {
        for (uint16_t c = 0; c < channels; ++c) PutU16(out, static_cast<uint16_t>(ToPcm(data[c][i])));
    }
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<float>& mono) {
    const float* channels[1] = {mono.data()};
    return Encode(1, mono.size(), channels);
}

std::vector<uint8_t> EncodeWav(const TStereo& stereo) {
    const float* channels[2] = {stereo.left.data(), stereo.right.data()};
    return Encode(2, stereo.Frames(), channels);
}
