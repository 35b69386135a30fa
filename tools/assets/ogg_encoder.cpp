/*
 * Turns stereo samples into a complete Ogg Vorbis file in memory. Samples go through libvorbis
 * analysis into blocks, blocks become packets, and libogg gathers packets into pages that are
 * appended to the output vector. The order of calls matters: tags first, then the headers, then
 * the audio, whose end must be signalled so that the last page comes out.
 */
#include "tools/assets/ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Owns the libvorbis and libogg encoder state for one file.
class TVorbisStream {
public:
    explicit TVorbisStream(float quality) {
        vorbis_info_init(&info_);
        // A constructor that throws runs no destructor, so the info struct is cleared by hand; the
        // other members are not set up yet.
        if (vorbis_encode_init_vbr(&info_, 2, kSampleRate, quality) != 0) {
            vorbis_info_clear(&info_);
            throw std::runtime_error("libvorbis refused the encoder settings");
        }
        vorbis_comment_init(&comment_);
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, 0x56414E54);  // "VANT"
    }
    ~TVorbisStream() {
        // Cleared in reverse order of setup, since the block refers to dsp_ and dsp_ refers to
        // info_.
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    // libvorbis keeps pointers from one member to another, so a copy would point into the first
    // object and free its state twice.
    TVorbisStream(const TVorbisStream&) = delete;
    TVorbisStream& operator=(const TVorbisStream&) = delete;

    // Must come before WriteHeaders, which packs the tags into the second header packet.
    void AddComment(const char* key, const std::string& value) {
        vorbis_comment_add_tag(&comment_, key, value.c_str());
    }

    void WriteHeaders(std::vector<uint8_t>& out) {
        ogg_packet header, commentHeader, codeHeader;
        vorbis_analysis_headerout(&dsp_, &comment_, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream_, &header);
        ogg_stream_packetin(&stream_, &commentHeader);
        ogg_stream_packetin(&stream_, &codeHeader);
        // The headers end on a page of their own, as players expect.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) Append(out, page);
    }

    void Encode(const TStereo& music, std::vector<uint8_t>& out) {
        const size_t chunk = 4096;
        for (size_t start = 0; start < music.Frames(); start += chunk) {
            // The last chunk may be shorter: 10000 frames go in as 4096, 4096 and 1808.
            const size_t count = std::min(chunk, music.Frames() - start);
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                buffer[0][i] = music.left[start + i];
                buffer[1][i] = music.right[start + i];
            }
            vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
            Drain(out);
        }
        // A count of zero tells libvorbis that the input has ended, so that it can finish the last
        // block. Empty music skips the loop but still gets here.
        vorbis_analysis_wrote(&dsp_, 0);
        Drain(out);
    }

private:
    static void Append(std::vector<uint8_t>& out, const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    // Called after each submission to take out whatever blocks are complete. The encoder needs
    // samples beyond a block before releasing it, so some input stays behind for a later call.
    void Drain(std::vector<uint8_t>& out) {
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            // With no packet given, the result stays in the block for the bitrate manager, which
            // hands the packets out below.
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet)) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0) Append(out, page);
            }
        }
        // The last packet carries the end-of-stream mark, which makes
        // ogg_stream_pageout give out the final page as well.
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
};

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const TStereo& music, float quality, const std::string& title) {
    TVorbisStream stream(quality);
    stream.AddComment("TITLE", title);
    stream.AddComment("ARTIST", "The Vanto developers");
    std::vector<uint8_t> out;
    stream.WriteHeaders(out);
    stream.Encode(music, out);
    return out;
}
