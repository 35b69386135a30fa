// Short sounds written by the tests themselves: a sine tone as a 16-bit mono
// PCM WAV file.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

// Builds the whole file in memory, header first, then one sample per frame. Half a second at 44100
// Hz gives 22050 frames and 44100 data bytes; a fractional frame is dropped.
inline std::string SineWav(double seconds, double frequency, double amplitude, int sampleRate = 44100) {
    const uint32_t frames = static_cast<uint32_t>(seconds * sampleRate);
    const uint32_t dataBytes = frames * 2;
    std::string bytes;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    bytes += "RIFF";
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of
    // the data chunk's header, then the samples.
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(sampleRate));
    put32(static_cast<uint32_t>(sampleRate) * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(dataBytes);
    const double kTwoPi = 6.283185307179586;
    for (uint32_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(kTwoPi * frequency * i / sampleRate);
        // Keep amplitude within -1 to 1, where the peak is 32767; larger values do not fit 16 bits
        // and are not clamped.
        put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767.0))));
    }
    return bytes;
}
