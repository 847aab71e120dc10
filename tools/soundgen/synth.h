#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;

// The timbres the sounds are made of: all soft, without hard edges.
enum class Voice {
  bell,     // a sine with two quiet overtones and a long decay
  marimba,  // a woody pluck: fundamental and a fourth-partial tick, fast decay
  soft,     // a round tone with a touch of the third harmonic, for glides and warnings
  thump,    // a low sine whose pitch drops, for knocks and hits
};

// A mono sample buffer in seconds and -1..1 amplitude.
class Track {
 public:
  // Adds one note. `freqEnd` glides the pitch; `decay` is the time constant in seconds.
  void note(double start, double length, double freq, double amp, Voice v, double decay, double freqEnd = 0);
  // Adds noise through a low-pass filter (cutoff in Hz), for clicks and crunches.
  void noise(double start, double length, double amp, double cutoff, double decay, std::uint32_t seed);
  // Scales the peak to `peak`, softens the top end and fades the last few milliseconds.
  void finish(double peak);
  // 16-bit PCM mono RIFF/WAVE bytes.
  std::string wav() const;
  double seconds() const { return static_cast<double>(s_.size()) / kRate; }

 private:
  void ensure(std::size_t n);
  std::vector<double> s_;
};

}  // namespace soundgen
