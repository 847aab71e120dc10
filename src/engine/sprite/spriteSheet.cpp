/*
 * Turns a sheet's JSON description into checked definitions, then into the shared objects that
 * sprites draw from. fromJson() does all the checking: its helpers throw on bad data, and it turns
 * that into a null result with a message. load() relies on those checks and builds one sheet plus
 * a set per definition without testing the ranges again. The definitions stay in the module, so
 * load() can run again after destroy().
 */
#include "engine/sprite/spriteSheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/files.h"

namespace engine::sprite {

namespace {

// Carries a message that names the module and the faulty part up to fromJson(), which catches it;
// it does not leave the parser.
struct BadModule : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The result refers into `j`, so it is good only while `j` lives. A value that is not an object is
// reported as missing the key.
const Json& field(const Json& j, const char* key, const std::string& where) {
  if (!j.is_object() || !j.contains(key)) throw BadModule(where + ": missing '" + key + "'");
  return j[key];
}

double number(const Json& j, const char* key, const std::string& where) {
  const Json& v = field(j, key, where);
  if (!v.is_number()) throw BadModule(where + ": '" + key + "' is not a number");
  return v.get<double>();
}

// The fallback stands in for an absent key only. A key that is there with the wrong type still
// throws, so "frameRate": "30" is refused and not read as the default.
double numberOr(const Json& j, const char* key, double fallback, const std::string& where) {
  if (!j.is_object() || !j.contains(key)) return fallback;
  return number(j, key, where);
}

// Accepts 12 and 12.0 but refuses 12.5. The range test is written as a negation so that NaN, which
// fails every comparison, is refused too; the limits also keep the result within int.
int whole(const Json& j, const char* key, const std::string& where) {
  double v = number(j, key, where);
  // The range first: casting a value beyond long long (1e300, say) is undefined.
  if (!(v >= -1e7 && v <= 1e7) || v != static_cast<double>(static_cast<long long>(v)))
    throw BadModule(where + ": '" + key + "' is not a whole number");
  return static_cast<int>(v);
}

// Only textureRect is required. Without spriteColorRect the art sits at 0, 0, and without
// spriteSourceSize the stored rectangle counts as the full frame, so a 40 by 30 cut gives a 40 by
// 30 source.
FrameRecord parseFrame(const Json& f, const std::string& where) {
  FrameRecord r;
  if (f.contains("name") && f["name"].is_string()) r.name = f["name"].get<std::string>();
  const Json& tr = field(f, "textureRect", where);
  r.textureRect = {whole(tr, "x", where), whole(tr, "y", where), whole(tr, "width", where), whole(tr, "height", where)};
  if (r.textureRect.width <= 0 || r.textureRect.height <= 0) throw BadModule(where + ": empty textureRect");
  if (f.contains("spriteColorRect")) {
    const Json& cr = f["spriteColorRect"];
    r.colorX = whole(cr, "x", where);
    r.colorY = whole(cr, "y", where);
  }
  if (f.contains("spriteSourceSize")) {
    const Json& ss = f["spriteSourceSize"];
    r.sourceWidth = whole(ss, "width", where);
    r.sourceHeight = whole(ss, "height", where);
  } else {
    r.sourceWidth = r.textureRect.width;
    r.sourceHeight = r.textureRect.height;
  }
  if (r.sourceWidth <= 0 || r.sourceHeight <= 0) throw BadModule(where + ": empty spriteSourceSize");
  r.trimmed = f.contains("spriteTrimmed") && f["spriteTrimmed"].is_boolean() && f["spriteTrimmed"].get<bool>();
  return r;
}

}  // namespace

std::shared_ptr<SheetModule> SheetModule::fromJson(const std::string& name, const Json& j,
                                                   const std::string& resourceDir, std::string* error) {
  auto m = std::make_shared<SheetModule>();
  m->name_ = name;
  try {
    if (!j.is_object()) throw BadModule(name + ": not a JSON object");
    // When both keys are present, "imagePath" wins.
    const char* imageKey = j.contains("imagePath") ? "imagePath" : "image";
    const Json& image = field(j, imageKey, name);
    if (!image.is_string() || image.get<std::string>().empty()) throw BadModule(name + ": no image path");
    std::string img = image.get<std::string>();
    // A path with a leading slash is kept as it is, and so is any path when resourceDir is empty;
    // otherwise "/res" and "ui.png" give "/res/ui.png".
    m->imagePath_ = (!img.empty() && img[0] == '/') || resourceDir.empty() ? img : resourceDir + "/" + img;
    m->durationScale_ = numberOr(j, "durationScale", 1000, name);

    // Sets come as a list in the module's order, or as a table by name (ordered by frame).
    std::vector<std::pair<std::string, const Json*>> setJson;
    const Json& sets = field(j, "sets", name);
    if (sets.is_array()) {
      for (const auto& s : sets) {
        const Json& n = field(s, "name", name + ": set");
        if (!n.is_string()) throw BadModule(name + ": a set name is not text");
        setJson.emplace_back(n.get<std::string>(), &s);
      }
    } else if (sets.is_object()) {
      // The list points into `j` instead of copying, which holds because `j` outlives this call.
      // Sets with equal or absent startFrame keep the table's order, as the sort is stable.
      for (auto it = sets.begin(); it != sets.end(); ++it) setJson.emplace_back(it.key(), &it.value());
      std::stable_sort(setJson.begin(), setJson.end(), [&](auto& a, auto& b) {
        return numberOr(*a.second, "startFrame", 0, name) < numberOr(*b.second, "startFrame", 0, name);
      });
    } else {
      throw BadModule(name + ": 'sets' is neither a list nor a table");
    }

    // The frame list: given whole, or as the concatenation of the sets' own lists.
    bool topFrames = j.contains("frames");
    // With a shared list, the sets pick their ranges by startFrame and frameCount. Without one,
    // each set must bring its own frames and its range is worked out below.
    if (topFrames) {
      const Json& frames = j["frames"];
      if (!frames.is_array()) throw BadModule(name + ": 'frames' is not a list");
      for (std::size_t i = 0; i < frames.size(); ++i)
        m->frames_.push_back(parseFrame(frames[i], name + ": frame " + std::to_string(i + 1)));
    }

    for (const auto& entry : setJson) {
      const std::string& setName = entry.first;  // a plain name: lambdas below capture it
      const Json* sj = entry.second;
      std::string where = name + ": set " + setName;
      // load() keys the sets by name, so a repeated name would hide one of them.
      if (std::any_of(m->sets_.begin(), m->sets_.end(), [&](auto& d) { return d.name == setName; }))
        throw BadModule(where + " appears twice");
      SetDef d;
      d.name = setName;
      if (!topFrames) {
        const Json& own = field(*sj, "frames", where);
        if (!own.is_array() || own.empty()) throw BadModule(where + ": no frames");
        // Taken before the set's frames are appended: with 5 frames already read, a set of 3
        // starts at frame 6 and ends at 8.
        d.startFrame = static_cast<int>(m->frames_.size()) + 1;
        for (std::size_t i = 0; i < own.size(); ++i)
          m->frames_.push_back(parseFrame(own[i], where + " frame " + std::to_string(i + 1)));
        d.frameCount = static_cast<int>(own.size());
      } else {
        d.startFrame = whole(*sj, "startFrame", where);
        d.frameCount = whole(*sj, "frameCount", where);
      }
      // Frames count from 1, so the last one is start + count - 1. Of 8 frames, start 6 with count
      // 3 ends at 8 and passes; count 4 would end at 9 and is refused. load() slices the list on
      // the strength of this check.
      if (d.frameCount < 1 || d.startFrame < 1 ||
          d.startFrame + d.frameCount - 1 > static_cast<int>(m->frames_.size()))
        throw BadModule(where + ": frames out of range");
      d.frameRate = numberOr(*sj, "frameRate", 30, where);
      // load() divides by the rate to get the duration.
      if (d.frameRate <= 0) throw BadModule(where + ": frameRate must be positive");
      const FrameRecord& first = m->frames_[static_cast<std::size_t>(d.startFrame - 1)];
      // A still's registration point is its art's top-left corner, inside the 2-pixel margin.
      d.xReference = numberOr(*sj, "xReference", 2 - first.sourceWidth / 2.0, where);
      // A full frame 60 high gives 2 - 30 = -28, which regY() turns back into 30 - 28 = 2 from the
      // top.
      d.yReference = numberOr(*sj, "yReference", 2 - first.sourceHeight / 2.0, where);
      m->sets_.push_back(d);
    }
  } catch (const std::exception& e) {
    // Catches the JSON library's exceptions as well as BadModule. The half-filled module is
    // dropped, so a caller gets a complete one or none.
    if (error) *error = e.what();
    return nullptr;
  }
  return m;
}

std::shared_ptr<SheetModule> SheetModule::fromFile(const std::string& name, const std::string& path,
                                                   const std::string& resourceDir, std::string* error) {
  auto j = readJsonFile(path, error);
  if (!j) return nullptr;
  return fromJson(name, *j, resourceDir, error);
}

// Each call builds new objects and replaces the remembered ones. The returned reference is to the
// member itself, so a later load() or destroy() changes what it shows. A missing image is reported
// but does not stop the load.
const SheetModule::Loaded& SheetModule::load() {
  // Without its image every sprite of the sheet draws nothing: say so, once per load.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(imagePath_, ec))
    std::fprintf(stderr, "tindral: sprite sheet %s: its image %s is missing; its sprites draw nothing\n",
                 name_.c_str(), imagePath_.c_str());
  // Each set holds this sheet, so a sprite that keeps its set also keeps the sheet after
  // destroy().
  auto sheet = std::make_shared<SpriteSheet>();
  sheet->imagePath = imagePath_;
  sheet->frames = frames_;
  Loaded out;
  out.sheet = sheet;
  for (const auto& d : sets_) {
    auto s = std::make_shared<SpriteSet>();
    s->name = d.name;
    s->sheet = sheet;
    s->startFrame = d.startFrame;
    s->frameCount = d.frameCount;
    s->frameRate = d.frameRate;
    s->fpss = d.frameRate / 1000.0;
    s->xReference = d.xReference;
    s->yReference = d.yReference;
    // startFrame 6 with count 3 copies indexes 5 to 7.
    auto begin = frames_.begin() + (d.startFrame - 1);
    s->frames.assign(begin, begin + d.frameCount);
    // The first frame speaks for the whole set: its source size becomes the set's size. There is
    // one, since frameCount is at least 1.
    const FrameRecord& first = s->frames.front();
    s->sourceWidth = first.sourceWidth;
    s->sourceHeight = first.sourceHeight;
    s->unscaledSpriteRect = {first.colorX, first.colorY, first.textureRect.width, first.textureRect.height};
    // 12 frames at 30 per second last 0.4 s, which the default scale of 1000 turns into 400 ms.
    s->sequence = {d.name, d.startFrame, d.frameCount, d.frameCount / d.frameRate * durationScale_, 1};
    out.setInfo[d.name] = s;
    out.setOrder.push_back(d.name);
  }
  loaded_ = std::move(out);
  return loaded_;
}

void SheetModule::destroy() { loaded_ = {}; }

}  // namespace engine::sprite
