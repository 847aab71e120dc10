// Checks the generated sounds and images and the font mapping.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "contentFiles.h"
#include "engine/fontService.h"
#include "engine/imageCache.h"
#include "support/testEngine.h"

namespace {

namespace fs = std::filesystem;
using content_files::resourcePath;

// Samples are stored interleaved, so the length in seconds divides by the channel count as well as
// the rate: 88200 samples on one channel at 44100 give 2.0. A rate of 0, as in a default Wav,
// yields 0 instead of a division by zero.
struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
  double seconds() const { return rate ? static_cast<double>(samples.size()) / channels / rate : 0; }
};

// Reads a little-endian number by starting at its highest byte and shifting down: the bytes 44 AC
// 00 00 (hex) give 0xAC44, or 44100. The cast to unsigned char keeps bytes of 0x80 and above from
// being sign-extended over the higher bits. The caller must make sure that at + bytes lies within
// the string.
std::uint32_t le(const std::string& s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// A strict reader of the PCM WAV form the game's audio loads: RIFF, fmt and data chunks.
std::optional<Wav> parseWav(const std::string& s) {
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return std::nullopt;
  // The RIFF size field leaves out the first 8 bytes (the tag and the field itself), so a
  // truncated file or one with trailing bytes is refused here.
  if (le(s, 4, 4) + 8 != s.size()) return std::nullopt;
  Wav w;
  bool haveFmt = false, haveData = false;
  for (std::size_t at = 12; at + 8 <= s.size();) {
    std::string id = s.substr(at, 4);
    std::size_t len = le(s, at + 4, 4), body = at + 8;
    // Checked before any field of the chunk is read, so the reads below stay inside the string.
    if (body + len > s.size()) return std::nullopt;
    if (id == "fmt ") {
      // The 16 bytes are what the fields below need: the last one read, the bit depth, fills bytes
      // 14 and 15.
      if (len < 16 || le(s, body, 2) != 1) return std::nullopt;  // plain PCM only
      w.channels = static_cast<int>(le(s, body + 2, 2));
      w.rate = static_cast<int>(le(s, body + 4, 4));
      w.bits = static_cast<int>(le(s, body + 14, 2));
      haveFmt = true;
    } else if (id == "data") {
      // The bit depth comes from the fmt chunk, so that chunk has to precede the data; otherwise
      // the samples could not be interpreted.
      if (!haveFmt || w.bits != 16) return std::nullopt;
      w.samples.resize(len / 2);
      std::memcpy(w.samples.data(), s.data() + body, w.samples.size() * 2);
      haveData = true;
    }
    // RIFF chunks start on even offsets: a body of 5 bytes is followed by a pad byte that its
    // length does not count, so the step is 6. Chunks with other ids are stepped over the same
    // way.
    at = body + len + (len & 1);
  }
  if (!haveFmt || !haveData) return std::nullopt;
  return w;
}

// Fifteen single sounds plus three marks times five columns make the 30 names the test expects.
// Each name is also the file's name without its extension.
std::vector<std::string> soundNames() {
  std::vector<std::string> names = {"Softkey", "TextInput", "WordSubmit", "InvalidWord", "LastTry_Warning",
                                    "Letters_Particles", "WordSuccess", "GridCascade_Fail", "GridCascade_skip",
                                    "PwrUp_Clue_Effect", "PwrUp_Hint_Effect", "PwrUp_Smash_Effect",
                                    "RoundCompleted", "GameEnd_Win", "GameEnd_Lose"};
  for (const char* mark : {"Green", "Yellow", "Red"})
    for (int col = 1; col <= 5; ++col) names.push_back(std::string("Letter_") + mark + "_" + std::to_string(col));
  return names;
}

TEST(GeneratedSounds, EverySoundIsAShortSoftPcmFile) {
  std::vector<std::string> names = soundNames();
  ASSERT_EQ(names.size(), 30u);
  std::set<std::string> bodies;
  for (const std::string& n : names) {
    SCOPED_TRACE(n);
    auto bytes = engine::readFile(resourcePath("content/audio/" + n + ".wav"));
    // A missing or malformed file ends the whole test, not just this round of the loop, because
    // the lines below dereference the result.
    ASSERT_TRUE(bytes);
    auto wav = parseWav(*bytes);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, 44100);
    EXPECT_GE(wav->seconds(), 0.02);
    EXPECT_LE(wav->seconds(), 2.0);
    int peak = 0;
    for (std::int16_t x : wav->samples) peak = std::max(peak, std::abs(static_cast<int>(x)));
    // In integer arithmetic the peak must lie above 3276 and below 22936, and the first and last
    // samples must stay under 655 in size.
    EXPECT_GT(peak, 32767 / 10) << "audible";
    EXPECT_LT(peak, 32767 * 7 / 10) << "not harsh";
    // Starts and ends near silence, so playing it never clicks.
    EXPECT_LT(std::abs(wav->samples.front()), 32767 / 50);
    EXPECT_LT(std::abs(wav->samples.back()), 32767 / 50);
    // Compares what follows a 44-byte header: 12 bytes of RIFF, 24 of a minimal fmt chunk and 8 of
    // data chunk header. parseWav has accepted the file, so it holds at least those 44 bytes and
    // substr cannot throw. A repeated body makes insert report false.
    EXPECT_TRUE(bodies.insert(bytes->substr(44)).second) << "each sound is distinct";
  }
  // The key click is the shortest thing the game plays.
  auto click = parseWav(*engine::readFile(resourcePath("content/audio/Softkey.wav")));
  ASSERT_TRUE(click);
  EXPECT_LE(click->seconds(), 0.06);
}

struct ImageRow {
  std::string path;
  int w, h;
};

TEST(GeneratedImages, DecodeAtTheirSizes) {
  engine::ImageCache cache;
  const std::vector<ImageRow> rows = {
      {"content/masks/avatarMask.png", 104, 104},    {"content/button.png", 308, 80},
      {"content/button-over.png", 308, 80},          {"Default~iphone.png", 320, 480},
      {"Default-Portrait~ipad.png", 768, 1024},      {"Default-Portrait@2x~ipad.png", 1536, 2048},
  };
  for (const ImageRow& r : rows) {
    int w = 0, h = 0;
    ASSERT_TRUE(cache.size(resourcePath(r.path), w, h)) << r.path;
    EXPECT_EQ(w, r.w) << r.path;
    EXPECT_EQ(h, r.h) << r.path;
  }
}

TEST(GeneratedImages, AvatarMaskIsARoundCoverage) {
  engine::ImageCache cache;
  SDL_Surface* s = cache.get(resourcePath("content/masks/avatarMask.png"));
  ASSERT_NE(s, nullptr);
  auto at = [&](int x, int y) {
    // Rows are stepped by pitch because a surface may pad them beyond width times 4. Each pixel is
    // read as 4 bytes, with byte 3 as the alpha.
    return static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch + 4 * x;
  };
  // Inside: white and opaque; the corners: clear and black; read by alpha or by grey level alike.
  for (auto [x, y] : {std::pair{52, 52}, std::pair{52, 10}, std::pair{10, 52}}) {
    const std::uint8_t* p = at(x, y);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[3], 255);
  }
  // The point (8, 95) is not a corner: it lies about 61 pixels from the centre, outside a circle
  // of radius 52 but well inside the square, so a mask that is only slightly rounded fails here.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{103, 0}, std::pair{8, 95}, std::pair{103, 103}}) {
    const std::uint8_t* p = at(x, y);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[3], 0);
  }
}

TEST(FontMapping, TheThreeFontNamesResolveToInstalledDejaVuFonts) {
  engine::FontService fonts;
  ASSERT_TRUE(fonts.loadMapping(resourcePath("content/fonts.json")));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"UniversLTStd-XBlackObl", "DejaVuSans-BoldOblique.ttf"},
      {"HelveticaNeueLTStd-BdCn", "DejaVuSansCondensed-Bold.ttf"},
      {"HelveticaNeueLTStd-HvCn", "DejaVuSans-Bold.ttf"},
  };
  for (const auto& [name, file] : expected) {
    for (const std::string& key : {name, "content/fonts/" + name}) {  // the Android form too
      std::string path = fonts.pathFor(key);
      // Only the file name is compared, so the folder the fonts are installed in may differ
      // between systems; the next two checks show that the path exists and that the font opens.
      EXPECT_EQ(fs::path(path).filename(), file) << key;
      EXPECT_TRUE(fs::exists(path)) << path;
      EXPECT_NE(fonts.font(key, 16), nullptr) << key;
    }
  }
}

// The generators write the same bytes on every run: a fresh run matches what the build made.
TEST(Generators, WriteTheSameBytesAgain) {
  // The generators are looked up relative to the parent of the resource folder, so that parent has
  // to be the build folder.
  const fs::path build = fs::path(TINDRAL_RESOURCE_DIR).parent_path();
  const fs::path atlasgen = build / "tools/atlasgen/tindral_atlasgen", soundgen = build / "tools/soundgen/tindral_soundgen";
  if (!fs::exists(atlasgen) || !fs::exists(soundgen)) GTEST_SKIP() << "generators not built here";
  testing_support::TempDir tmp;
  const fs::path content = fs::path(tmp.path()) / "content", resources = fs::path(tmp.path()) / "resources";
  // With leak detection on, a leak report in a sanitizer build would turn the exit status nonzero
  // and fail the asserts below, though the written files were right.
  std::string env = "ASAN_OPTIONS=detect_leaks=0 ";
  ASSERT_EQ(std::system((env + atlasgen.string() + " " + content.string() + " " + resources.string()).c_str()), 0);
  ASSERT_EQ(std::system((env + soundgen.string() + " " + (content / "audio").string()).c_str()), 0);
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(tmp.path())) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), tmp.path());
    // The first path component decides the counterpart. A file under content keeps its relative
    // path, as in content/audio/Softkey.wav, while one under resources loses that folder name,
    // since those files sit directly in the resource folder.
    fs::path built = rel.begin()->string() == "content" ? fs::path(TINDRAL_RESOURCE_DIR) / rel
                                                       : fs::path(TINDRAL_RESOURCE_DIR) / fs::relative(e.path(), resources);
    EXPECT_EQ(engine::readFile(e.path().string()), engine::readFile(built.string())) << rel;
    ++compared;
  }
  // The total of 52, of which 30 are the sounds, catches a generator that writes too few or extra
  // files; without it an empty output folder would pass the loop.
  EXPECT_EQ(compared, 16 + 3 + 3 + 30);
}

}  // namespace
