// soundgen: synthesises the game's sound effects as 16-bit mono WAV files at build time.
//
// Usage: tindral_soundgen <audio dir>
//
// One file per sound name ("Softkey.wav", "Letter_Green_3.wav", ...). The sounds are short and
// soft: plucks and bells from a pentatonic scale, low thumps instead of buzzers, and no
// sound peaks above about -4 dBFS. The output is the same on every build.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "synth.h"

namespace {

using soundgen::Track;
using soundgen::Voice;

// Equal-tempered pitch from a MIDI note number (69 = A4 = 440 Hz).
double pitch(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// MIDI note numbers for pitch(), so adding 12 to one raises it an octave.
constexpr int C4 = 60, D4 = 62, Eb4 = 63, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71, C5 = 72, D5 = 74,
              E5 = 76, G5 = 79, A5 = 81, C6 = 84, E6 = 88, G6 = 91;

// The rising series of the letter marks: column 1 to 5 climbs the scale.
const int kGreen[] = {C5, D5, E5, G5, A5};
const int kYellow[] = {G4, A4, B4, C5, D5};
const int kRed[] = {C4, D4, E4, F4, G4};

// Pairs each file name, without its extension, with a function that draws the sound on an empty
// Track. Amplitudes matter only relative to each other within one sound, because main rescales the
// finished peak.
std::vector<std::pair<std::string, std::function<void(Track&)>>> sounds() {
  std::vector<std::pair<std::string, std::function<void(Track&)>>> list = {
      {"Softkey",
       [](Track& t) {
         t.noise(0, 0.035, 0.5, 2500, 0.006, 7);
         t.note(0, 0.035, 1200, 0.25, Voice::marimba, 0.008);
       }},
      {"TextInput", [](Track& t) { t.note(0, 0.09, pitch(A5), 0.5, Voice::marimba, 0.03); }},
      {"WordSubmit",
       [](Track& t) {
         t.note(0, 0.16, pitch(E5), 0.4, Voice::bell, 0.07);
         // Starts while the first note still rings; overlapping notes add up in the buffer.
         t.note(0.07, 0.2, pitch(A5), 0.4, Voice::bell, 0.08);
       }},
      {"InvalidWord",
       [](Track& t) {
         // Both notes sag: the first slides a semitone from E4 to Eb4, the second falls 4%, about
         // 0.7 of a semitone.
         t.note(0, 0.16, pitch(E4), 0.45, Voice::soft, 0.12, pitch(Eb4));
         t.note(0.15, 0.2, pitch(C4), 0.45, Voice::soft, 0.14, pitch(C4) * 0.96);
       }},
      {"LastTry_Warning",
       [](Track& t) {
         t.note(0, 0.13, pitch(D5), 0.4, Voice::soft, 0.08);
         t.note(0.18, 0.16, pitch(D5), 0.4, Voice::soft, 0.09);
       }},
      {"Letters_Particles",
       [](Track& t) {
         const int notes[] = {C6, G5, E6, A5, G6, E6, C6};
         // The bound must match the array length. The last note starts at 0.21 s and ends at 0.35
         // s, which sets the length of the sound.
         for (int i = 0; i < 7; ++i) t.note(i * 0.035, 0.14, pitch(notes[i]), 0.2, Voice::bell, 0.05);
         t.noise(0, 0.25, 0.08, 6000, 0.08, 99);
       }},
      {"WordSuccess",
       [](Track& t) {
         const int notes[] = {C5, E5, G5, C6};
         for (int i = 0; i < 4; ++i) t.note(i * 0.08, 0.45, pitch(notes[i]), 0.35, Voice::bell, 0.16);
       }},
      {"GridCascade_Fail",
       [](Track& t) {
         // Three quarters of C4 is about 196 Hz, so the glide from G4 falls one octave.
         t.note(0, 0.6, pitch(G4), 0.35, Voice::soft, 0.35, pitch(C4) * 0.75);
         // Whole-tone steps down from G4, laid over the glide; the last one ends at 0.62 s, just
         // after it.
         for (int i = 0; i < 6; ++i)
           t.note(0.05 + i * 0.09, 0.12, pitch(G4 - 2 * i), 0.3, Voice::marimba, 0.04);
       }},
      {"GridCascade_skip",
       [](Track& t) {
         // Halving the frequency puts each step an octave below its note number, and ending at
         // 0.42 instead of 0.5 drops it about three semitones.
         for (int i = 0; i < 6; ++i)
           t.note(i * 0.07, 0.12, pitch(C5 - 2 * i) * 0.5, 0.45, Voice::thump, 0.05, pitch(C5 - 2 * i) * 0.42);
       }},
      {"PwrUp_Clue_Effect",
       [](Track& t) {
         t.note(0, 0.45, pitch(E5), 0.3, Voice::soft, 0.25, pitch(E6));
         // Enters while the octave glide is still rising and outlasts it by 0.1 s.
         t.note(0.25, 0.3, pitch(G6), 0.25, Voice::bell, 0.1);
       }},
      {"PwrUp_Hint_Effect",
       [](Track& t) {
         t.note(0, 0.3, pitch(A5), 0.35, Voice::bell, 0.12);
         t.note(0.12, 0.38, pitch(E6), 0.35, Voice::bell, 0.14);
       }},
      {"PwrUp_Smash_Effect",
       [](Track& t) {
         t.note(0, 0.35, 120, 0.7, Voice::thump, 0.09, 45);
         t.noise(0, 0.3, 0.5, 1800, 0.06, 1234);
       }},
      {"RoundCompleted",
       [](Track& t) {
         const int notes[] = {G4, C5, E5, G5};
         for (int i = 0; i < 4; ++i) t.note(i * 0.09, 0.3, pitch(notes[i]), 0.3, Voice::bell, 0.1);
         // The chord enters at 0.4 s, under the tail of the last rising note, which runs from 0.27
         // s to 0.57 s.
         for (int n : {C5, E5, G5}) t.note(0.4, 0.5, pitch(n), 0.22, Voice::bell, 0.22);
       }},
      {"GameEnd_Win",
       [](Track& t) {
         const int notes[] = {C5, E5, G5};
         for (int i = 0; i < 3; ++i) t.note(i * 0.12, 0.3, pitch(notes[i]), 0.3, Voice::bell, 0.12);
         // The closing chord: C major across two octaves.
         for (int n : {C4, G4, C5, E5, G5, C6}) t.note(0.38, 1.1, pitch(n), 0.16, Voice::bell, 0.5);
       }},
      {"GameEnd_Lose",
       [](Track& t) {
         const int notes[] = {G4, F4, Eb4};
         for (int i = 0; i < 3; ++i) t.note(i * 0.22, 0.3, pitch(notes[i]), 0.35, Voice::soft, 0.16);
         // 0.66 s is the fourth step of the 0.22 s rhythm above, so the long, slightly sinking C4
         // falls on the beat.
         t.note(0.66, 0.7, pitch(C4), 0.35, Voice::soft, 0.3, pitch(C4) * 0.97);
       }},
  };
  for (int col = 1; col <= 5; ++col) {
    // File names count columns from 1, the arrays from 0. The lambdas capture this copy by value
    // because they run after the loop has ended.
    int i = col - 1;
    list.emplace_back("Letter_Green_" + std::to_string(col), [i](Track& t) {
      t.note(0, 0.28, pitch(kGreen[i]), 0.4, Voice::bell, 0.1);
      // A quieter octave above, 30 ms late, brightens the strike.
      t.note(0.03, 0.24, pitch(kGreen[i] + 12), 0.12, Voice::bell, 0.06);
    });
    list.emplace_back("Letter_Yellow_" + std::to_string(col),
                      [i](Track& t) { t.note(0, 0.22, pitch(kYellow[i]), 0.45, Voice::marimba, 0.07); });
    list.emplace_back("Letter_Red_" + std::to_string(col), [i](Track& t) {
      double f = pitch(kRed[i]);
      t.note(0, 0.16, f, 0.5, Voice::thump, 0.05, f * 0.85);
      // Seeds 40 to 44 give each column its own noise, yet the same noise on every build.
      t.noise(0, 0.04, 0.12, 1200, 0.01, 40 + static_cast<unsigned>(i));
    });
  }
  return list;
}

}  // namespace

// Returns 2 for wrong usage, 1 when the directory or a file cannot be written, and 0 otherwise. It
// stops at the first failed file and leaves those already written in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <audio dir>\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  // A directory that already exists is no error, so repeated builds pass here.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "soundgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  for (const auto& [name, make] : sounds()) {
    Track t;
    make(t);
    // Must come before wav(), which clips at full scale: overlapping notes can sum past 1. A peak
    // of 0.6 is about -4.4 dBFS.
    t.finish(0.6);
    std::ofstream out(dir / (name + ".wav"), std::ios::binary | std::ios::trunc);
    out << t.wav();
    // Catches a failed open too, since a stream that did not open stays in a failed state.
    if (!out) {
      std::fprintf(stderr, "soundgen: cannot write %s.wav\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
