#include "network/secretMasker.h"

#include <array>
#include <cctype>

#include "app.h"
#include "engine/net/percentEncode.h"
#include "startup/utils.h"

namespace game {

SecretMasker& App::secretMasker() { return module<SecretMasker>(); }

namespace {

// A store receipt with its signature proves a purchase: whoever holds one could claim it.
constexpr std::array<std::string_view, 11> kKeys = {"password",     "doublelogintoken", "facebookaccesstoken",
                                                     "facebooktoken", "key",              "token",
                                                     "access_token", "receipt",          "transactionreceipt",
                                                     "signature",    "signeddata"};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

void replaceAll(std::string& text, const std::string& what) {
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 4))
    text.replace(at, what.size(), SecretMasker::hidden);
}

// A record's key/value dump (getTableKeyValues): "Key: NAME\nValue: VALUE\n----------\n".
// At `i` (the start of "Key: "), appends the entry's head to `out`, and the value as "****"
// when NAME is a secret key; gives the position after what it took, or npos when no dump
// entry starts there. "Key" there names the entry, not a secret key of its own.
std::size_t maskDumpEntry(std::string_view in, std::size_t i, std::string& out) {
  constexpr std::string_view head = "Key: ", valueHead = "\nValue: ", next = "\n----------";
  if (in.substr(i, head.size()) != head) return std::string_view::npos;
  std::size_t nameEnd = in.find('\n', i + head.size());
  if (nameEnd == std::string_view::npos || in.substr(nameEnd, valueHead.size()) != valueHead)
    return std::string_view::npos;
  std::string_view name = in.substr(i + head.size(), nameEnd - i - head.size());
  std::size_t v = nameEnd + valueHead.size();
  out.append(in.substr(i, v - i));
  if (!SecretMasker::isSecretKey(name)) return v;  // the value is masked like any text
  std::size_t e = in.find(next, v);
  if (e == std::string_view::npos) e = in.size();
  if (e > v) out += SecretMasker::hidden;
  return e;
}

// Masks the value after every secret key: `key: value` (a header, to the end of the line),
// `key=value` (a query or form pair, to the next & # or blank), `"key": "value"` or
// `"key": value` (JSON, to the closing quote or the next , } ]) and a record dump's entry
// of that key.
std::string maskKeyed(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    if (!isWordChar(in[i]) || (i > 0 && isWordChar(in[i - 1]))) {
      out += in[i++];
      continue;
    }
    if (std::size_t after = maskDumpEntry(in, i, out); after != std::string_view::npos) {
      i = after;
      continue;
    }
    std::size_t end = i;
    while (end < in.size() && isWordChar(in[end])) ++end;
    std::string_view word = in.substr(i, end - i);
    out.append(word);
    i = end;
    if (!SecretMasker::isSecretKey(word)) continue;
    std::size_t j = i;
    bool quotedKey = j < in.size() && in[j] == '"';
    if (quotedKey) ++j;
    while (j < in.size() && in[j] == ' ') ++j;
    if (j >= in.size() || (in[j] != ':' && in[j] != '=')) continue;
    char sep = in[j++];
    while (j < in.size() && (in[j] == ' ' || in[j] == '\t')) ++j;
    out.append(in.substr(i, j - i));
    std::size_t v = j;
    if (v < in.size() && in[v] == '"') {
      out += '"';
      ++v;
      while (v < in.size() && in[v] != '"') v += (in[v] == '\\' && v + 1 < in.size()) ? 2 : 1;
    } else if (sep == '=') {
      while (v < in.size() && in[v] != '&' && in[v] != '#' && in[v] != ' ' && in[v] != '\n' && in[v] != '"' &&
             in[v] != '\t')
        ++v;
    } else {
      while (v < in.size() && in[v] != '\n' && in[v] != ',' && in[v] != '}' && in[v] != ']') ++v;
    }
    if (v > j) out += SecretMasker::hidden;
    i = v;
  }
  return out;
}

}  // namespace

bool SecretMasker::isSecretKey(std::string_view key) {
  for (auto k : kKeys)
    if (equalsNoCase(key, k)) return true;
  return false;
}

void SecretMasker::remember(const std::string& secret) {
  // Too short a value would mask ordinary text; such a secret is still caught by its key.
  if (secret.size() >= 4) secrets_.insert(secret);
}

std::string SecretMasker::mask(std::string_view text) const {
  std::string out = maskKeyed(text);
  for (auto& s : secrets_) {
    replaceAll(out, s);
    std::string enc = engine::percentEncode(s);
    if (enc != s) replaceAll(out, enc);
  }
  return out;
}

}  // namespace game
