/*
 * Builds readable texts of numbers, JSON values and the call stack for log lines. jsonText and
 * getTableKeyValues call each other, but only one level deep: a record inside a dump is written as
 * the word table, which bounds the size of the text.
 */
#include "startup/debugText.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace game {

// Fourteen significant digits hide binary rounding: 0.1 + 0.2 reads 0.3, and 5.0 reads 5. The
// longest such text, with sign and exponent, fits the buffer easily.
std::string numberText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}

std::string jsonText(const engine::Json& v) {
  switch (v.type()) {
    case engine::Json::value_t::null: return "nil";
    case engine::Json::value_t::boolean: return "boolean";
    case engine::Json::value_t::string: return v.get<std::string>();
    case engine::Json::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
    case engine::Json::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
    case engine::Json::value_t::number_float: return numberText(v.get<double>());
    case engine::Json::value_t::object:
    case engine::Json::value_t::array: return "table: " + getTableKeyValues(v);
    default: return "userdata";
  }
}

namespace {
// A value inside a dump: nested records are named, not dumped.
std::string plainText(const engine::Json& v) { return v.is_structured() ? std::string("table") : jsonText(v); }
}  // namespace

std::string getTableKeyValues(const engine::Json& record) {
  std::string out;
  auto pair = [&](const std::string& k, const engine::Json& v) {
    // For a Json argument the plain function above is chosen over the header's template of the
    // same name, which would dump nested records in full.
    out += "Key: " + k + "\nValue: " + plainText(v) + "\n----------\n";
  };
  // Counts list entries only; the dump of an object ends with a count of 0. List keys are written
  // from 1, not 0.
  std::size_t count = 0;
  if (record.is_array()) {
    for (std::size_t i = 0; i < record.size(); ++i) pair(std::to_string(i + 1), record[i]);
    count = record.size();
  } else if (record.is_object()) {
    for (auto it = record.begin(); it != record.end(); ++it) pair(it.key(), it.value());
  }
  return out + "Count: " + std::to_string(count);
}

std::string getCallstack(const std::string& header, int skip) {
  void* frames[64];
  int n = ::backtrace(frames, 64);
  std::string out = header + ":\n";
  // Frame 1 is getCallstack itself; its caller is frame 2.
  for (int i = 1 + std::max(0, skip); i < n; ++i) {
    // A frame that dladdr cannot place keeps the question marks and offset 0, so it still gets its
    // line.
    Dl_info info{};
    std::string source = "?", name = "?";
    std::uintptr_t offset = 0;
    if (::dladdr(frames[i], &info)) {
      if (info.dli_fname) {
        source = info.dli_fname;
        if (auto slash = source.rfind('/'); slash != std::string::npos) source = source.substr(slash + 1);
        // The distance from the module's load base, which stays the same wherever the module is
        // loaded. This hexadecimal offset, not a source line number, is what follows the word line
        // in the text.
        offset = reinterpret_cast<std::uintptr_t>(frames[i]) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
      }
      if (info.dli_sname) {
        int status = 0;
        char* d = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        // Demangling fails for plain C symbols, whose raw name is then used. The demangled text is
        // allocated with malloc, hence the free after the copy; freeing null does nothing.
        name = status == 0 && d ? d : info.dli_sname;
        std::free(d);
        if (auto paren = name.find('('); paren != std::string::npos) name.resize(paren);
      }
    }
    char line[32];
    std::snprintf(line, sizeof line, "0x%" PRIxPTR, offset);
    out += "\t[" + source + "]:" + name + "() line:" + line + "\n";
  }
  return out;
}

}  // namespace game
