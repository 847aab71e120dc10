// Every local file the game reads at start, spoiled in each way a disk, a crash or a curious
// player can spoil it, through the whole start on the virtual clock: the game reaches its
// first scene without the crash alert, and a player's own file is kept aside, never lost.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/dictionaryNetwork.h"
#include "data/dictionarySingleton.h"
#include "network/client.h"
#include "sdk/platformSdk.h"
#include "startup/boot.h"
#include "startup/responder.h"
#include "startup/settings.h"
#include "storyboard/storyboard.h"
#include "support/bootFakes.h"
#include "support/testApp.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BootFakes;
using testing_support::TestApp;

enum class Where { documents, temporary, content };

struct LocalFile {
  const char* name;  // in its folder; content files under the resource folder
  Where where;
  const char* keptAs = nullptr;  // a player's file that is moved aside when it cannot be used
  // What reads it in the online start, whose steps the boot runs through stand-ins here.
  void (*read)(game::App&) = nullptr;
  // Made first in the file's folder: what makes the game read it.
  void (*prepare)(const fs::path& dir) = nullptr;
};

// The online side as the dictionary sees it: reachable at once, and a download that never
// answers.
struct QuietNetwork : game::data::Reachability, game::data::DictionaryDownloads {
  bool isReachable() const override { return true; }
  bool beforeFirstPoll() const override { return false; }
  void addListener(std::function<void()>) override {}
  void getDictionary(const std::string&, const std::string&, std::function<void()>, std::function<void()>) override {}
};

void loadTheDictionary(game::App& app) {
  static QuietNetwork net;
  app.dictionarySingleton().init(net, net);
  app.dictionarySingleton().load();
}

void readTheCachedLogin(game::App& app) { app.client().getCachedKavoData("qvid"); }

// A returning player's login, whose key the keystore of the documents folder holds.
void aCachedLogin(const fs::path& keystore) {
  std::ofstream(keystore.parent_path() / "qvid") << R"({"id": 5})";
  fs::permissions(keystore, fs::perms::owner_all, fs::perm_options::replace);
}

const LocalFile kFiles[] = {
    {"settings", Where::documents, game::Settings::badFileName},
    {sdk::PlatformSdk::stateFileName, Where::documents, sdk::PlatformSdk::badStateFileName},
    {game::Responder::versionFile, Where::documents},
    {sdk::PlatformSdk::outboxFileName, Where::temporary},
    {"content/variables.json", Where::content},
    {"content/fonts.json", Where::content},
    {"content/strings/lang/eng_us.json", Where::content},
    {"content/strings/version.txt", Where::content},
    {"content/tut_trie.txt", Where::content},
    {"content/plugins/tovaCustomEventsfree.json", Where::content},
    {"content/atlasses/pallixBackgroundSheet.json", Where::content},
    {"trie", Where::temporary, nullptr, loadTheDictionary},
    {".keystore/qvid", Where::documents, nullptr, readTheCachedLogin, aCachedLogin},
};

struct Spoil {
  const char* name;
  bool replacesAFile;  // leaves a file of the player's to keep (not a FIFO or a link)
  std::function<void(const fs::path& file, const std::string& original)> apply;
};

void write(const fs::path& p, const std::string& text) {
  fs::remove(p);
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

const Spoil kSpoils[] = {
    {"deeplyNested", true,
     [](const fs::path& p, const std::string&) { write(p, "{\"a\":" + std::string(60000, '[') + std::string(60000, ']') + "}"); }},
    {"huge", true,
     [](const fs::path& p, const std::string&) {
       write(p, "{");
       fs::resize_file(p, std::uintmax_t{64} << 20);  // sparse: 64 MiB that cost nothing to make
     }},
    {"fifo", false,
     [](const fs::path& p, const std::string&) {
       fs::remove(p);
       ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
     }},
    {"linkToDevZero", false,
     [](const fs::path& p, const std::string&) {
       fs::remove(p);
       fs::create_symlink("/dev/zero", p);
     }},
    {"wrongTypes", true, [](const fs::path& p, const std::string&) { write(p, R"([1e300, "x", null, {"k": -1}, true])"); }},
    {"truncated", true,
     [](const fs::path& p, const std::string& original) { write(p, original.substr(0, original.size() / 2)); }},
    {"binary", true, [](const fs::path& p, const std::string&) { write(p, std::string("\x89\0\xff{\x01\"", 6) + "\xfe\xfd"); }},
};

// What a real copy of each player's file holds, so that half of it is a real torn write.
std::string sample(const LocalFile& f) {
  const std::string n = f.name;
  if (n == "settings") return R"({"sounds": true, "tutorialPlayed": false, "VelkaUID": "device-7"})";
  if (n == sdk::PlatformSdk::stateFileName) return R"({"install": "inst-1", "sharing": true, "nextSeq": 12})";
  if (n == game::Responder::versionFile) return "1.0.0";
  if (n == sdk::PlatformSdk::outboxFileName) return "{\"seq\": 1, \"event\": \"A\"}\n{\"seq\": 2, \"event\": \"B\"}\n";
  if (n == "trie") return "ABBEY\nABBOT\nCRANE\n";
  if (n == ".keystore/qvid") return "KEY-5";
  std::ifstream in(fs::path(TINDRAL_RESOURCE_DIR) / n, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Case {
  const LocalFile* file;
  const Spoil* spoil;
};

std::vector<Case> allCases() {
  std::vector<Case> out;
  for (const auto& f : kFiles)
    for (const auto& s : kSpoils) out.push_back({&f, &s});
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& i) {
  std::string n = fs::path(i.param.file->name).filename().string() + "_" + i.param.spoil->name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

class StartWithASpoiledFile : public ::testing::TestWithParam<Case> {
 protected:
  testing_support::TempDir resources;
};

TEST_P(StartWithASpoiledFile, ReachesItsFirstSceneAndKeepsThePlayersFile) {
  const LocalFile& f = *GetParam().file;
  const Spoil& spoil = *GetParam().spoil;
  TestApp::Options o;
  o.start = false;
  if (f.where == Where::content) {
    fs::copy(TINDRAL_RESOURCE_DIR, resources.path(), fs::copy_options::recursive);
    o.resourceDir = resources.path();
  }
  TestApp t(o);
  const fs::path dir = f.where == Where::documents   ? fs::path(t.engine().documentsDir())
                       : f.where == Where::temporary ? fs::path(t.engine().tempDir())
                                                     : fs::path(resources.path());
  const fs::path file = dir / f.name;
  const std::string original = sample(f);
  fs::create_directories(file.parent_path());
  if (f.prepare) f.prepare(file.parent_path());
  spoil.apply(file, original);
  std::string spoiled;
  if (spoil.replacesAFile && std::string(spoil.name) != "huge") {
    std::ifstream in(file, std::ios::binary);
    spoiled.assign(std::istreambuf_iterator<char>(in), {});
  }

  t.app().start();
  BootFakes fakes(t.app());
  fakes.net.firstPollPending = false;
  fakes.net.reachable = true;
  t.app().boot().boot();
  t.app().responder().write("launch", engine::Json::object());  // the desktop shell's, as at start
  if (f.read) f.read(t.app());
  t.runFor(1500);

  EXPECT_FALSE(t.engine().currentAlert()) << "no crash alert";
  const std::string scene = t.app().storyboard().getCurrentSceneName();
  EXPECT_TRUE(scene == "scenes.tutorial" || scene == "scenes.login") << scene;
  if (f.keptAs && std::string(spoil.name) == "huge") {
    EXPECT_EQ(fs::file_size(dir / f.keptAs), std::uintmax_t{64} << 20) << "kept as " << f.keptAs;
  } else if (f.keptAs && spoil.replacesAFile) {
    // The player's file, whatever it holds, is still there to look at.
    std::ifstream in(dir / f.keptAs, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), spoiled) << "kept as " << f.keptAs;
  }
  if (f.keptAs) {
    // Whatever stood there, a FIFO and a link too, is still there to look at.
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir / f.keptAs))) << "kept as " << f.keptAs;
    // A fresh file took its place, and the game goes on saving.
    t.app().settings().set("sounds", false);
    EXPECT_TRUE(t.app().settings().save());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StartWithASpoiledFile, ::testing::ValuesIn(allCases()), caseName);

}  // namespace

namespace {

// What writes a kill interrupted left behind goes at the next start: in the documents folder
// (one copy only) all of it, in the temporary folder (which copies on other documents folders
// may share) only what no running write can still be busy with; anything else stays.
TEST(StartUpFiles, LeftoversOfInterruptedWritesAreRemovedAtStart) {
  TestApp::Options o;
  o.start = false;
  TestApp t(o);
  const fs::path docs = t.engine().documentsDir(), tmp = t.engine().tempDir();
  fs::create_directories(docs / ".keystore");
  fs::permissions(docs / ".keystore", fs::perms::owner_all, fs::perm_options::replace);
  auto make = [](const fs::path& p, double ageSeconds = 0) {
    std::ofstream(p) << "x";
    if (ageSeconds > 0)
      fs::last_write_time(p, fs::file_time_type::clock::now() -
                                 std::chrono::duration_cast<fs::file_time_type::duration>(
                                     std::chrono::duration<double>(ageSeconds)));
  };
  const double old = game::App::kSharedFolderStaleSeconds + 60;
  const fs::path gone[] = {docs / "settings.tmp-Ab12Cd", docs / "guest.tmp-zZ09aa", docs / ".keystore/.guest.tmpQw34Er",
                           tmp / "trie.tmp-Xy34Zw", tmp / ".trie.part-Qw12Er"};
  const fs::path kept[] = {docs / "settings", docs / "notes.tmp-old", docs / "a.tmp-Ab12Cd.txt", tmp / "log.tmp-Fresh1",
                           tmp / ".icon.part-Fresh2", tmp / "picture.tmp-Ab12"};
  for (const auto& p : gone) make(p, p.parent_path() == tmp ? old : 0);
  for (const auto& p : kept) make(p);
  fs::create_directories(docs / "folder.tmp-Ab12Cd");

  t.app().start();
  t.app().client();  // the keystore's own leftovers go once the client opens it

  for (const auto& p : gone) EXPECT_FALSE(fs::exists(p)) << p;
  for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::is_directory(docs / "folder.tmp-Ab12Cd"));
}

}  // namespace
