// Readers for the generated files, independent of the generator's writers.
// Pictures are decoded with libpng here; once the game's own image reader
// exists, these checks belong on it, as the game is what must read them.
#pragma once

#include <png.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The defaults describe a failed read: ok is false and the colour type of -1 matches none that PNG
// defines.
struct TDecodedPicture {
    bool ok = false;
    uint32_t width = 0, height = 0;
    int colourType = -1, bitDepth = 0, interlace = 0;
    int channels = 0;
    std::vector<uint8_t> pixels;  // rows from the top, `channels` bytes a pixel

    const uint8_t* At(uint32_t x, uint32_t y) const { return &pixels[(static_cast<size_t>(y) * width + x) * channels]; }
    // A picture without an alpha channel counts as opaque, so callers need not ask about its
    // format first.
    int Alpha(uint32_t x, uint32_t y) const { return channels == 4 ? At(x, y)[3] : 255; }
};

// Fills `picture` from an open PNG file; false on any libpng error.
inline bool ReadPng(FILE* file, TDecodedPicture& picture) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a non-zero value, so the branch
    // handles failures of the calls below. Fields already filled in stay as they are.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    picture.colourType = png_get_color_type(png, info);
    picture.bitDepth = png_get_bit_depth(png, info);
    picture.interlace = png_get_interlace_type(png, info);
    picture.channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    picture.pixels.resize(rowBytes * picture.height);
    // libpng wants one pointer per row. They all point into the one buffer, so the rows end up
    // packed from the top. No conversion is requested, so At() relies on the file having 8 bits a
    // channel.
    std::vector<png_bytep> rows(picture.height);
    for (uint32_t y = 0; y < picture.height; ++y) rows[y] = picture.pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

inline TDecodedPicture DecodePng(const std::string& path) {
    TDecodedPicture picture;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return picture;
    picture.ok = ReadPng(file, picture);
    std::fclose(file);
    return picture;
}

struct TDecodedWav {
    bool ok = false;
    std::string error;
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<float> mono;  // the channels averaged
};

// A RIFF WAVE file walked chunk by chunk, every size checked against the file.
inline TDecodedWav DecodeWav(const std::string& path) {
    TDecodedWav wav;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // RIFF numbers are little-endian. Going through uint8_t keeps a byte above 127 from being
    // sign-extended into the higher bits. The caller must have checked that the bytes exist.
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
        return v;
    };
    auto u16 = [&](size_t at) {
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        wav.error = "not a RIFF WAVE file";
        return wav;
    }
    // The stored size leaves out the first 8 bytes, so a file of 1000 bytes must say 992.
    if (u32(4) + 8 != bytes.size()) {
        wav.error = "RIFF size does not match the file";
        return wav;
    }
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = u32(at + 4);
        if (at + 8 + size > bytes.size()) {
            wav.error = "chunk " + id + " runs past the end";
            return wav;
        }
        // The offsets count from the chunk's 8-byte header: the format is at its data's byte 0,
        // the channels at 2, the rate at 4 and the bits at 14. A data chunk is decoded only once
        // these are known.
        if (id == "fmt " && size >= 16) {
            wav.format = u16(at + 8);
            wav.channels = u16(at + 10);
            wav.rate = static_cast<int>(u32(at + 12));
            wav.bits = u16(at + 22);
            haveFormat = true;
        } else if (id == "data" && haveFormat && wav.bits == 16 && wav.channels > 0) {
            // A frame holds one 16-bit sample for each channel, so 400 bytes of stereo make 100
            // frames.
            const size_t frames = size / (2u * wav.channels);
            wav.mono.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0.0f;
                for (int c = 0; c < wav.channels; ++c)
                    sum += static_cast<int16_t>(u16(at + 8 + (f * wav.channels + c) * 2)) / 32768.0f;
                wav.mono[f] = sum / wav.channels;
            }
            wav.ok = true;
        }
        // Chunks start at even offsets and the padding byte is not part of the size: a 5-byte
        // chunk at 12 puts the next one at 26.
        at += 8 + size + (size & 1);
    }
    if (!wav.ok && wav.error.empty()) wav.error = "no fmt and data chunks";
    return wav;
}

// Peak and rms are taken over the samples of all channels together, on a scale where full volume
// is 1.
struct TDecodedOgg {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    double seconds = 0.0;
    float peak = 0.0f;
    double rms = 0.0;
    std::string title;
};

// Decodes the whole stream with libvorbisfile; any decoding error fails it.
inline TDecodedOgg DecodeOgg(const std::string& path) {
    TDecodedOgg ogg;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return ogg;
    // The info and comment pointers belong to the open file, so what is needed from them is copied
    // before ov_clear.
    const vorbis_info* info = ov_info(&file, -1);
    ogg.channels = info->channels;
    ogg.rate = info->rate;
    const vorbis_comment* comment = ov_comment(&file, -1);
    for (int i = 0; i < comment->comments; ++i) {
        const std::string text(comment->user_comments[i], static_cast<size_t>(comment->comment_lengths[i]));
        if (text.rfind("TITLE=", 0) == 0) ogg.title = text.substr(6);
    }
    char buffer[16384];
    int section = 0;
    double sum = 0.0;
    size_t samples = 0;
    for (;;) {
        // Asks for little-endian, 16-bit, signed samples with the channels interleaved. The result
        // is a byte count that may be less than the buffer, 0 at the end and negative on an error.
        const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got < 0) {
            ov_clear(&file);
            return ogg;
        }
        if (got == 0) break;
        for (long i = 0; i + 1 < got; i += 2) {
            int16_t v;
            std::memcpy(&v, buffer + i, 2);
            const float f = v / 32768.0f;
            ogg.peak = std::max(ogg.peak, std::fabs(f));
            sum += static_cast<double>(f) * f;
            ++samples;
        }
    }
    // The count covers every channel, so it is divided by their number too: 88200 stereo samples
    // at 44100 Hz last one second.
    ogg.seconds = static_cast<double>(samples) / ogg.channels / static_cast<double>(ogg.rate);
    ogg.rms = samples ? std::sqrt(sum / static_cast<double>(samples)) : 0.0;
    ov_clear(&file);
    ogg.ok = true;
    return ogg;
}
