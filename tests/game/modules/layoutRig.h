/*
 * Builds layout JSON from string parts and runs a test app on a resource folder that holds it. The
 * text nests outward: sprite() results go, joined by commas, into layer(), layers likewise into
 * piece(), and Rig::layout() writes the outcome as a file. A test writes its layouts, calls
 * start() and only then uses t, which is null before.
 */
#pragma once
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app.h"
#include "support/testApp.h"

namespace layout_rig {

// A fixture that cannot be opened yields an empty string, not an error, so a misspelt name first
// shows where the text is used.
inline std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TINDRAL_SOURCE_DIR) + "/tests/engine/sprite/fixtures/" + name + ".json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One instance as a layout file writes it.
inline std::string sprite(const std::string& name, const std::string& set, double x, double y,
                          const std::string& extra = "") {
  return R"({"kind": "sprite", "name": ")" + name + R"(", "set": ")" + set + R"(", "x": )" + std::to_string(x) +
         R"(, "y": )" + std::to_string(y) + extra + "}";
}

inline std::string piece(const std::string& layers) { return R"({"layers": [)" + layers + "]}"; }
inline std::string layer(const std::string& name, const std::string& instances) {
  return R"({"name": ")" + name + R"(", "instances": [)" + instances + "]}";
}

// An app on a resource folder holding the fixture family "content.atlasses.fam" and layouts.
struct Rig {
  // Declared before t, so it is destroyed after it and outlives the app that reads from it.
  testing_support::TestResources res;
  std::unique_ptr<testing_support::TestApp> t;
  Rig() {
    res.write("content/atlasses/fam01.json", fixture("fixtureSheet01"));
    res.write("content/atlasses/fam02.json", fixture("fixtureSheet02"));
    res.write("content/audio/Softkey.wav", "RIFF");
  }
  void layout(const std::string& pieceName, const std::string& text) {
    res.write("content/layouts/" + pieceName + ".json", text);
  }
  void start(int pixelWidth = 640, int pixelHeight = 960) {
    testing_support::TestApp::Options o;
    o.resourceDir = res.path();
    o.profile.pixelWidth = pixelWidth;
    o.profile.pixelHeight = pixelHeight;
    t = std::make_unique<testing_support::TestApp>(o);
  }
};

}  // namespace layout_rig
