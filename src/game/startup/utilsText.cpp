/*
 * Text and number helpers: cutting and cleaning UTF-8 text, time-since labels, URL coding and
 * switches, receipt encoding and module paths. Most work on plain strings and touch no state; the
 * switch, language and disk helpers ask the app's other modules. Lengths for trimming are counted
 * in characters by skipping UTF-8 continuation bytes, so a cut does not split a character.
 */
#include <algorithm>
#include <cctype>
#include <cmath>

#include "app.h"
#include "lang/hal.h"
#include "plugins/nativeWrapper.h"
#include "startup/constants.h"
#include "startup/utils.h"

namespace game {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
// The ASCII check keeps bytes of multi-byte characters from being classed as blanks by the locale;
// isPunct does the same.
bool isBlank(unsigned char c) { return c < 0x80 && std::isspace(c); }
bool isPunct(unsigned char c) { return c < 0x80 && std::ispunct(c); }

// Lowers ASCII letters only; the bytes of other UTF-8 characters pass through unchanged.
std::string lower(std::string s) {
  for (auto& c : s)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text. Turning "\n" into "\r\n" would otherwise find its
  // own output again and never end.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The time-since steps: passing a step's limit divides by its divisor and goes on.
struct TimeStep {
  double limit;
  const char* key;
  double divisor;
};
constexpr TimeStep kTimeSteps[] = {
    {60, "MainMenu_TimeSince_LessThanOneMinute", 60}, {2, "MainMenu_TimeSince_OneMinute", 1},
    {60, "MainMenu_TimeSince_Minutes", 60},           {2, "MainMenu_TimeSince_OneHour", 1},
    {24, "MainMenu_TimeSince_Hours", 24},             {2, "MainMenu_TimeSince_OneDay", 1},
};

}  // namespace

std::string Utils::getTimeString(double seconds) const {
  auto [key, whole] = getTimeStep(seconds);
  return app_.hal().format(key, whole).value_or("");
}

// Walks kTimeSteps, converting units as limits are passed. 90 seconds passes the first limit,
// becomes 1.5 and stops at OneMinute with 1. 10800 seconds becomes 180 minutes, then 3 hours, and
// stops at Hours with 3. Passing every limit leaves a count of days. A value equal to a limit
// stays in that step.
std::pair<const char*, long long> Utils::getTimeStep(double seconds) {
  // A time ahead of the clock (or not a number) reads as no time passed; a huge one is
  // held to a count that still fits the whole-number conversion below.
  constexpr double kMaxSeconds = 1e15;
  double t = std::isnan(seconds) || seconds < 0 ? 0 : std::min(seconds, kMaxSeconds);
  const char* key = "MainMenu_TimeSince_Days";
  for (const auto& step : kTimeSteps) {
    if (step.limit < t) {
      t /= step.divisor;
    } else {
      key = step.key;
      break;
    }
  }
  return {key, static_cast<long long>(std::floor(t))};
}

// Makes text valid UTF-8 without control characters: controls become spaces and broken sequences
// become U+FFFD. For the bytes E2 82 41, the first two start a three-byte character that 41 cannot
// finish, so they give one U+FFFD and the A is kept.
std::string Utils::sanitizeDisplayText(const std::string& text) {
  static const std::string replacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      out += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
      ++i;
      continue;
    }
    // The length of the sequence and the range its first continuation byte must lie in
    // (no overlong forms, no surrogates, nothing above U+10FFFF).
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // Bytes that cannot start a sequence, such as 80 to C1 and F5 to FF, leave len at 0.
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) len = 3, lo = 0xA0;
    else if (c == 0xED) len = 3, hi = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) len = 3;
    else if (c == 0xF0) len = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) len = 4, hi = 0x8F;
    // Counts the bytes accepted so far, the lead byte included; a short count means a broken or
    // cut-off sequence.
    std::size_t good = len == 0 ? 0 : 1;
    while (good > 0 && good < len && i + good < n) {
      const unsigned char b = p[i + good];
      const bool ok = good == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
      if (!ok) break;
      ++good;
    }
    if (len == 0 || good < len) {
      out += replacement;
      // Skips just the accepted bytes, so the byte that broke the sequence is read afresh. At
      // least one byte goes, or the loop would stand still.
      i += std::max<std::size_t>(good, 1);
      continue;
    }
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    if (c == 0xC2 && p[i + 1] <= 0x9F) out += ' ';
    else out.append(text, i, len);
    i += len;
  }
  return out;
}

std::size_t Utils::characterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if (!isContinuation(c)) ++n;
  return n;
}

// Cuts where character n + 1 starts, so the continuation bytes of character n stay with it. Text
// with n characters or fewer comes back whole.
std::string Utils::firstCharacters(const std::string& text, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isContinuation(static_cast<unsigned char>(text[i]))) continue;
    if (seen == n) return text.substr(0, i);
    ++seen;
  }
  return text;
}

std::string Utils::trimString(const std::string& text, std::size_t maxLength) {
  // Measured in characters, not bytes, so accented text is not cut early.
  if (characterCount(text) <= maxLength) return text;
  return firstCharacters(text, maxLength >= 2 ? maxLength - 2 : 0) + "...";
}

void Utils::trimDisplayTextToLength(engine::Text& text, double maxWidth) {
  if (text.width() < maxWidth) return;
  const std::string full = text.text();
  const std::size_t n = characterCount(full);
  // Grows the text one character at a time and measures the real rendered width, as glyph widths
  // differ. The text object itself is the measuring tool, so it holds partial text until the loop
  // ends.
  for (std::size_t k = 1; k <= n; ++k) {
    text.setText(firstCharacters(full, k));
    if (text.width() > maxWidth) {
      text.setText(firstCharacters(full, k >= 2 ? k - 2 : 0) + "...");
      return;
    }
  }
  // The loop may leave the object changed, so the full text is put back when no prefix proved too
  // wide.
  text.setText(full);
}

// Stops at the first ASCII blank or punctuation mark: "Hello, you" gives "Hello", and text
// starting with one gives an empty string.
std::string Utils::getFirstWord(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (isBlank(c) || isPunct(c)) return text.substr(0, i);
  }
  return text;
}

std::optional<std::string> Utils::getLastWord(const std::optional<std::string>& text) {
  utilsAssert(text.has_value(), "Can't get the last word of a nil string");
  if (!text) return std::nullopt;
  // Scans backwards for the last blank. Punctuation stays with the word, and text ending in a
  // blank gives an empty string.
  for (std::size_t i = text->size(); i > 0; --i)
    if (isBlank(static_cast<unsigned char>((*text)[i - 1]))) return text->substr(i);
  return *text;
}

int Utils::letterCount(const std::string& letter, const std::string& text) {
  // An empty search string matches without moving forward, so the loop below would not end.
  if (letter.empty()) return 0;
  int n = 0;
  // Counts matches that do not overlap: "aa" occurs twice in "aaaa".
  for (std::size_t at = text.find(letter); at != std::string::npos; at = text.find(letter, at + letter.size())) ++n;
  return n;
}

bool Utils::isAsciiLetter(const std::string& character) {
  if (character.empty()) return false;
  auto c = static_cast<unsigned char>(character[0]);
  if (c >= 0x80) return false;
  c = static_cast<unsigned char>(std::toupper(c));
  return c >= 'A' && c <= 'Z';
}

bool Utils::stringEndsWith(const std::string& text, const std::string& suffix) {
  std::size_t at = text.find(suffix);
  return at != std::string::npos && at + suffix.size() == text.size();
}

// Form encoding: spaces become plus signs, line feeds become CR LF, and bytes other than ASCII
// letters and digits become %XX, so "a b&" gives "a+b%26". No text in gives no text out.
std::optional<std::string> Utils::url_encode(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string s = replaceAll(*text, "\n", "\r\n");
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size() * 3);
  for (unsigned char c : s) {
    if (c == ' ') out += '+';
    else if (c < 0x80 && std::isalnum(c)) out += static_cast<char>(c);
    else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::optional<std::string> Utils::url_decode(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string out;
  out.reserve(text->size());
  const std::string& s = *text;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return replaceAll(out, "\r\n", "\n");
}

// Replaces bracketed names in an address with current values. A bracket that does not enclose a
// purely alphanumeric name is ordinary text: in "a[b-c][zone]" the first bracket is copied and
// only [zone] is replaced. Replacement values are not scanned again for switches.
std::string Utils::replaceURLSwitches(const std::string& address) {
  std::string out;
  std::size_t i = 0;
  while (i < address.size()) {
    std::size_t open = address.find('[', i);
    if (open == std::string::npos) break;
    std::size_t j = open + 1;
    while (j < address.size() && static_cast<unsigned char>(address[j]) < 0x80 &&
           std::isalnum(static_cast<unsigned char>(address[j])))
      ++j;
    out.append(address, i, open - i);
    if (j == open + 1 || j >= address.size() || address[j] != ']') {  // not a switch
      out += '[';
      // Resumes just after the bracket, so a switch beginning inside the rejected text is still
      // found.
      i = open + 1;
      continue;
    }
    std::string name = address.substr(open + 1, j - open - 1);
    std::optional<std::string> value;
    if (name == "serverurl") {
      if (serverURL_) value = serverURL_();
    } else if (name == "zone") {
      value = lower(app_.nativeWrapper().getRegion());
    } else if (name == "lang") {
      value = lower(app_.hal().getLanguage());
    } else if (name == "platform") {
      value = app_.constants().clientPlatform;
    } else if (name == "purchaseType") {
      value = lower(app_.nativeWrapper().getPurchaseType());
    }
    // Unknown names, and serverurl while no provider is set, stay in the address with their
    // brackets.
    out += value ? *value : address.substr(open, j - open + 1);
    i = j + 1;
  }
  if (i < address.size()) out.append(address, i, std::string::npos);
  return out;
}

// Puts a percent sign before each pair of characters, skipping one space or angle bracket ahead of
// a pair: "<ab12 cd34>" becomes "%ab%12%cd%34". The closing bracket is left over as a tail too
// short to continue.
std::string Utils::encodeReceipt(const std::string& receipt) {
  std::string out;
  const std::size_t n = receipt.size();
  if (n == 0) return out;
  std::size_t pos = 0;
  while (true) {
    if (pos < n && (receipt[pos] == ' ' || receipt[pos] == '<' || receipt[pos] == '>')) ++pos;
    if (pos >= n) break;
    out += '%';
    out += receipt.substr(pos, 2);
    pos += 2;
    if (pos + 3 > n) break;  // fewer than three characters left
  }
  return out;
}

// Rounds down to hundredths, towards minus infinity: 1.239 gives 1.23 and -1.234 gives -1.24.
// Infinities, NaN and values too large to multiply by 100 come back unchanged.
double Utils::roundTwoDigits(double x) {
  if (!std::isfinite(x * 100)) return x;
  // x * 100 rounds, so the floor can be one hundredth off either way (0.29 is held just
  // below 0.29 and lands at 28.999...): step to the largest k with k / 100 not above x.
  double k = std::floor(x * 100);
  if (k / 100 > x) k -= 1;
  if ((k + 1) / 100 <= x) k += 1;
  return k / 100;
}

bool Utils::isJavaType(const NativeObject* object, const std::string& className) const {
  if (!object || !app_.constants().android) return false;
  // Java's default text form is the class name, an at sign and a hash. Including the at sign stops
  // a class from matching a longer name that begins the same way.
  return object->textForm.rfind(className + "@", 0) == 0;
}

double Utils::getDiskFreeSizeInMegabytes() {
  return static_cast<double>(app_.nativeWrapper().getFreeSpace()) / 1024.0 / 1024.0;
}

// Turns a dotted module name into a path: "scenes.mainMenu" with ".lua" gives
// "scenes/mainMenu.lua". Other characters than ASCII letters, digits, underscore and hyphen give
// an empty string, as do empty segments, so the name cannot hold slashes or parent steps.
std::string Utils::moduleFile(const std::string& moduleName, const std::string& extension) {
  std::string path;
  std::size_t segment = 0;
  for (char c : moduleName) {
    if (c == '.') {
      if (segment == 0) return "";
      path += '/';
      segment = 0;
      continue;
    }
    auto u = static_cast<unsigned char>(c);
    if (!(u < 0x80 && (std::isalnum(u) || c == '_' || c == '-'))) return "";
    path += c;
    ++segment;
  }
  if (segment == 0) return "";
  return path + extension;
}

}  // namespace game
