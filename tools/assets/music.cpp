/*
 * Synthesises two pieces of music from code alone. Each song function walks its bars, turns chords
 * into MIDI notes and calls the instrument methods of one arrangement. An instrument builds a
 * small per-sample voice and hands it to Render, which adds the result to three shared stereo
 * buses. Because the buses only accumulate, notes may be placed in any order of time, but Mix must
 * come last: it reads what has gathered so far and returns the finished track.
 */
#include "tools/assets/music.h"

#include <algorithm>
#include <stdexcept>

namespace {

// A chord: its root and the intervals of its tones above the root.
struct TChord {
    // A MIDI note; its octave does not matter, since every use folds it into the octave the caller
    // asks for.
    int root;
    std::vector<int> tones;
};
// Intervals are in semitones: Minor(57) means 57, 60 and 64, that is A, C and E.
TChord Minor(int root) { return {root, {0, 3, 7}}; }
TChord Major(int root) { return {root, {0, 4, 7}}; }

// Moves a note by whole octaves into low to low + 11. The second modulo is needed because % keeps
// the sign in C++: note 53 with low 57 gives -4, then 8, and so 65.
int NoteInOctave(int note, int low) { return low + ((note - low) % 12 + 12) % 12; }

// The chord's tones placed within the octave from `low`, lowest first, so
// that successive chords move by small steps instead of jumping.
std::vector<int> Voicing(const TChord& chord, int low) {
    // With low 55, A minor becomes 57, 60, 64 and F major 57, 60, 65, so only one voice moves, by
    // a semitone.
    std::vector<int> notes;
    for (int tone : chord.tones) notes.push_back(NoteInOctave(chord.root + tone, low));
    std::sort(notes.begin(), notes.end());
    return notes;
}
int RootIn(const TChord& chord, int low) { return NoteInOctave(chord.root, low); }

// Two octaves of the chord from `low`, for arpeggios.
std::vector<int> ArpeggioTones(const TChord& chord, int low) {
    // A triad gives six tones, still in rising order because the first three span less than an
    // octave. The step patterns of the songs index this list, so they must stay within 0 to 5.
    std::vector<int> tones = Voicing(chord, low);
    for (int note : Voicing(chord, low)) tones.push_back(note + 12);
    return tones;
}

// A melody line in text: "E5:1 C5:.5 r:1 ..." (note and octave, sharp '#'
// or flat 'b', then the length in beats; "r" is a rest).
struct TMelodyNote {
    int midi;  // -1 for a rest
    double beats;
};
// Expects well-formed text: a capital letter A to G, at most one accidental, a one-digit octave, a
// colon and a number. Nothing checks the name; a length that is no number makes std::stod throw.
std::vector<TMelodyNote> ParseMelody(const std::string& text) {
    // Indexed from A but counted in semitones from C, because octave numbers change at C: A5 lies
    // above C5.
    static const int kLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    std::vector<TMelodyNote> notes;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        const size_t colon = text.find(':', i);
        // The last note has no space after it, so its length runs to the end of the text.
        size_t end = text.find(' ', colon);
        if (end == std::string::npos) end = text.size();
        const std::string name = text.substr(i, colon - i);
        const double beats = std::stod(text.substr(colon + 1, end - colon - 1));
        int midi = -1;
        if (name != "r") {
            int pitch = kLetter[name[0] - 'A'];
            size_t k = 1;
            if (name[k] == '#')
                ++pitch, ++k;
            else if (name[k] == 'b')
                --pitch, ++k;
            // The extra octave matches MIDI numbering, where C4 is 60. Bb5 gives 11 - 1 + 12 * 6 =
            // 82.
            midi = pitch + 12 * (name[k] - '0' + 1);
        }
        notes.push_back({midi, beats});
        // Stops on the space, not after it; the next pass skips any run of spaces, so the double
        // spaces between bars do no harm.
        i = end;
    }
    return notes;
}

// Renders notes into three buses: dry, echo send and room send.
class TArrangement {
public:
    // The buses get eight beats more than the bars need, so that the last notes can ring out: at
    // 96 bpm that is 5 seconds.
    TArrangement(double bpm, int bars, uint64_t seed)
        : beatSeconds_(60.0 / bpm),
          dry_(Frames(bars * 4 + 8)),
          echo_(dry_.Frames()),
          room_(dry_.Frames()),
          noise_(seed) {}

    double BeatSeconds() const { return beatSeconds_; }

    // Sustained chord of detuned saws, slowly opening.
    void Pad(const TChord& chord, double beat, double beats, float velocity) {
        const float held = Seconds(beats);
        TEnvelope env{0.8f, 0.5f, 0.8f, 1.4f};
        std::vector<int> notes = Voicing(chord, 55);
        // Added after the sorted tones so that it gets index 3, which the panning below relies on.
        // This holds only for chords of three tones.
        notes.push_back(RootIn(chord, 43));
        int index = 0;
        for (int note : notes) {
            TOscillator saws[3];
            const float hz = MidiToHz(static_cast<float>(note));
            // Slight mistuning makes the saws beat against each other: at 220 Hz they run at about
            // 219.3, 220 and 220.9 Hz.
            const float detune[3] = {0.997f, 1.0f, 1.004f};
            for (int k = 0; k < 3; ++k) {
                saws[k].SetFrequency(hz * detune[k]);
                // Staggered phases keep the saws, and the notes of the chord, from starting in
                // step and piling up into one peak.
                saws[k].SetPhase(0.31f * k + 0.17f * index);
            }
            TFilter filter;
            // Chord tones spread left and right; the low root (the last note) in the middle.
            const float pan = index == 3 ? 0.0f : (index % 2 ? 0.35f : -0.35f);
            Render(
                beat, env.Length(held),
                [&](float t) {
                    // The cutoff climbs from 700 to 1600 Hz during the first two seconds and then
                    // stays there.
                    filter.Set(700.0f + 900.0f * std::min(1.0f, t / 2.0f), 0.9f);
                    const float v = (saws[0].Saw() + saws[1].Saw() + saws[2].Saw()) * env.At(t, held);
                    return filter.LowPass(v) * velocity * 0.05f;
                },
                pan, 0.0f, 0.5f);
            ++index;
        }
    }

    // Electric piano (two-operator FM): a round tone with a bright attack.
    void Piano(int note, double beat, double beats, float velocity, float pan) {
        const float held = Seconds(beats);
        const float hz = MidiToHz(static_cast<float>(note));
        Render(
            beat, held + 0.6f,
            [&](float t) {
                // The modulation depth falls from 1.8 towards 0.2, so the tone starts rich in
                // overtones and ends close to a plain sine.
                const float index = 1.6f * std::exp(-t * 4.0f) + 0.2f;
                const float tine = std::sin(kTwoPi * hz * 14.0f * t) * 0.15f * std::exp(-t * 30.0f);
                const float v = std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * hz * t)) + tine;
                // The 2 ms ramp at the start avoids a click. After the held time the level falls
                // linearly to zero in 0.6 seconds, the same 0.6 that is added to the length passed
                // to Render; change both together.
                const float amp = std::exp(-t * 2.2f) * std::min(1.0f, t * 500.0f) *
                                  (t < held ? 1.0f : std::max(0.0f, 1.0f - (t - held) / 0.6f));
                return v * amp * velocity * 0.16f;
            },
            pan, 0.25f, 0.35f);
    }

    // Plucked string (Karplus-Strong).
    void Pluck(int note, double beat, float velocity, float pan, float brightness) {
        const float hz = MidiToHz(static_cast<float>(note));
        // A ring holding one period of the note: its length alone sets the pitch. At least two
        // samples are kept so that the averaging below has two different neighbours.
        std::vector<float> string(static_cast<size_t>(std::max(2.0f, kSampleRate / hz)));
        TFilter shape;
        shape.Set(1500.0f + 5000.0f * brightness, 0.7f);
        // The string is excited with filtered noise; a higher brightness lets more treble in. Each
        // pluck draws fresh noise, so repeated notes differ slightly.
        for (float& v : string) v = shape.LowPass(noise_.Next());
        size_t head = 0;
        Render(
            beat, 1.4f,
            [&](float t) {
                const float v = string[head];
                const float next = string[(head + 1) % string.size()];
                // Averaging neighbours dulls the tone while 0.994 drains its energy. A cell is
                // rewritten once per period, so high notes, with their shorter ring, die away
                // faster.
                string[head] = (v + next) * 0.5f * 0.994f;
                head = (head + 1) % string.size();
                // Fades out over the last eighth of a second, since the string may still be
                // sounding when the fixed 1.4 seconds end.
                return v * velocity * 0.5f * std::min(1.0f, (1.4f - t) * 8.0f);
            },
            pan, 0.35f, 0.3f);
    }

    void Bass(int note, double beat, double beats, float velocity) {
        const float held = Seconds(beats) * 0.9f;
        TOscillator sine, saw;
        sine.SetFrequency(MidiToHz(static_cast<float>(note)));
        saw.SetFrequency(MidiToHz(static_cast<float>(note)));
        TFilter filter;
        TEnvelope env{0.008f, 0.25f, 0.7f, 0.08f};
        Render(
            beat, env.Length(held),
            [&](float t) {
                // The cutoff drops quickly from 1150 towards 250 Hz, giving the saw a plucked
                // attack. The sine bypasses the filter and keeps the low end steady.
                filter.Set(250.0f + 900.0f * std::exp(-t * 12.0f), 1.2f);
                const float v = sine.Sine() * 0.8f + filter.LowPass(saw.Saw()) * 0.5f;
                return v * env.At(t, held) * velocity * 0.33f;
            },
            0.0f, 0.0f, 0.05f);
    }

    // Lead voice: `bright` 0 gives a soft flute-like tone, 1 a buzzy synth.
    void Lead(int note, double beat, double beats, float velocity, float pan, float bright) {
        const float held = Seconds(beats) * 0.95f;
        const float hz = MidiToHz(static_cast<float>(note));
        TOscillator main, buzz;
        TOscillator vibrato;
        vibrato.SetFrequency(5.2f);
        TFilter filter;
        TEnvelope env{0.03f, 0.2f, 0.75f, 0.25f};
        Render(
            beat, env.Length(held),
            [&](float t) {
                // Vibrato sets in after a quarter of a second and reaches its full depth of 0.4
                // percent at about 0.58 seconds, so short notes stay almost straight.
                const float wobble =
                    1.0f + 0.004f * vibrato.Sine() * std::min(1.0f, std::max(0.0f, (t - 0.25f) * 3.0f));
                main.SetFrequency(hz * wobble);
                buzz.SetFrequency(hz * wobble * 1.003f);
                filter.Set(1200.0f + 2600.0f * bright + 1500.0f * std::exp(-t * 8.0f), 1.0f);
                // At `bright` 0 only the triangle is left; at 0.7 the triangle has weight 0.65 and
                // the filtered saw 0.42.
                const float v = main.Triangle() * (1.0f - bright * 0.5f) + filter.LowPass(buzz.Saw()) * bright * 0.6f;
                return v * env.At(t, held) * velocity * 0.24f;
            },
            pan, 0.45f, 0.35f);
    }

    void Kick(double beat, float velocity) {
        TOscillator body;
        Render(
            beat, 0.45f,
            [&](float t) {
                // The pitch dives from 158 towards 48 Hz, which makes the thump; the noise below
                // dies within milliseconds and adds only the click of the beater.
                body.SetFrequency(48.0f + 110.0f * std::exp(-t * 28.0f));
                return (body.Sine() * std::exp(-t * 7.0f) + noise_.Next() * std::exp(-t * 300.0f) * 0.3f) * velocity *
                       0.55f;
            },
            0.0f, 0.0f, 0.04f);
    }

    void Snare(double beat, float velocity) {
        TOscillator tone;
        tone.SetFrequency(185.0f);
        TFilter filter;
        filter.Set(1900.0f, 0.8f);
        Render(
            beat, 0.3f,
            [&](float t) {
                const float v = filter.BandPass(noise_.Next()) * std::exp(-t * 16.0f) * 1.3f +
                                tone.Sine() * std::exp(-t * 25.0f) * 0.5f;
                return v * velocity * 0.3f;
            },
            0.1f, 0.0f, 0.3f);
    }

    void Hat(double beat, float velocity, float pan) {
        TFilter filter;
        filter.Set(7500.0f, 0.8f);
        Render(
            beat, 0.08f,
            [&](float t) { return filter.HighPass(noise_.Next()) * std::exp(-t * 70.0f) * velocity * 0.12f; }, pan,
            0.0f, 0.1f);
    }

    // Plays a melody from `beat` with the lead; returns the beat after it.
    double Melody(const std::string& text, double beat, float velocity, float pan, float bright, int transpose = 0) {
        // Rests move the beat on as well, so the returned beat is the start plus the sum of all
        // lengths.
        for (const TMelodyNote& note : ParseMelody(text)) {
            if (note.midi >= 0) Lead(note.midi + transpose, beat, note.beats, velocity, pan, bright);
            beat += note.beats;
        }
        return beat;
    }

    // Dry + echo + room, gently saturated and levelled, faded at the end.
    TStereo Mix(double endBeat) {
        // The delays are fractions of a beat, so the echoes keep in time at any tempo: at 96 bpm
        // they are about 0.47 and 0.31 seconds.
        const TStereo echoed =
            Echo(echo_, static_cast<float>(beatSeconds_ * 0.75), static_cast<float>(beatSeconds_ * 0.5), 0.38f);
        TStereo roomIn = room_;
        // Feeds part of the echo into the reverb, so that the repeats sit in the same room as the
        // notes.
        for (size_t i = 0; i < roomIn.Frames(); ++i) {
            roomIn.left[i] += echoed.left[i] * 0.4f;
            roomIn.right[i] += echoed.right[i] * 0.4f;
        }
        TReverb reverb(0.86f, 0.35f);
        const TStereo wet = reverb.Process(roomIn);
        // Keeps 2.5 seconds after the last beat for the tail, but never reads past the end of the
        // buses.
        const size_t frames = std::min(dry_.Frames(), Frames(endBeat) + static_cast<size_t>(SecondsToSamples(2.5)));
        TStereo out(frames);
        for (size_t i = 0; i < frames; ++i) {
            out.left[i] = dry_.left[i] + echoed.left[i] * 0.5f + wet.left[i] * 1.6f;
            out.right[i] = dry_.right[i] + echoed.right[i] * 0.5f + wet.right[i] * 1.6f;
        }
        // Levelling first gives the saturation below the same input level however many notes were
        // stacked up.
        Normalise(out, 1.0f);
        // Dividing by tanh(drive) keeps full scale at 1.0, while quieter samples are lifted: 0.5
        // becomes about 0.72.
        const float drive = 1.6f, norm = std::tanh(drive);
        for (size_t i = 0; i < frames; ++i) {
            out.left[i] = std::tanh(out.left[i] * drive) / norm;
            out.right[i] = std::tanh(out.right[i] * drive) / norm;
        }
        const size_t fade = static_cast<size_t>(SecondsToSamples(2.0));
        // Counts backwards from the end: the last sample gets gain 0. The second bound protects
        // pieces shorter than the fade.
        for (size_t i = 0; i < fade && i < frames; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            out.left[frames - 1 - i] *= g;
            out.right[frames - 1 - i] *= g;
        }
        Normalise(out, 0.89f);
        return out;
    }

private:
    // Positions are computed from the absolute beat, so rounding down to a whole sample does not
    // add up over the piece.
    size_t Frames(double beats) const { return static_cast<size_t>(SecondsToSamples(beats * beatSeconds_)); }
    float Seconds(double beats) const { return static_cast<float>(beats * beatSeconds_); }

    // Calls the voice once per sample, in order, and finishes before returning. Voices can
    // therefore carry state such as filters or a string position, and capture the caller's locals
    // by reference. Whatever runs past the end of the buses is cut off.
    template <class Voice>
    void Render(double beat, float seconds, Voice voice, float pan, float echoSend, float roomSend) {
        const size_t start = Frames(beat);
        const size_t length = static_cast<size_t>(SecondsToSamples(seconds));
        for (size_t i = 0; i < length && start + i < dry_.Frames(); ++i) {
            const float v = voice(static_cast<float>(i) / kSampleRate);
            dry_.Add(start + i, v, pan);
            if (echoSend > 0.0f) echo_.Add(start + i, v * echoSend, pan);
            room_.Add(start + i, v * roomSend, pan);
        }
    }

    // Must stay declared before the buses: members are initialised in this order, and the bus
    // length is computed from it. Likewise dry_ must precede the two buses sized after it.
    double beatSeconds_;
    TStereo dry_, echo_, room_;
    // Shared by plucks and drums, so adding, removing or reordering such calls changes the noise
    // that later ones receive.
    TNoise noise_;
};

// ---------------------------------------------------------------------------

TStereo SwingTheory() {
    // Eight groups of four bars and a closing bar: intro, theme from bar 4, bridge from 12, theme
    // again from 20, and from 28 an ending without bass and drums.
    const int bars = 33;
    TArrangement a(96.0, bars, 401);
    const TChord verse[4] = {Minor(57), Major(53), Major(48), Major(55)};   // Am F C G
    const TChord bridge[4] = {Major(53), Major(55), Minor(52), Minor(57)};  // F G Em Am
    // The literals are joined, so each but the last must end in a space. Without it, "D5:2" and
    // "E5:1" would merge and the length would be read as 2E5, or 200000 beats. Each melody adds up
    // to 32 beats, filling its eight bars exactly.
    const std::string melodyA =
        "E5:1 C5:.5 D5:.5 E5:1 A5:1  G5:1.5 F5:.5 E5:1 C5:1  E5:1 G5:1 C6:1.5 B5:.5  B5:1 A5:.5 G5:.5 D5:2 "
        "E5:1 C5:.5 D5:.5 E5:1 A5:1  C6:1.5 A5:.5 F5:1 A5:1  G5:1 E5:.5 D5:.5 C5:1 E5:1  D5:2.5 r:1.5";
    const std::string melodyB =
        "A5:1 C6:1 A5:1 F5:1  G5:1 B5:1 D6:1.5 C6:.5  B5:1.5 G5:.5 E5:2  A5:1 G5:.5 E5:.5 A5:2 "
        "A5:1 C6:1 A5:1 F5:1  G5:1 B5:1 D6:1 B5:1  E6:1.5 D6:.5 B5:2  C6:1 B5:.5 G5:.5 A5:2";

    for (int bar = 0; bar < bars; ++bar) {
        const double b = bar * 4.0;
        const bool inBridge = bar >= 12 && bar < 20;
        // The bridge starts at bar 12, a multiple of four, so bar % 4 begins at its first chord
        // too.
        const TChord& chord = inBridge ? bridge[bar % 4] : verse[bar % 4];
        const bool last = bar == bars - 1;
        const float padLevel = bar < 4 ? 0.5f + 0.1f * bar : (bar >= 28 ? 0.8f : 0.65f);
        a.Pad(last ? Minor(57) : chord, b, 4.0, padLevel);
        if (last) {
            a.Piano(69, b, 4.0, 0.7f, 0.0f);
            a.Bass(33, b, 4.0, 0.8f);
            break;
        }
        // Arpeggio in eighths: up through the chord and back.
        const int pattern[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        // For A minor this is 60, 64, 69, 72, 76, 81, and the pattern plays 60 64 69 72 76 72 69
        // 64.
        const std::vector<int> tones = ArpeggioTones(chord, 60);
        for (int step = 0; step < 8; ++step) {
            const float accent = step % 2 == 0 ? 0.75f : 0.55f;
            a.Piano(tones[static_cast<size_t>(pattern[step])], b + step * 0.5, 0.5, accent * (bar >= 28 ? 0.8f : 1.0f),
                    step % 2 ? 0.35f : -0.35f);
        }
        if (bar >= 4 && bar < 28) {
            const int root = RootIn(chord, 33);
            a.Bass(root, b, 1.5, 0.9f);
            a.Bass(root, b + 1.5, 0.5, 0.6f);
            // Seven semitones up is the fifth, which major and minor chords share, so the line
            // fits either.
            a.Bass(root + 7, b + 2, 1.0, 0.75f);
            a.Bass(root + 12, b + 3, 0.5, 0.6f);
            a.Bass(root, b + 3.5, 0.5, 0.7f);
            a.Kick(b, 0.9f);
            a.Kick(b + 2.5, 0.5f);
            if (bar >= 12) {
                a.Snare(b + 1, 0.7f);
                a.Snare(b + 3, 0.75f);
            }
            for (int step = 0; step < 8; ++step) a.Hat(b + step * 0.5, step % 2 ? 0.5f : 0.8f, 0.3f);
        }
    }
    // Start beats are bar numbers times four and must agree with the bar ranges tested in the
    // loop.
    a.Melody(melodyA, 4 * 4.0, 0.9f, 0.05f, 0.1f);
    a.Melody(melodyB, 12 * 4.0, 0.95f, 0.05f, 0.15f);
    a.Melody(melodyA, 20 * 4.0, 0.95f, 0.05f, 0.2f);
    a.Melody(melodyA, 20 * 4.0, 0.45f, -0.4f, 0.0f, -12);  // a softer voice an octave below
    return a.Mix(bars * 4.0);
}

TStereo HookLine() {
    const int bars = 33;
    TArrangement a(112.0, bars, 402);
    const TChord verse[4] = {Minor(50), Major(48), Major(46), Major(45)};  // Dm C Bb A
    // Eight chords, one for each bridge bar, hence the index bar - 12 below instead of bar % 4.
    const TChord bridge[8] = {Major(53), Major(48), Minor(50), Major(46), Minor(55), Major(45), Minor(50), Major(45)};
    const std::string melodyA =
        "D5:.5 F5:.5 A5:1 G5:.5 F5:.5 E5:1  E5:.5 G5:.5 C6:1 Bb5:.5 A5:.5 G5:1  F5:.5 Bb5:.5 D6:1 C6:.5 Bb5:.5 A5:1  "
        "A5:1 G5:.5 E5:.5 C#5:2 "
        "D5:.5 F5:.5 A5:1 D6:1 A5:1  G5:.5 A5:.5 G5:1 E5:1 C5:1  D5:1 F5:.5 Bb5:.5 A5:1 G5:1  E5:.5 F5:.5 E5:.5 C#5:.5 "
        "A4:2";
    const std::string melodyB =
        "C6:1 A5:1 F5:1 A5:1  G5:1.5 E5:.5 C5:2  D5:.5 E5:.5 F5:.5 A5:.5 D6:2  D6:1 C6:.5 Bb5:.5 F5:2 "
        "G5:1 Bb5:1 D6:1 Bb5:1  C#6:1.5 B5:.5 A5:1 E5:1  F5:1 E5:.5 D5:.5 A5:2  E5:1 C#5:1 A4:2";

    for (int bar = 0; bar < bars; ++bar) {
        const double b = bar * 4.0;
        const bool inBridge = bar >= 12 && bar < 20;
        const TChord& chord = inBridge ? bridge[bar - 12] : verse[bar % 4];
        const bool last = bar == bars - 1;
        if (last) {
            a.Pad(Minor(50), b, 4.0, 0.8f);
            a.Pluck(62, b, 0.9f, 0.0f, 0.6f);
            a.Bass(38, b, 4.0, 0.8f);
            break;
        }
        a.Pad(chord, b, 4.0, bar < 4 ? 0.35f : 0.5f);
        // Sixteenth-note plucks over two octaves.
        const int pattern[16] = {0, 2, 4, 2, 1, 3, 5, 3, 0, 2, 4, 5, 4, 3, 2, 1};
        const std::vector<int> tones = ArpeggioTones(chord, 57);
        for (int step = 0; step < 16; ++step) {
            const float accent = step % 4 == 0 ? 0.8f : (step % 2 == 0 ? 0.55f : 0.4f);
            // Plucks alternate in pairs, two left and two right, and those on the beat are
            // slightly brighter.
            a.Pluck(tones[static_cast<size_t>(pattern[step])], b + step * 0.25, accent * (bar >= 28 ? 0.7f : 1.0f),
                    (step % 4 < 2) ? -0.45f : 0.45f, 0.4f + 0.1f * (step % 4 == 0));
        }
        for (int step = 0; step < 16; ++step) {
            // The first two bars keep only the even steps, so the hat starts in eighths and
            // doubles to sixteenths at bar 2.
            if (bar < 2 && step % 2) continue;
            a.Hat(b + step * 0.25, step % 4 == 2 ? 0.8f : 0.45f, -0.25f);
        }
        if (bar >= 4 && bar < 30) {
            const int root = RootIn(chord, 33);
            // Semitones above the root; for D minor the bass plays 38 38 50 38 38 45 50 48.
            const int line[8] = {0, 0, 12, 0, 0, 7, 12, 10};
            for (int step = 0; step < 8; ++step)
                a.Bass(root + line[step], b + step * 0.5, 0.5, step % 2 ? 0.6f : 0.85f);
            a.Kick(b, 1.0f);
            a.Kick(b + 1.5, 0.6f);
            a.Kick(b + 2, 0.9f);
            a.Snare(b + 1, 0.8f);
            a.Snare(b + 3, 0.85f);
            // A soft extra hit on the last sixteenth leads into the next group of four bars.
            if (bar % 4 == 3) a.Snare(b + 3.75, 0.4f);
        }
    }
    a.Melody(melodyA, 4 * 4.0, 0.85f, 0.0f, 0.7f);
    a.Melody(melodyB, 12 * 4.0, 0.9f, 0.0f, 0.75f);
    a.Melody(melodyA, 20 * 4.0, 0.9f, 0.1f, 0.8f);
    a.Melody(melodyA, 20 * 4.0, 0.5f, -0.35f, 0.3f, -12);
    return a.Mix(bars * 4.0);
}

}  // namespace

// The table names the song functions without calling them, so building the list renders no audio.
std::vector<TMusicTrack> MusicTracks() {
    return {
        {"Music/swing_theory.ogg", "Swing Theory", SwingTheory},
        {"Music/hook_line.ogg", "Hook Line", HookLine},
    };
}
