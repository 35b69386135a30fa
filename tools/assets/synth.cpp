/*
 * Shapes sound that has already been rendered: a reverb and an echo for a stereo send bus, a loop
 * folder and two peak scalers. Reverb and echo return just the wet signal, as long as their input,
 * so the caller mixes in the dry sound and appends silence if the tail must ring out. TReverb
 * keeps its delay lines between calls, so a second Process call starts with the first one's tail.
 */
#include "tools/assets/synth.h"

#include <algorithm>

TReverb::TReverb(float roomSize, float damping) : feedback_(roomSize), damping_(damping) {
    static const int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllPassLengths[4] = {556, 441, 341, 225};
    // The right side's lines are 23 samples longer, 1139 against 1116 for the first comb, so the
    // two ears decorrelate.
    const int spread = 23;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 8; ++i)
            combs_[side][i].buffer.assign(static_cast<size_t>(kCombLengths[i] + side * spread), 0.0f);
        for (int i = 0; i < 4; ++i)
            allPasses_[side][i].buffer.assign(static_cast<size_t>(kAllPassLengths[i] + side * spread), 0.0f);
    }
}

TStereo TReverb::Process(const TStereo& in) {
    TStereo out(in.Frames());
    for (int side = 0; side < 2; ++side) {
        std::vector<float>& target = side == 0 ? out.left : out.right;
        for (size_t n = 0; n < in.Frames(); ++n) {
            // Both sides hear the same mono input; their different delay
            // lengths make the stereo image.
            const float input = (in.left[n] + in.right[n]) * 0.015f;
            float sum = 0.0f;
            for (TComb& comb : combs_[side]) {
                const float y = comb.buffer[comb.index];
                // A one-pole low pass inside the loop: higher damping makes each pass round the
                // comb duller.
                comb.store = y * (1.0f - damping_) + comb.store * damping_;
                comb.buffer[comb.index] = input + comb.store * feedback_;
                if (++comb.index == comb.buffer.size()) comb.index = 0;
                sum += y;
            }
            for (TAllPass& pass : allPasses_[side]) {
                const float delayed = pass.buffer[pass.index];
                pass.buffer[pass.index] = sum + delayed * 0.5f;
                sum = delayed - sum;
                if (++pass.index == pass.buffer.size()) pass.index = 0;
            }
            target[n] = sum;
        }
    }
    return out;
}

TStereo Echo(const TStereo& in, float delayLeft, float delayRight, float feedback) {
    TStereo out(in.Frames());
    const size_t dl = static_cast<size_t>(SecondsToSamples(delayLeft));
    const size_t dr = static_cast<size_t>(SecondsToSamples(delayRight));
    float toneL = 0.0f, toneR = 0.0f;
    for (size_t n = 0; n < in.Frames(); ++n) {
        // Each side feeds the other, so repeats alternate between the ears.
        const float fromRight = n >= dr ? out.right[n - dr] : 0.0f;
        const float fromLeft = n >= dl ? out.left[n - dl] : 0.0f;
        // Averaging with the previous value darkens each repeat a little more.
        toneL += 0.5f * (fromRight - toneL);
        toneR += 0.5f * (fromLeft - toneR);
        const float inL = n >= dl ? in.left[n - dl] : 0.0f;
        const float inR = n >= dr ? in.right[n - dr] : 0.0f;
        out.left[n] = inL + toneL * feedback;
        out.right[n] = inR + toneR * feedback;
    }
    return out;
}

void FoldIntoLoop(std::vector<float>& samples, size_t tail) {
    // Needs a tail of at most half the buffer, otherwise the samples stay as they are. With 1000
    // samples and a tail of 100, sample 0 becomes nearly sample 900, which followed 899, so the
    // wrap is smooth.
    if (tail == 0 || tail * 2 > samples.size()) return;
    const size_t length = samples.size() - tail;
    for (size_t i = 0; i < tail; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(tail);
        const float fadeIn = std::sin(t * 1.57079633f);
        const float fadeOut = std::cos(t * 1.57079633f);
        samples[i] = samples[i] * fadeIn + samples[length + i] * fadeOut;
    }
    samples.resize(length);
}

void Normalise(std::vector<float>& sound, float peak) {
    float loudest = 0.0f;
    for (float v : sound) loudest = std::max(loudest, std::fabs(v));
    // Silence has no peak to scale and would divide by zero.
    if (loudest <= 0.0f) return;
    const float gain = peak / loudest;
    for (float& v : sound) v *= gain;
}

void Normalise(TStereo& sound, float peak) {
    float loudest = 0.0f;
    for (size_t i = 0; i < sound.Frames(); ++i)
        loudest = std::max({loudest, std::fabs(sound.left[i]), std::fabs(sound.right[i])});
    if (loudest <= 0.0f) return;
    // One gain for both channels keeps the stereo balance.
    const float gain = peak / loudest;
    for (size_t i = 0; i < sound.Frames(); ++i) {
        sound.left[i] *= gain;
        sound.right[i] *= gain;
    }
}
