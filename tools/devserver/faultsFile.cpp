/*
 * Turns a JSON list of faults into (key, fault) pairs in list order. The first bad entry throws
 * with its position, so a caller gets the whole list or an exception, not a part of it.
 */
#include "devserver/faultsFile.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace devserver {

std::vector<std::pair<std::string, Fault>> readFaultsFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the faults file " + path);
  // With exceptions off, broken JSON parses to a discarded value, which is no array, so it ends in
  // the same error as a non-list.
  nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  if (!list.is_array()) throw std::runtime_error(path + ": a JSON list of faults is expected");
  std::vector<std::pair<std::string, Fault>> out;
  for (const auto& e : list) {
    // Counts from 1: with two entries accepted, the message says "entry 3". This holds because an
    // entry is either appended or ends the call.
    auto where = [&] { return path + ": entry " + std::to_string(out.size() + 1); };
    if (!e.is_object()) throw std::runtime_error(where() + " is not an object");
    std::string key;
    // A type wins over a path when both are given; the integer 1719 and the string "1719" make the
    // same key.
    if (e.contains("type") && (e["type"].is_string() || e["type"].is_number_integer()))
      key = e["type"].is_string() ? e["type"].get<std::string>() : std::to_string(e["type"].get<int>());
    else if (e.contains("path") && e["path"].is_string() && e["path"].get<std::string>().starts_with("/"))
      key = e["path"].get<std::string>();
    else
      throw std::runtime_error(where() + " names no type and no path");
    Fault f;
    // An absent name leaves the field at the default Fault gives it.
    auto number = [&](const char* name, int& field) {
      if (!e.contains(name)) return;
      if (!e[name].is_number_integer()) throw std::runtime_error(where() + ": " + name + " must be a whole number");
      field = e[name].get<int>();
    };
    auto flag = [&](const char* name, bool& field) {
      if (!e.contains(name)) return;
      if (!e[name].is_boolean()) throw std::runtime_error(where() + ": " + name + " must be true or false");
      field = e[name].get<bool>();
    };
    number("delayMs", f.delayMs);
    number("holdMs", f.holdMs);
    number("times", f.times);
    if (e.contains("status")) {
      int s = 0;
      number("status", s);
      if (s < 100 || s > 999) throw std::runtime_error(where() + ": status must be 100 to 999");
      f.status = s;
    }
    flag("empty", f.emptyBody);
    flag("drop", f.dropConnection);
    flag("lose", f.lose);
    out.emplace_back(key, f);
  }
  return out;
}

}  // namespace devserver
