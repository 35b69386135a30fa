/*
 * Synthesises the game's sounds sample by sample and returns them as WAV bytes. The one-shot
 * effects are mono buffers that end in Finished, which adds room, edge fades and loudness. The
 * zone loops are stereo: most are rendered by RenderLoop, which calls a voice once per frame and
 * folds the excess, while Chimes wraps its bells around the buffer itself. Noise and random
 * placement start from fixed seeds, so a change in the number or order of draws changes the sound.
 * The two tables at the end are the way in from outside.
 */
#include "tools/assets/sound_effects.h"

#include <utility>

#include "tools/assets/synth.h"
#include "tools/assets/wav_encoder.h"

namespace {

// The length chosen here is final for an effect: later steps keep it, so it must leave space for
// the decay.
std::vector<float> Silence(double seconds) {
    return std::vector<float>(static_cast<size_t>(SecondsToSamples(seconds)), 0.0f);
}

// Fades the first and last few milliseconds so a one-shot never clicks.
void SoftEdges(std::vector<float>& s) {
    // Capping both fades at half the length keeps them from overlapping in a very short sound, and
    // an empty one skips both loops. The fade-in is only 40 samples so that the attack stays
    // sharp; the fade-out takes up to 400.
    const size_t in = std::min<size_t>(s.size() / 2, 40), out = std::min<size_t>(s.size() / 2, 400);
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / out;
}

// A short room so the effects do not sound dry.
std::vector<float> WithRoom(const std::vector<float>& dry, float amount) {
    TStereo send(dry.size());
    for (size_t i = 0; i < dry.size(); ++i) send.left[i] = send.right[i] = dry[i];
    TReverb room(0.7f, 0.4f);
    const TStereo wet = room.Process(send);
    std::vector<float> out(dry.size());
    // The two wet channels are averaged back to mono. Only as many wet samples as there are dry
    // ones are used, so a longer reverb tail is cut off and SoftEdges has to smooth the end.
    for (size_t i = 0; i < dry.size(); ++i) out[i] = dry[i] + (wet.left[i] + wet.right[i]) * 0.5f * amount;
    return out;
}

// The last touches every effect gets: a room, soft edges, its loudness.
std::vector<uint8_t> Finished(std::vector<float> s, float room, float peak) {
    // The order matters: the fades must come after the room, or its tail would end abruptly, and
    // the loudness is set last because both earlier steps change the peak.
    s = WithRoom(s, room);
    SoftEdges(s);
    Normalise(s, peak);
    return EncodeWav(s);
}

// Effect 0: the ball hits a wall; a soft rubbery thump, heard often, so never harsh.
std::vector<uint8_t> Collision() {
    std::vector<float> s = Silence(0.35);
    TOscillator body;
    TNoise noise(301);
    TFilter click;
    click.Set(2400.0f, 0.8f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The pitch drops from 220 Hz towards 70 Hz within a few hundredths of a second, which
        // makes the tone read as a blow and not as a note.
        body.SetFrequency(70.0f + 150.0f * std::exp(-t * 40.0f));
        const float thump = body.Sine() * std::exp(-t * 18.0f);
        // The noise dies far faster than the body (rate 120 against 18), so it colours only the
        // moment of contact.
        const float tap = click.BandPass(noise.Next()) * std::exp(-t * 120.0f) * 1.6f;
        s[i] = thump + tap;
    }
    return Finished(std::move(s), 0.6f, 0.8f);
}

// Effect 1: the rope is let go; a falling whoosh and a slack twang.
std::vector<uint8_t> Release() {
    std::vector<float> s = Silence(0.5);
    TNoise noise(302);
    TFilter sweep;
    // A plucked string (Karplus-Strong): the twang of the rope going slack.
    std::vector<float> string(static_cast<size_t>(kSampleRate / 180), 0.0f);
    // The buffer holds one period of about 180 Hz, and filling it with noise is the pluck. A
    // separate generator keeps this independent of the whoosh.
    TNoise pluck(303);
    for (float& v : string) v = pluck.Next();
    size_t head = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The band centre falls from 3500 Hz towards 300 Hz, which gives the whoosh its downward
        // sweep.
        sweep.Set(3200.0f * std::exp(-t * 6.0f) + 300.0f, 2.0f);
        const float whoosh = sweep.BandPass(noise.Next()) * std::min(1.0f, t * 60.0f) * std::exp(-t * 7.0f);
        const float v = string[head];
        const float next = string[(head + 1) % string.size()];
        // Averaging neighbours wears away the high frequencies on each trip around the buffer, and
        // 0.996 adds a small overall loss. The old value v is what sounds in this frame, so it is
        // read before being overwritten.
        string[head] = (v + next) * 0.5f * 0.996f;
        head = (head + 1) % string.size();
        s[i] = whoosh * 1.4f + v * 0.5f * std::exp(-t * 5.0f);
    }
    return Finished(std::move(s), 0.5f, 0.7f);
}

// Effect 2: the hook bites; a metallic clink over a short thunk.
std::vector<uint8_t> Attach() {
    std::vector<float> s = Silence(0.45);
    // Inharmonic partials of a small steel piece.
    const float partials[][3] = {
        {1320.0f, 1.0f, 14.0f}, {2873.0f, 0.6f, 20.0f}, {4410.0f, 0.35f, 28.0f}, {6120.0f, 0.2f, 40.0f}};
    // Each row of partials gives frequency, level and decay rate. Higher partials start quieter
    // and die sooner, as in struck metal.
    TOscillator ring[4];
    for (int k = 0; k < 4; ++k) ring[k].SetFrequency(partials[k][0]);
    TOscillator thunk;
    TNoise noise(304);
    TFilter grit;
    grit.Set(900.0f, 1.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float metal = 0.0f;
        for (int k = 0; k < 4; ++k) metal += ring[k].Sine() * partials[k][1] * std::exp(-t * partials[k][2]);
        // Starts at 310 Hz and settles towards 110 Hz, giving the clink some weight underneath.
        thunk.SetFrequency(110.0f + 200.0f * std::exp(-t * 60.0f));
        const float low = thunk.Sine() * std::exp(-t * 30.0f);
        const float hit = grit.LowPass(noise.Next()) * std::exp(-t * 80.0f);
        s[i] = metal * 0.6f + low * 0.9f + hit * 1.0f;
    }
    return Finished(std::move(s), 0.5f, 0.75f);
}

// Effect 3: the hook is fired; a quick rising zip.
std::vector<uint8_t> Shot() {
    std::vector<float> s = Silence(0.32);
    TOscillator chirp;
    TNoise noise(305);
    TFilter air;
    float phaseHz = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Rises from 320 Hz towards 1920 Hz, quickly at first and then levelling off.
        phaseHz = 320.0f + 1600.0f * (1.0f - std::exp(-t * 14.0f));
        chirp.SetFrequency(phaseHz);
        // The noise band follows the chirp at 2.5 times its frequency, from 800 Hz upwards, so
        // tone and air rise as one sound.
        air.Set(phaseHz * 2.5f, 3.0f);
        // The attack takes 1/300 s, about 3 ms: long enough to avoid a click, short enough to feel
        // immediate.
        const float envelope = std::min(1.0f, t * 300.0f) * std::exp(-t * 11.0f);
        s[i] = (chirp.Triangle() * 0.45f + air.BandPass(noise.Next()) * 1.6f) * envelope;
    }
    return Finished(std::move(s), 0.4f, 0.65f);
}

// Effect 4: the ball dies; a low falling buzz that crumbles into noise, unlike
// any sound of play.
std::vector<uint8_t> Death() {
    std::vector<float> s = Silence(0.7);
    TOscillator saw;
    TOscillator wobble;
    wobble.SetFrequency(9.0f);
    TNoise noise(306);
    TFilter crackle;
    crackle.Set(700.0f, 1.2f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The base pitch falls from 265 Hz towards 45 Hz, and the wobble bends it by up to 4
        // percent either way, nine times a second.
        saw.SetFrequency((220.0f * std::exp(-t * 2.5f) + 45.0f) * (1.0f + 0.04f * wobble.Sine()));
        const float buzz = saw.Triangle() * std::exp(-t * 3.0f);
        // The noise swells over the first sixth of a second while the buzz is already fading, so
        // the one seems to break up into the other.
        const float crumble = crackle.BandPass(noise.Next()) * std::min(1.0f, t * 6.0f) * std::exp(-t * 5.0f);
        s[i] = buzz * 0.8f + crumble * 1.5f;
    }
    return Finished(std::move(s), 0.6f, 0.8f);
}

// Effect 5: a level is finished; three rising bell notes.
std::vector<uint8_t> Finish() {
    std::vector<float> s = Silence(0.95);
    const float notes[] = {72.0f, 76.0f, 79.0f};  // C, E, G
    for (int n = 0; n < 3; ++n) {
        TOscillator bell;
        TOscillator overtone;
        bell.SetFrequency(MidiToHz(notes[n]));
        // The ratio 2.76 is not a whole number, so the overtone does not merge with the note, and
        // its quick decay leaves a purer tone behind.
        overtone.SetFrequency(MidiToHz(notes[n]) * 2.76f);
        // The notes start at 0, 0.12 and 0.24 s. Each rings to the end of the buffer, so samples
        // are added and not assigned.
        const size_t start = static_cast<size_t>(SecondsToSamples(0.12 * n));
        for (size_t i = start; i < s.size(); ++i) {
            const float t = static_cast<float>(i - start) / kSampleRate;
            s[i] += (bell.Sine() + overtone.Sine() * 0.3f * std::exp(-t * 8.0f)) * std::min(1.0f, t * 400.0f) *
                    std::exp(-t * 3.5f) * 0.5f;
        }
    }
    return Finished(std::move(s), 0.7f, 0.7f);
}

// ---------------------------------------------------------------------------
// Zone loops: rendered a little longer than the loop and folded, so the end
// flows into the start; every periodic part repeats a whole number of times.

constexpr double kLoopSeconds = 6.0;
// This extra half second is rendered past the loop and then folded in, so a voice must give
// sensible output up to 6.5 s.
constexpr double kFoldSeconds = 0.5;

// Calls the voice strictly in frame order, so filters and oscillators that it captures by
// reference carry their state from one frame to the next. Both sides are folded by the same
// amount, which keeps them equally long and in step.
TStereo RenderLoop(uint64_t seed,
                   const std::function<void(size_t frame, float t, TNoise& noise, float& left, float& right)>& voice) {
    const size_t total = static_cast<size_t>(SecondsToSamples(kLoopSeconds + kFoldSeconds));
    TStereo out(total);
    TNoise noise(seed);
    for (size_t i = 0; i < total; ++i) voice(i, static_cast<float>(i) / kSampleRate, noise, out.left[i], out.right[i]);
    const size_t fold = static_cast<size_t>(SecondsToSamples(kFoldSeconds));
    FoldIntoLoop(out.left, fold);
    FoldIntoLoop(out.right, fold);
    return out;
}

// Makes the reverb's tail wrap around: the dry loop is played twice through
// the room and the second pass kept.
TStereo LoopWithRoom(const TStereo& dry, float amount) {
    // On the first pass the room starts silent; by the second it still rings with the end of the
    // loop. Taking wet frames from n onwards therefore puts that tail over the start, where a
    // repeating player needs it.
    const size_t n = dry.Frames();
    TStereo twice(2 * n);
    for (size_t i = 0; i < 2 * n; ++i) {
        twice.left[i] = dry.left[i % n];
        twice.right[i] = dry.right[i % n];
    }
    TReverb room(0.86f, 0.3f);
    const TStereo wet = room.Process(twice);
    TStereo out(n);
    for (size_t i = 0; i < n; ++i) {
        out.left[i] = dry.left[i] + wet.left[n + i] * amount;
        out.right[i] = dry.right[i] + wet.right[n + i] * amount;
    }
    return out;
}

// The cycle count must be whole for the value to repeat after 6 s. With 2 cycles, t = 6.25 gives
// the same value as t = 0.25, so the folded part matches the start.
float LoopLfo(float t, int cycles) {
    return std::sin(kTwoPi * static_cast<float>(cycles) * t / static_cast<float>(kLoopSeconds));
}

std::vector<uint8_t> Wind() {
    TFilter bandL, bandR, lowL, lowR;
    TStereo s = RenderLoop(311, [&](size_t, float t, TNoise& noise, float& l, float& r) {
        // The product of the two waves lies between -1 and 1, so the gust stays between 0.2 and 1
        // and the wind never stops altogether.
        const float gust = 0.6f + 0.4f * LoopLfo(t, 1) * LoopLfo(t + 0.7f, 2);
        bandL.Set(500.0f + 350.0f * LoopLfo(t, 2) + 200.0f * LoopLfo(t, 5), 4.0f);
        // A different centre, a shifted phase and another fast cycle keep the right side from
        // moving in step with the left.
        bandR.Set(560.0f + 350.0f * LoopLfo(t + 1.3f, 2) + 200.0f * LoopLfo(t, 3), 4.0f);
        lowL.Set(280.0f, 0.7f);
        lowR.Set(280.0f, 0.7f);
        // Separate noise for each side makes the wind sound wide; one shared value would pull it
        // towards the middle.
        const float a = noise.Next(), b = noise.Next();
        l = (bandL.BandPass(a) * 0.8f + lowL.LowPass(a) * 0.5f) * gust;
        r = (bandR.BandPass(b) * 0.8f + lowR.LowPass(b) * 0.5f) * gust;
    });
    Normalise(s, 0.6f);
    return EncodeWav(s);
}

std::vector<uint8_t> Hum() {
    // 60 Hz and its harmonics repeat exactly 360 times in the loop.
    TOscillator harmonics[5];
    const float level[5] = {1.0f, 0.5f, 0.35f, 0.15f, 0.1f};
    for (int k = 0; k < 5; ++k) harmonics[k].SetFrequency(60.0f * (k + 1));
    TOscillator beat;
    // Against the 120 Hz harmonic this beats once every 2 s, three times in a loop. It also
    // completes 723 whole cycles in 6 s, so it joins up at the loop point.
    beat.SetFrequency(120.5f);
    TFilter crackle;
    crackle.Set(3000.0f, 1.0f);
    TStereo s = RenderLoop(312, [&](size_t, float t, TNoise& noise, float& l, float& r) {
        float v = 0.0f;
        for (int k = 0; k < 5; ++k) v += harmonics[k].Sine() * level[k];
        v += beat.Sine() * 0.25f;
        const float swell = 0.8f + 0.2f * LoopLfo(t, 3);
        const float spark = noise.Next();
        // Cubing keeps the sign but favours the peaks: 0.9 becomes 0.73 while 0.3 becomes 0.027.
        // That turns even hiss into scattered sparks.
        const float sparks = crackle.BandPass(spark * spark * spark) * (0.5f + 0.5f * LoopLfo(t, 7)) * 0.5f;
        l = v * swell * 0.5f + sparks;
        // The sparks enter with the opposite sign on this side, which spreads them out while the
        // hum stays in the centre.
        r = v * swell * 0.5f - sparks * 0.7f;
    });
    Normalise(s, 0.55f);
    return EncodeWav(s);
}

std::vector<uint8_t> Drone() {
    // A low fifth (A1, E2) whose partials drift against each other.
    const float notes[] = {MidiToHz(33), MidiToHz(33) * 1.004f, MidiToHz(40), MidiToHz(45) * 0.998f};
    TOscillator oscillators[4];
    for (int k = 0; k < 4; ++k) oscillators[k].SetFrequency(notes[k]);
    TFilter tone, rumble;
    TStereo s = RenderLoop(313, [&](size_t, float t, TNoise& noise, float& l, float& r) {
        // The cutoff moves between 100 and 420 Hz once per loop, slowly opening and closing the
        // tone.
        tone.Set(260.0f + 160.0f * LoopLfo(t, 1), 3.0f);
        rumble.Set(90.0f, 1.0f);
        float saws = 0.0f;
        for (int k = 0; k < 4; ++k) saws += oscillators[k].Saw() * (k == 3 ? 0.4f : 1.0f);
        const float v = tone.LowPass(saws * 0.3f) + rumble.LowPass(noise.Next()) * 2.0f;
        // What one side gains the other loses, so the sound sways while the sum of both sides
        // stays the same.
        const float swirl = LoopLfo(t, 2) * 0.35f;
        l = v * (1.0f + swirl);
        r = v * (1.0f - swirl);
    });
    // The room comes after the fold because it needs the finished loop to play twice, and before
    // the loudness step because it raises the level.
    s = LoopWithRoom(s, 0.6f);
    Normalise(s, 0.6f);
    return EncodeWav(s);
}

std::vector<uint8_t> Bubbles() {
    TRandom random(314);
    struct TBubble {
        float start, pitch, length, pan;
    };
    std::vector<TBubble> bubbles;
    // Values in braces are evaluated left to right, so each bubble draws its four numbers in a
    // fixed order. A bubble starting at 5.9 s may last until 6.02 s, which still falls inside the
    // rendered excess.
    for (int i = 0; i < 26; ++i)
        bubbles.push_back({static_cast<float>(random.Range(0.0, kLoopSeconds - 0.1)),
                           static_cast<float>(random.Range(260.0, 900.0)), static_cast<float>(random.Range(0.04, 0.12)),
                           static_cast<float>(random.Range(-0.8, 0.8))});
    TFilter bed;
    TStereo s = RenderLoop(315, [&](size_t, float t, TNoise& noise, float& l, float& r) {
        bed.Set(220.0f, 1.2f);
        const float low = bed.LowPass(noise.Next()) * (1.2f + 0.3f * LoopLfo(t, 2));
        l = low;
        r = low;
        for (const TBubble& b : bubbles) {
            const float local = t - b.start;
            if (local < 0.0f || local > b.length) continue;
            // A bubble is a sine whose pitch rises as it closes.
            const float x = local / b.length;
            // The bracket simplifies to local + local * local / length, so the frequency climbs
            // from pitch to three times pitch: a 300 Hz bubble ends at 900 Hz.
            const float phase = kTwoPi * b.pitch * (local + local * local * 2.0f / b.length * 0.5f);
            // The half sine over x is zero at both ends, so a bubble neither starts nor stops with
            // a click.
            const float v = std::sin(phase) * std::sin(x * 3.14159265f) * 0.35f;
            // A pan of -0.8 gives the left side 0.9 of the bubble and the right side 0.1.
            l += v * (1.0f - b.pan) * 0.5f;
            r += v * (1.0f + b.pan) * 0.5f;
        }
    });
    s = LoopWithRoom(s, 0.3f);
    Normalise(s, 0.55f);
    return EncodeWav(s);
}

std::vector<uint8_t> Chimes() {
    // Soft bells on a pentatonic scale, placed once per loop; the room's
    // tail carries across the loop point.
    const int scale[] = {72, 74, 76, 79, 81, 84, 86, 88};
    TRandom random(316);
    struct TBell {
        float start, hz, pan;
    };
    std::vector<TBell> bells;
    // One bell falls in each half second, up to 0.2 s late: bell 3 starts between 1.5 and 1.7 s.
    // The notes keep their order and the rhythm stays loose.
    for (int i = 0; i < 12; ++i)
        bells.push_back({static_cast<float>(i * kLoopSeconds / 12.0 + random.Range(0.0, 0.2)),
                         MidiToHz(static_cast<float>(scale[random.Below(8)])),
                         static_cast<float>(random.Range(-0.7, 0.7))});
    const size_t n = static_cast<size_t>(SecondsToSamples(kLoopSeconds));
    TStereo dry(n);
    for (const TBell& bell : bells) {
        const size_t start = static_cast<size_t>(SecondsToSamples(bell.start));
        // By 2.5 s the decay has reached about 0.4 percent, so stopping there is hardly audible.
        const size_t length = static_cast<size_t>(SecondsToSamples(2.5));
        for (size_t i = 0; i < length; ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            // FM bell: modulator at 3.5 times the carrier, its depth dying fast.
            const float index = 2.0f * std::exp(-t * 6.0f);
            const float v = std::sin(kTwoPi * bell.hz * t + index * std::sin(kTwoPi * bell.hz * 3.5f * t)) *
                            std::exp(-t * 2.2f) * std::min(1.0f, t * 400.0f);
            // The index wraps, so a bell struck at 5.6 s rings past the end and finishes at 2.1 s
            // in the same buffer. This is why no excess is rendered or folded here.
            dry.Add((start + i) % n, v * 0.25f, bell.pan);
        }
    }
    TStereo s = LoopWithRoom(dry, 1.2f);
    Normalise(s, 0.5f);
    return EncodeWav(s);
}

}  // namespace

// The entries name functions without calling them, so building the list renders nothing. They
// stand in the order of the effect numbers 0 to 5 given above.
std::vector<TSoundAsset> EffectSounds() {
    return {
        {"Sounds/collision.wav", "collision.wav", Collision},
        {"Sounds/release.wav", "release.wav", Release},
        {"Sounds/attach.wav", "attach.wav", Attach},
        {"Sounds/shot.wav", "shot.wav", Shot},
        {"Sounds/death.wav", "death.wav", Death},
        {"Sounds/finish.wav", "finish.wav", Finish},
    };
}

// The loops are listed in the same way, under a folder of their own.
std::vector<TSoundAsset> ZoneSounds() {
    return {
        {"effects/wind.wav", "wind.wav", Wind},       {"effects/hum.wav", "hum.wav", Hum},
        {"effects/drone.wav", "drone.wav", Drone},    {"effects/bubbles.wav", "bubbles.wav", Bubbles},
        {"effects/chimes.wav", "chimes.wav", Chimes},
    };
}
