// Building blocks of the generated sound: oscillators, envelopes, filters, a
// reverb and an echo. Everything runs at one sample rate on float samples.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/assets/random.h"

constexpr int kSampleRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

inline float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }
inline int SecondsToSamples(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

// Two channels of equal length.
struct TStereo {
    std::vector<float> left, right;
    explicit TStereo(size_t frames = 0) : left(frames), right(frames) {}
    size_t Frames() const { return left.size(); }
    // Adds `v` at `frame`, panned by `pan` (-1 left .. 1 right, equal power).
    void Add(size_t frame, float v, float pan) {
        if (frame >= left.size()) return;
        const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
        left[frame] += v * std::cos(angle) * 1.41421356f;
        right[frame] += v * std::sin(angle) * 1.41421356f;
    }
};

// Band-limited sawtooth and square (polyBLEP), so high notes do not alias.
class TOscillator {
public:
    void SetFrequency(float hz) { step_ = hz / kSampleRate; }
    void SetPhase(float phase) { phase_ = phase; }
    float Sine() { return std::sin(kTwoPi * Advance()); }
    float Saw() {
        const float t = Advance();
        return 2.0f * t - 1.0f - Blep(t);
    }
    float Square() {
        const float t = Advance();
        float v = t < 0.5f ? 1.0f : -1.0f;
        v += Blep(t);
        float t2 = t + 0.5f;
        if (t2 >= 1.0f) t2 -= 1.0f;
        return v - Blep(t2);
    }
    float Triangle() {
        const float t = Advance();
        return 4.0f * std::fabs(t - 0.5f) - 1.0f;
    }

private:
    float Advance() {
        const float t = phase_;
        phase_ += step_;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        return t;
    }
    float Blep(float t) const {
        if (t < step_) {
            t /= step_;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - step_) {
            t = (t - 1.0f) / step_;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }
    float phase_ = 0.0f;
    float step_ = 0.0f;
};

// Attack, decay, sustain, release; times in seconds. Value at time t of a
// note held for `held` seconds.
struct TEnvelope {
    float attack = 0.01f, decay = 0.1f, sustain = 0.7f, release = 0.2f;
    float At(float t, float held) const {
        auto level = [&](float time) {
            if (time < attack) return time / attack;
            if (time < attack + decay) return 1.0f - (1.0f - sustain) * (time - attack) / decay;
            return sustain;
        };
        if (t < held) return level(t);
        const float after = t - held;
        if (after >= release) return 0.0f;
        return level(held) * (1.0f - after / release);
    }
    float Length(float held) const { return held + release; }
};

// Resonant state-variable filter (Chamberlin, run twice per sample so it
// stays stable up to high cut-offs).
class TFilter {
public:
    void Set(float cutoffHz, float resonance) {
        f_ = 2.0f * std::sin(3.14159265f * std::min(cutoffHz, kSampleRate * 0.2f) / (2.0f * kSampleRate));
        q_ = 1.0f / std::max(0.5f, resonance);
    }
    float LowPass(float in) {
        Step(in);
        Step(in);
        return low_;
    }
    float BandPass(float in) {
        Step(in);
        Step(in);
        return band_;
    }
    float HighPass(float in) {
        Step(in);
        Step(in);
        return high_;
    }

private:
    void Step(float in) {
        low_ += f_ * band_;
        high_ = in - low_ - q_ * band_;
        band_ += f_ * high_;
    }
    float f_ = 0.1f, q_ = 1.0f;
    float low_ = 0.0f, band_ = 0.0f, high_ = 0.0f;
};

// A stereo room reverb after the Freeverb design: eight damped combs and
// four all-passes per side.
class TReverb {
public:
    TReverb(float roomSize, float damping);
    // Processes the whole send bus and returns the wet signal.
    TStereo Process(const TStereo& in);

private:
    struct TComb {
        std::vector<float> buffer;
        size_t index = 0;
        float store = 0.0f;
    };
    struct TAllPass {
        std::vector<float> buffer;
        size_t index = 0;
    };
    float feedback_;
    float damping_;
    TComb combs_[2][8];
    TAllPass allPasses_[2][4];
};

// A stereo echo: the left channel repeats after `delayLeft`, the right after
// `delayRight`, each repeat `feedback` times quieter and a little darker.
TStereo Echo(const TStereo& in, float delayLeft, float delayRight, float feedback);

// Noise that is the same on every run.
class TNoise {
public:
    explicit TNoise(uint64_t seed) : random_(seed) {}
    float Next() { return static_cast<float>(random_.Unit() * 2.0 - 1.0); }

private:
    TRandom random_;
};

// Makes a buffer that was rendered `tail` frames too long loop without a
// click: its last `tail` frames are crossfaded (equal power) into the start.
void FoldIntoLoop(std::vector<float>& samples, size_t tail);

// Scales so that the loudest sample reaches `peak`.
void Normalise(TStereo& sound, float peak);
void Normalise(std::vector<float>& sound, float peak);
