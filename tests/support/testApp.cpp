/*
 * Wires an App to a fresh test engine and fills resource folders for it. The constructor turns the
 * test's options into the app's, diverts the native log into a list, and unless told otherwise
 * runs the start-up and the network steps.
 */
#include "support/testApp.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "data/dictionarySingleton.h"
#include "network/connectivityMonitor.h"
#include "network/requestManager.h"
#include "network/requests.h"
#include "sdk/nativeExtension.h"

namespace testing_support {

namespace fs = std::filesystem;

TestApp::TestApp() : TestApp(Options{}) {}

TestApp::TestApp(Options opts) : errors_(std::make_shared<std::vector<std::string>>()) {
  engine_ = std::make_unique<TestEngine>(opts.profile, opts.resourceDir);
  game::AppOptions ao;
  // The log sink gets its own share of the list, so the list lives as long as either the sink or
  // this object.
  auto errors = errors_;
  bool withExt = opts.nativeExtension;
  ao.makeNativeExtension = [errors, withExt](engine::Runtime& rt) -> std::unique_ptr<sdk::NativeExtension> {
    if (!withExt) return nullptr;
    auto ext = std::make_unique<sdk::NativeExtension>(rt);
    ext->setLogSink([errors](int level, const std::string& text) {
      // Lines of other levels are dropped, so errorLines() holds level 4 only.
      if (level == 4) errors->push_back(text);
    });
    return ext;
  };
  ao.makePlatformSdk = std::move(opts.makePlatformSdk);
  ao.makeSocialSdk = std::move(opts.makeSocialSdk);
  ao.serverHost = opts.serverHost;
  ao.caFile = opts.caFile;
  ao.watchReachability = opts.watchReachability;
  ao.keystoreDir = opts.keystoreDir;
  ao.sharedKeystoreDir = opts.sharedKeystoreDir;
  app_ = std::make_unique<game::App>(engine_->rt(), std::move(ao));
  // Without the start the app is built but idle; the test may call startNetwork() itself later.
  if (!opts.start) return;
  app_->start();
  startNetwork();
}

void startNetwork(game::App& a) {
  a.requestManager().init();
  a.dictionarySingleton().init(a.connectivityMonitor(), a.requests());
  a.connectivityMonitor().start();
}

TestApp::~TestApp() {
  // The app was built on the engine's runtime, so it must go before the engine.
  app_.reset();
  engine_.reset();
}

bool TestApp::hasError(const std::string& text) const {
  for (auto& l : *errors_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

void TestResources::write(const std::string& relPath, const std::string& text) const {
  fs::path p = fs::path(path()) / relPath;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

void TestResources::writeWav(const std::string& relPath, double ms) const {
  const std::uint32_t rate = 8000, bytesPerSample = 2;
  // Part samples are cut off before the size in bytes is taken: 250 ms gives 2000 samples and 4000
  // bytes, 0.1 ms gives none.
  std::uint32_t dataBytes = static_cast<std::uint32_t>(ms * rate / 1000.0) * bytesPerSample;
  std::string out;
  // Numbers are written lowest byte first, as WAV needs, whatever the machine's own byte order.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff); };
  auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff); };
  out += "RIFF";
  // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
  // the data chunk's header, then the samples.
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * bytesPerSample);
  u16(static_cast<std::uint16_t>(bytesPerSample));
  u16(16);
  out += "data";
  u32(dataBytes);
  out.append(dataBytes, '\0');
  write(relPath, out);
}

bool TestResources::copyFromBuild(const std::string& relPath) const {
  fs::path to = fs::path(path()) / relPath;
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  // This call sets the error code anew, so the result is the copy's own; a folder that could not
  // be made shows up as a failed copy.
  fs::copy_file(fs::path(TINDRAL_RESOURCE_DIR) / relPath, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

}  // namespace testing_support
