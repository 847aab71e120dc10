// Checks the generated sprite sheets against the sprite set catalogue: every set with its
// size, the frame data of the animations, and the pixels that the rules depend on.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/imageCache.h"
#include "engine/json.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

// Must stay above kAtlasses: constants in one source file are initialised in the order of their
// definition, and kAtlasses is built from this one.
const std::string kResources = TINDRAL_RESOURCE_DIR;
const std::string kAtlasses = kResources + "/content/atlasses/";

struct CatalogueSet {
  std::string module, name;
  int w, h;
};

// Each line holds a module, a set name, a width and a height, parted by white space; blank lines
// and lines starting with "#" are skipped. A file that cannot be opened gives an empty list, not
// an error.
std::vector<CatalogueSet> readCatalogue() {
  std::ifstream in(std::string(TINDRAL_SOURCE_DIR) + "/tests/content/fixtures/spriteCatalogue.txt");
  std::vector<CatalogueSet> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    CatalogueSet s;
    ls >> s.module >> s.name >> s.w >> s.h;
    out.push_back(s);
  }
  return out;
}

// A missing file gives a null value and broken JSON a discarded one, since the parse call has
// exceptions switched off. Neither is an object, which is what load tests for.
Json readModule(const std::string& module) {
  std::ifstream in(kAtlasses + module + ".json");
  if (!in) return Json();
  return Json::parse(in, nullptr, false);
}

// The background sheet is not listed, so tests that loop over this list check the main family
// alone, while loops over sheets_ take in the background too.
const std::vector<std::string> kMainModules = {"pallixSheet01", "pallixSheet02", "pallixSheet03", "pallixSheet04",
                                               "pallixSheet05", "pallixSheet06", "pallixSheet07"};

// One sheet's module with its decoded image.
struct Sheet {
  Json module;
  // Borrowed from the fixture's cache: Sheet has no destructor that frees it, and copies of a
  // Sheet share one surface. Stays null when the module is not an object.
  SDL_Surface* image = nullptr;
  // The module's set records by name. A repeated name would leave just the last record here, so
  // the duplicate check walks module["sets"] instead.
  std::map<std::string, Json> sets;

  // Packs the four bytes of a pixel into one number, meant for comparing pixels for equality. Rows
  // lie pitch bytes apart, which can be more than 4 * w, and memcpy works at any alignment.
  std::uint32_t pixel(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(image->pixels) + static_cast<std::ptrdiff_t>(y) * image->pitch;
    std::uint32_t p;
    std::memcpy(&p, row + 4 * x, 4);
    return p;
  }
  std::uint8_t alpha(int x, int y) const {  // RGBA32: red, green, blue, alpha bytes
    return static_cast<const std::uint8_t*>(image->pixels)[static_cast<std::ptrdiff_t>(y) * image->pitch + 4 * x + 3];
  }
  // Frame numbers in the records count from 1, so frame 1 is element 0 of the array. Passing 0
  // would wrap to a huge index.
  const Json& frame(int index1) const { return module["frames"][static_cast<std::size_t>(index1 - 1)]; }
};

// Loads the sheets once for the whole suite, so the tests share them and must leave them
// unchanged. SetUpTestSuite fills sheets_ through load; the tests then look a module up with sheet
// or loop over the map.
class AtlasCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cache_ = new engine::ImageCache();
    for (const std::string& m : kMainModules) load(m);
    load("pallixBackgroundSheet");
  }
  static void TearDownTestSuite() {
    delete cache_;
    cache_ = nullptr;
    sheets_.clear();
  }
  static void load(const std::string& m) {
    Sheet s;
    s.module = readModule(m);
    if (s.module.is_object()) {
      s.image = cache_->get(kResources + "/" + s.module.value("image", std::string()));
      for (const Json& set : s.module["sets"]) s.sets[set["name"].get<std::string>()] = set;
    }
    // Stored even when decoding failed, so that the first test can report the module by name and
    // sheet still finds an entry.
    sheets_[m] = s;
  }
  // at throws for a name that was not loaded, so a catalogue line naming an unknown module fails
  // its test instead of adding an empty sheet.
  static const Sheet& sheet(const std::string& m) { return sheets_.at(m); }

  static engine::ImageCache* cache_;
  static std::map<std::string, Sheet> sheets_;
};
engine::ImageCache* AtlasCheck::cache_ = nullptr;
std::map<std::string, Sheet> AtlasCheck::sheets_;

int rectValue(const Json& r, const char* k) { return r[k].get<int>(); }

TEST_F(AtlasCheck, ModulesDecodeAndFamiliesResolveToTheirSheets) {
  for (auto& [name, s] : sheets_) {
    ASSERT_TRUE(s.module.is_object()) << name;
    ASSERT_NE(s.image, nullptr) << name << ": " << s.module.value("image", std::string());
    // The image path has to follow from the module's own name, so a module pointing at another
    // sheet's picture fails here.
    EXPECT_EQ(s.module["image"], "content/atlasses/" + name + ".png");
    // Every sheet fits a 1024 x 1024 texture.
    EXPECT_LE(s.image->w, 1024) << name;
    EXPECT_LE(s.image->h, 1024) << name;
  }
  EXPECT_EQ(sheet("pallixBackgroundSheet").module["durationScale"], 500);
  for (const std::string& m : kMainModules) EXPECT_EQ(sheet(m).module["durationScale"], 1000) << m;
  // The main family is numbered: no module under the bare family name, none after 07.
  EXPECT_FALSE(fs::exists(kAtlasses + "pallixSheet.json"));
  EXPECT_FALSE(fs::exists(kAtlasses + "pallixSheet08.json"));
}

TEST_F(AtlasCheck, EveryCatalogueSetIsInItsSheetAtItsSize) {
  std::map<std::string, int> expectedSets;
  for (const CatalogueSet& c : readCatalogue()) {
    ++expectedSets[c.module];
    const Sheet& s = sheet(c.module);
    auto it = s.sets.find(c.name);
    ASSERT_NE(it, s.sets.end()) << c.module << " lacks " << c.name;
    EXPECT_EQ(it->second["spriteSourceSize"]["width"], c.w) << c.name;
    EXPECT_EQ(it->second["spriteSourceSize"]["height"], c.h) << c.name;
  }
  // The seven main modules and the background. An empty or unreadable catalogue would pass the
  // loop above untested and is stopped here.
  ASSERT_EQ(expectedSets.size(), 8u);
  // Every catalogue set was found above, so equal counts also show that the sheet holds no set the
  // catalogue leaves out, provided the catalogue lists no set twice.
  for (auto& [m, n] : expectedSets) EXPECT_EQ(sheet(m).module["sets"].size(), static_cast<std::size_t>(n)) << m;
}

TEST_F(AtlasCheck, FrameCountsPerSheet) {
  const std::map<std::string, int> frames = {{"pallixBackgroundSheet", 1}, {"pallixSheet01", 53}, {"pallixSheet02", 62},
                                             {"pallixSheet03", 51},         {"pallixSheet04", 44}, {"pallixSheet05", 59},
                                             {"pallixSheet06", 24},         {"pallixSheet07", 24}};
  int mainSets = 0, mainFrames = 0;
  for (auto& [m, n] : frames) {
    EXPECT_EQ(sheet(m).module["frames"].size(), static_cast<std::size_t>(n)) << m;
    if (m != "pallixBackgroundSheet") {
      mainFrames += n;
      mainSets += static_cast<int>(sheet(m).module["sets"].size());
    }
  }
  // The totals hang together: 189 stills and 6 animations make 195 sets. The animations have 6 +
  // 20 + 20 + 34 + 24 + 24 = 128 frames, and 189 + 128 = 317.
  EXPECT_EQ(mainSets, 195);
  EXPECT_EQ(mainFrames, 317);
}

TEST_F(AtlasCheck, SetNamesAreUniqueWithinAFamilyAndPressedFormsHaveTheirUpForm) {
  std::set<std::string> names;
  int pressed = 0;
  for (const std::string& m : kMainModules) {
    for (const Json& set : sheet(m).module["sets"]) {
      std::string n = set["name"];
      // One set of names serves all main modules, so a name used in two different sheets is caught
      // as well as one repeated within a sheet.
      EXPECT_TRUE(names.insert(n).second) << "duplicate set " << n;
      const std::string suffix = "Pressed";
      if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) {
        ++pressed;
        // The up form must be in the same module, not just somewhere in the family.
        EXPECT_TRUE(sheet(m).sets.count(n.substr(0, n.size() - suffix.size()))) << n << " has no up form in " << m;
      }
    }
  }
  EXPECT_EQ(pressed, 36);
  EXPECT_FALSE(names.count("background"));
}

TEST_F(AtlasCheck, SetRecordsIndexTheirOwnFrames) {
  for (auto& [m, s] : sheets_) {
    // The number the next set has to start at. Sets must follow each other without gaps or
    // overlaps: one that starts at 10 with 6 frames covers 10 to 15, so the following one starts
    // at 16.
    int next = 1;
    for (const Json& set : s.module["sets"]) {
      std::string n = set["name"];
      int count = set["frameCount"], start = set["startFrame"];
      EXPECT_EQ(start, next) << n;
      next += count;
      EXPECT_EQ(set["frameRate"], 30) << n;
      EXPECT_DOUBLE_EQ(set["fpss"].get<double>(), 0.03) << n;
      for (int k = 0; k < count; ++k) {
        const Json& f = s.frame(start + k);
        EXPECT_EQ(f["name"], n + "-" + std::to_string(k + 1));
        EXPECT_EQ(f["spriteSourceSize"], set["spriteSourceSize"]) << f["name"];
        // The stored pixels lie inside the image and inside the full frame.
        const Json& t = f["textureRect"];
        EXPECT_GE(rectValue(t, "x"), 0);
        EXPECT_GE(rectValue(t, "y"), 0);
        EXPECT_LE(rectValue(t, "x") + rectValue(t, "width"), s.image->w) << f["name"];
        EXPECT_LE(rectValue(t, "y") + rectValue(t, "height"), s.image->h) << f["name"];
        // spriteColorRect places the stored pixels within the full frame, and textureRect gives
        // their size, so offset plus size may reach the full frame's edge but not pass it.
        EXPECT_LE(f["spriteColorRect"]["x"].get<int>() + rectValue(t, "width"), f["spriteSourceSize"]["width"].get<int>());
        EXPECT_LE(f["spriteColorRect"]["y"].get<int>() + rectValue(t, "height"), f["spriteSourceSize"]["height"].get<int>());
      }
      const Json& first = s.frame(start);
      // The set's own rectangle repeats its first frame: the offset comes from spriteColorRect,
      // the size from textureRect.
      const Json& u = set["unscaledSpriteRect"];
      EXPECT_EQ(u["x"], first["spriteColorRect"]["x"]) << n;
      EXPECT_EQ(u["y"], first["spriteColorRect"]["y"]) << n;
      EXPECT_EQ(u["width"], first["textureRect"]["width"]) << n;
      EXPECT_EQ(u["height"], first["textureRect"]["height"]) << n;
    }
    // After the last set, next is one past the final frame, so this fails when frames are left
    // over that belong to no set.
    EXPECT_EQ(static_cast<std::size_t>(next - 1), s.module["frames"].size()) << m;
  }
}

// The still rule: stored whole, art inside a clear 2-pixel margin, registered at the art's corner.
TEST_F(AtlasCheck, StillsKeepTheirMarginAndRegistrationPoint) {
  int stills = 0;
  for (auto& [m, s] : sheets_) {
    for (const Json& set : s.module["sets"]) {
      if (set["frameCount"] != 1) continue;
      ++stills;
      std::string n = set["name"];
      int w = set["spriteSourceSize"]["width"], h = set["spriteSourceSize"]["height"];
      const Json& f = s.frame(set["startFrame"]);
      EXPECT_FALSE(f["spriteTrimmed"].get<bool>()) << n;
      EXPECT_EQ(f["spriteColorRect"]["x"], 0) << n;
      EXPECT_EQ(f["spriteColorRect"]["y"], 0) << n;
      EXPECT_EQ(f["textureRect"]["width"], w) << n;
      EXPECT_EQ(f["textureRect"]["height"], h) << n;
      // The art's corner, 2 pixels in, measured from the centre of the full frame. A width of 95
      // gives 2 - 47.5 = -45.5; dividing by 2.0 keeps the half that an odd size needs.
      EXPECT_DOUBLE_EQ(set["xReference"].get<double>(), 2 - w / 2.0) << n;
      EXPECT_DOUBLE_EQ(set["yReference"].get<double>(), 2 - h / 2.0) << n;
      int x0 = f["textureRect"]["x"], y0 = f["textureRect"]["y"];
      // Gathered over the whole still and checked once after the loops, so a bad margin gives one
      // failure and not one for each pixel.
      bool marginClear = true, hasArt = false;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          bool margin = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
          std::uint8_t a = s.alpha(x0 + x, y0 + y);
          if (margin && a != 0) marginClear = false;
          if (!margin && a != 0) hasArt = true;
        }
      EXPECT_TRUE(marginClear) << n;
      if (n != "buttonHidden") {  // the hidden button is a clear touch area
        EXPECT_TRUE(hasArt) << n;
      }
    }
  }
  EXPECT_EQ(stills, 190);  // 189 of the main family and the background
  const Json& bg = sheet("pallixBackgroundSheet").sets.at("background");
  // By the still rule above, -320 and -480 mean a full frame of 644 x 964: art of 640 x 960 with
  // the 2-pixel margin on each side.
  EXPECT_EQ(bg["xReference"], -320);
  EXPECT_EQ(bg["yReference"], -480);
}

// The expected facts of one animation. The numbers in empty and untrimmed count from 1 within the
// animation, not within the sheet; a frame in neither must be trimmed and have art.
struct AnimRow {
  std::string sheet, name;
  int frames, w, h;
  double xRef, yRef;
  std::set<int> empty, untrimmed;
};

const std::vector<AnimRow> kAnimations = {
    {"pallixSheet02", "greenTileWipe", 6, 95, 94, -45.5, -46, {}, {6}},
    {"pallixSheet02", "effect_buttonKBoardShine", 20, 288, 316, 82, 68, {1, 2, 3, 4, 5, 20}, {}},
    {"pallixSheet05", "effect_buttonKBoardParticleBlocks", 20, 261, 177, 0.5, 8.5, {}, {}},
    {"pallixSheet05", "animStarBurst", 34, 152, 136, -72, -64, {}, {14}},
    {"pallixSheet06", "starsParticles", 24, 218, 264, -105, -128, {23, 24}, {}},
    {"pallixSheet07", "arrowParticles", 24, 241, 217, -116.5, -104.5, {23, 24}, {}},
};

TEST_F(AtlasCheck, AnimationsAreAsTabled) {
  int animated = 0;
  for (auto& [m, s] : sheets_)
    for (const Json& set : s.module["sets"]) animated += set["frameCount"].get<int>() > 1;
  EXPECT_EQ(animated, 6);
  for (const AnimRow& a : kAnimations) {
    SCOPED_TRACE(a.name);
    const Sheet& s = sheet(a.sheet);
    ASSERT_TRUE(s.sets.count(a.name));
    const Json& set = s.sets.at(a.name);
    EXPECT_EQ(set["frameCount"], a.frames);
    EXPECT_DOUBLE_EQ(set["xReference"].get<double>(), a.xRef);
    EXPECT_DOUBLE_EQ(set["yReference"].get<double>(), a.yRef);
    int start = set["startFrame"];
    for (int n = 1; n <= a.frames; ++n) {
      SCOPED_TRACE("frame " + std::to_string(n));
      const Json& f = s.frame(start + n - 1);
      const Json& t = f["textureRect"];
      int tw = t["width"], th = t["height"];
      // A frame without art is still stored, as a single clear pixel at offset 0, 0, so the
      // animation keeps its full frame count.
      if (a.empty.count(n)) {
        EXPECT_TRUE(f["spriteTrimmed"].get<bool>());
        EXPECT_EQ(tw, 1);
        EXPECT_EQ(th, 1);
        EXPECT_EQ(f["spriteColorRect"]["x"], 0);
        EXPECT_EQ(f["spriteColorRect"]["y"], 0);
        EXPECT_EQ(s.alpha(t["x"], t["y"]), 0);
      } else if (a.untrimmed.count(n)) {
        EXPECT_FALSE(f["spriteTrimmed"].get<bool>());
        EXPECT_EQ(tw, a.w);
        EXPECT_EQ(th, a.h);
      } else {
        EXPECT_TRUE(f["spriteTrimmed"].get<bool>());
        // Trimming may shorten just one side, so either dimension being smaller is enough.
        EXPECT_TRUE(tw < a.w || th < a.h) << "a trimmed frame stores less than the full frame";
        // The stored part is tight: it has art on its first row and first column.
        bool topRow = false, leftColumn = false;
        for (int x = 0; x < tw; ++x) topRow = topRow || s.alpha(t["x"].get<int>() + x, t["y"]) != 0;
        for (int y = 0; y < th; ++y) leftColumn = leftColumn || s.alpha(t["x"], t["y"].get<int>() + y) != 0;
        EXPECT_TRUE(topRow && leftColumn);
      }
    }
  }
}

TEST_F(AtlasCheck, ShineFramesLieInsideTheKeyRegion) {
  const Sheet& s = sheet("pallixSheet02");
  const Json& set = s.sets.at("effect_buttonKBoardShine");
  // Frames 6 to 19 are the ones with art; 1 to 5 and 20 are empty in kAnimations, and their offset
  // of 0, 0 would fail the lower bounds.
  for (int n = 6; n <= 19; ++n) {
    const Json& f = s.frame(set["startFrame"].get<int>() + n - 1);
    int x = f["spriteColorRect"]["x"], y = f["spriteColorRect"]["y"];
    int w = f["textureRect"]["width"], h = f["textureRect"]["height"];
    EXPECT_GE(x, 224) << n;
    EXPECT_GE(y, 224) << n;
    // The region is 64 x 92 and ends at 288 and 316, the full frame's own width and height, so it
    // is the bottom right corner of the frame.
    EXPECT_LE(x + w, 224 + 64) << n;
    EXPECT_LE(y + h, 224 + 92) << n;
  }
}

TEST_F(AtlasCheck, WipeEndsOnTheGreenTile) {
  const Sheet& wipe = sheet("pallixSheet02");
  const Sheet& tiles = sheet("pallixSheet03");
  // Start plus 5 is the sixth and last frame, the one kAnimations lists as untrimmed, so its
  // stored pixels cover the whole tile.
  const Json& last = wipe.frame(wipe.sets.at("greenTileWipe")["startFrame"].get<int>() + 5);
  const Json& tile = tiles.frame(tiles.sets.at("tileGreen")["startFrame"]);
  // Asserted, not just expected: the loops below use the tile's size for both images, and a
  // smaller wipe frame would have them read pixels outside it.
  ASSERT_EQ(last["spriteSourceSize"], tile["spriteSourceSize"]);
  ASSERT_EQ(last["textureRect"]["width"], tile["textureRect"]["width"]);
  ASSERT_EQ(last["textureRect"]["height"], tile["textureRect"]["height"]);
  int w = tile["textureRect"]["width"], h = tile["textureRect"]["height"];
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      differing += wipe.pixel(last["textureRect"]["x"].get<int>() + x, last["textureRect"]["y"].get<int>() + y) !=
                   tiles.pixel(tile["textureRect"]["x"].get<int>() + x, tile["textureRect"]["y"].get<int>() + y);
  // Whole pixels are compared, so a difference in colour counts even where both are fully clear.
  EXPECT_EQ(differing, 0);
}

}  // namespace
