/*
 * Builds sounds by adding notes and filtered noise into one sample buffer, then turns it into a
 * WAV file in memory. note and noise grow the buffer as needed and add to what it holds, so they
 * can overlap. finish works on the whole mix, so it belongs after the last of them and before wav.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {
constexpr double kTwoPi = 6.28318530717958647692;

// Low byte first, as WAV requires; a negative sample keeps its two's complement bits, so -1
// becomes ff ff.
void put16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
}  // namespace

// Only ever grows, padding with silence, so a short early sound cannot cut off a longer one.
void Track::ensure(std::size_t n) {
  if (s_.size() < n) s_.resize(n, 0.0);
}

void Track::note(double start, double length, double freq, double amp, Voice v, double decay, double freqEnd) {
  if (freqEnd <= 0) freqEnd = freq;
  auto first = static_cast<std::size_t>(start * kRate), count = static_cast<std::size_t>(length * kRate);
  ensure(first + count);
  const double attack = v == Voice::marimba || v == Voice::thump ? 0.002 : 0.006;
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / kRate;
    // The glide is even in musical steps, not in hertz: halfway from 440 to 880 it is at about
    // 622.
    double f = freq * std::pow(freqEnd / freq, t / length);
    // Summing the phase sample by sample keeps the wave continuous while the frequency changes.
    phase += kTwoPi * f / kRate;
    double env = std::min(1.0, t / attack) * std::exp(-t / decay);
    double release = std::min(1.0, (length - t) / 0.012);  // no click at the note's end
    double x = 0;
    switch (v) {
      case Voice::bell:
        x = std::sin(phase) + 0.28 * std::sin(2 * phase) * std::exp(-t / (decay * 0.5)) +
            0.1 * std::sin(3.01 * phase) * std::exp(-t / (decay * 0.3));
        break;
      case Voice::marimba:
        x = std::sin(phase) + 0.22 * std::sin(4 * phase) * std::exp(-t / 0.012);
        break;
      case Voice::soft:
        x = std::sin(phase) + 0.12 * std::sin(3 * phase);
        break;
      case Voice::thump:
        x = std::sin(phase);
        break;
    }
    s_[first + i] += amp * env * release * x;
  }
}

void Track::noise(double start, double length, double amp, double cutoff, double decay, std::uint32_t seed) {
  auto first = static_cast<std::size_t>(start * kRate), count = static_cast<std::size_t>(length * kRate);
  ensure(first + count);
  double a = 1 - std::exp(-kTwoPi * cutoff / kRate), y = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Unsigned wraparound is intended: the sequence depends on the seed alone.
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits map to -1 up to just below 1.
    double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    y += a * (white - y);
    double t = static_cast<double>(i) / kRate;
    double env = std::min(1.0, t / 0.001) * std::exp(-t / decay) * std::min(1.0, (length - t) / 0.005);
    s_[first + i] += amp * env * y;
  }
}

void Track::finish(double peak) {
  // A gentle low-pass keeps every sound round.
  double a = 1 - std::exp(-kTwoPi * 7000.0 / kRate), y = 0;
  // Filtering lowers the level, so the peak is measured afterwards.
  for (double& x : s_) x = y += a * (x - y);
  double top = 0;
  for (double x : s_) top = std::max(top, std::fabs(x));
  // Silence is left alone, which avoids dividing by zero.
  if (top > 0)
    for (double& x : s_) x *= peak / top;
  std::size_t fade = std::min<std::size_t>(s_.size(), kRate / 200);
  // Counts back from the end over 220 samples, about 5 ms; the very last one is multiplied by 0.
  for (std::size_t i = 0; i < fade; ++i) s_[s_.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
}

std::string Track::wav() const {
  std::string out;
  std::uint32_t data = static_cast<std::uint32_t>(s_.size() * 2);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8 is 36.
  put32(out, 36 + data);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, data);
  // For example, 0.6 becomes 19660.
  for (double x : s_) put16(out, static_cast<int>(std::lround(std::clamp(x, -1.0, 1.0) * 32767)));
  return out;
}

}  // namespace soundgen
