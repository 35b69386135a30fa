// A sine tone encoded as Ogg Vorbis, mono, for tests of the music formats
// the game ships. Link vorbisenc, vorbis and ogg.
#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <string>

// Builds the whole file in memory and returns its bytes, or an empty string when the encoder
// refuses the settings. The three header packets are flushed to pages of their own first. The tone
// then goes in by chunks, and after each one drain turns the finished blocks into packets and the
// packets into pages, which writePage appends.
inline std::string SineOgg(double seconds, double frequency, double amplitude, int sampleRate = 44100) {
    std::string bytes;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return bytes;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_page page;
    // The page points into memory the stream owns, so it is copied before the next call on the
    // stream.
    auto writePage = [&] {
        bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0) writePage();

    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage();
            }
        }
    };
    const long frames = static_cast<long>(seconds * sampleRate);
    constexpr long kChunk = 4096;
    const double kTwoPi = 6.283185307179586;
    for (long start = 0; start < frames; start += kChunk) {
        // One second at 44100 Hz makes ten chunks of 4096 and a last one of 3140.
        const long count = std::min(kChunk, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (long i = 0; i < count; ++i) {
            // The phase comes from the absolute sample number, so the wave continues unbroken
            // across chunks.
            buffer[0][i] = static_cast<float>(amplitude * std::sin(kTwoPi * frequency * (start + i) / sampleRate));
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // Zero samples marks the end of input; the drain after it collects the last blocks.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) writePage();

    ogg_stream_clear(&stream);
    // Cleared in reverse order of setup, since the block refers to dsp and dsp to info.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}
