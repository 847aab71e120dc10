/*
 * Turns HTML or plain text into the blocks and runs of an HtmlPage, and resolves link addresses
 * against a base. parseHtml makes one pass: text between tags is decoded and fed to a Builder,
 * while tags break its block or change the link, weight or heading of the text that follows. The
 * Builder's finish has to come last, since it moves the open block into the page. Malformed input
 * is absorbed: an unknown entity stays as written, and an unclosed comment runs to the end.
 */
#include "engine/overlays/htmlText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

namespace engine {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Writes one code point as one to four UTF-8 bytes. Zero, surrogates and values beyond 0x10FFFF
// are replaced by U+FFFD. For example, 0x2014 becomes E2 80 94.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the entity at s[i] == '&'; appends the text and returns the index after it.
std::size_t decodeEntity(std::string_view s, std::size_t i, std::string& out) {
  static const std::map<std::string, std::uint32_t> named = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
      {"copy", 0xA9}, {"reg", 0xAE}, {"trade", 0x2122}, {"mdash", 0x2014}, {"ndash", 0x2013},
      {"hellip", 0x2026}, {"rsquo", 0x2019}, {"lsquo", 0x2018}, {"rdquo", 0x201D}, {"ldquo", 0x201C}, {"bull", 0x2022}};
  std::size_t semi = s.find(';', i);
  // A semicolon more than ten bytes away is taken to belong to other text. The ampersand then
  // stands for itself, and returning i + 1 lets the characters after it be read as usual.
  if (semi == std::string_view::npos || semi - i > 10) {
    out += '&';
    return i + 1;
  }
  std::string name(s.substr(i + 1, semi - i - 1));
  if (!name.empty() && name[0] == '#') {
    std::uint32_t cp = 0;
    bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    std::string digits = name.substr(hex ? 2 : 1);
    bool ok = !digits.empty();
    for (char c : digits) {
      int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
              : (hex && std::isxdigit(static_cast<unsigned char>(c))) ? std::tolower(c) - 'a' + 10 : -1;
      // The limit is tested before each digit is added, so cp never exceeds 0x10FFFF * 16 + 15 and
      // cannot wrap in 32 bits. A value that passes the limit with its last digit goes on to
      // appendUtf8, which replaces it.
      if (v < 0 || cp > 0x10FFFF) { ok = false; break; }
      cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
    }
    if (ok) {
      // A no-break space becomes a plain blank, so Builder::text collapses it with its neighbours.
      appendUtf8(out, cp == 0xA0 ? ' ' : cp);
      return semi + 1;
    }
  } else if (auto it = named.find(lower(name)); it != named.end()) {
    appendUtf8(out, it->second == 0xA0 ? ' ' : it->second);
    return semi + 1;
  }
  out += '&';
  return i + 1;
}

std::string decodeText(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '&') i = decodeEntity(s, i, out);
    else out += s[i++];
  }
  return out;
}

// The value of attribute `name` in the inside of a tag, or empty.
std::string attribute(std::string_view tag, std::string_view name) {
  // Names are sought in the lowercase copy, but values are cut from the original to keep their
  // case. Lowering works byte by byte, so an index fits both.
  std::string low = lower(tag);
  std::size_t pos = 0;
  while ((pos = low.find(name, pos)) != std::string::npos) {
    // White space before the name and "=" after it keep "href" from matching inside "data-href" or
    // "hreflang".
    bool startOk = pos > 0 && std::isspace(static_cast<unsigned char>(low[pos - 1]));
    std::size_t j = pos + name.size();
    while (j < low.size() && std::isspace(static_cast<unsigned char>(low[j]))) ++j;
    if (!startOk || j >= low.size() || low[j] != '=') { pos += name.size(); continue; }
    ++j;
    while (j < low.size() && std::isspace(static_cast<unsigned char>(low[j]))) ++j;
    if (j >= low.size()) return "";
    char q = tag[j];
    std::size_t end;
    if (q == '"' || q == '\'') {
      end = tag.find(q, j + 1);
      // A quote that is never closed takes the rest of the tag.
      if (end == std::string_view::npos) end = tag.size();
      return decodeText(tag.substr(j + 1, end - j - 1));
    }
    end = j;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end]))) ++end;
    return decodeText(tag.substr(j, end - j));
  }
  return "";
}

bool isBlockTag(const std::string& t) {
  static const char* blocks[] = {"p", "div", "br", "li", "ul", "ol", "tr", "table", "section", "article",
                                 "header", "footer", "hr", "blockquote", "pre", "body", "html", "h1",
                                 "h2", "h3", "h4", "h5", "h6", "dt", "dd", "dl", "nav", "main"};
  return std::find(std::begin(blocks), std::end(blocks), t) != std::end(blocks);
}

// Collects text in block_ and moves it to the page at each break. Runs are made only when a
// visible character arrives, so a block with runs always has text. The link and weight live
// outside the block and therefore carry over a break.
class Builder {
 public:
  // Collapses white space into single blanks; a run holds text of one link and weight.
  void text(std::string_view raw) {
    std::string* out = nullptr;  // the run this text goes to, found at its first letter
    for (char c : raw) {
      if (std::isspace(static_cast<unsigned char>(c))) {
        // White space is only noted here and written when a letter follows, so a block neither
        // starts nor ends with a blank. The note outlasts the call: "a <b>b</b>" gives the runs
        // "a" and " b".
        pendingSpace_ = true;
        continue;
      }
      if (!out) {
        // Asked before currentRun, which may add the block's first run and so change the answer.
        const bool had = hasText();
        out = &currentRun();
        if (pendingSpace_ && had) *out += ' ';
      } else if (pendingSpace_) {
        *out += ' ';
      }
      pendingSpace_ = false;
      *out += c;
    }
  }
  void breakBlock(int heading = 0, bool listItem = false) {
    // Blocks without text are dropped, so nested tags such as <div><p> leave no empty block
    // behind.
    if (hasText()) page.blocks.push_back(std::move(block_));
    block_ = {};
    block_.heading = heading;
    block_.listItem = listItem;
    pendingSpace_ = false;
  }
  void setHeading(int h) { block_.heading = h; }
  void setLink(std::string href) { href_ = std::move(href); }
  void setBold(bool b) { bold_ = b; }
  void finish() { breakBlock(); }
  HtmlPage page;

 private:
  bool hasText() const { return !block_.runs.empty(); }
  std::string& currentRun() {
    if (block_.runs.empty() || block_.runs.back().bold != bold_ || block_.runs.back().href != href_)
      block_.runs.push_back({"", href_, bold_});
    return block_.runs.back().text;
  }
  HtmlBlock block_;
  std::string href_;
  bool bold_ = false;
  bool pendingSpace_ = false;
};

}  // namespace

bool looksLikeHtml(std::string_view body) {
  std::string head = lower(body.substr(0, 2048));
  for (const char* marker : {"<!doctype html", "<html", "<body", "<p>", "<p ", "<div", "<br", "<h1", "<a "})
    if (head.find(marker) != std::string::npos) return true;
  return false;
}

HtmlPage parseHtml(std::string_view html) {
  Builder b;
  // Counts open bold tags, so text inside <b><strong> stays bold until both are closed.
  int bold = 0;
  int heading = 0;
  std::string title;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] != '<') {
      std::size_t next = html.find('<', i);
      if (next == std::string_view::npos) next = html.size();
      std::string_view raw = html.substr(i, next - i);
      if (raw.find('&') == std::string_view::npos) b.text(raw);
      else b.text(decodeText(raw));
      i = next;
      continue;
    }
    if (html.substr(i, 4) == "<!--") {
      std::size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    std::size_t close = html.find('>', i);
    if (close == std::string_view::npos) break;  // a tag cut off at the end: drop it
    std::string_view inside = html.substr(i + 1, close - i - 1);
    i = close + 1;
    bool closing = !inside.empty() && inside[0] == '/';
    if (closing) inside.remove_prefix(1);
    std::size_t nameEnd = 0;
    while (nameEnd < inside.size() && (std::isalnum(static_cast<unsigned char>(inside[nameEnd])))) ++nameEnd;
    std::string tag = lower(inside.substr(0, nameEnd));
    if (tag.empty()) continue;  // <!DOCTYPE>, <?xml?> and stray brackets
    // Inside these elements "<" starts no tag, so the loop jumps straight to the end tag. Without
    // one, the rest of the input belongs to the element.
    if (!closing && (tag == "script" || tag == "style" || tag == "title")) {
      std::string endTag = "</" + tag;
      std::size_t end = i;
      // Find the matching end tag without caring about case.
      while ((end = html.find("</", end)) != std::string_view::npos &&
             lower(html.substr(end, endTag.size())) != endTag)
        end += 2;
      if (end == std::string_view::npos) end = html.size();
      if (tag == "title") title = decodeText(html.substr(i, end - i));
      std::size_t gt = end < html.size() ? html.find('>', end) : std::string_view::npos;
      i = gt == std::string_view::npos ? html.size() : gt + 1;
      continue;
    }
    if (tag == "head" && !closing) continue;
    int level = tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6' ? tag[1] - '0' : 0;
    if (isBlockTag(tag)) {
      // The level is kept across breaks: in <h2>a<br>b</h2> both lines become level 2 blocks. The
      // closing tag sets it to 0 before the break, so the next block starts as plain text.
      if (level) heading = closing ? 0 : level;
      b.breakBlock(heading, !closing && tag == "li");
    }
    // An anchor without an href gives an empty string, which marks its text as no link.
    if (tag == "a") b.setLink(closing ? "" : attribute(inside, "href"));
    if (tag == "b" || tag == "strong") {
      // The floor of zero keeps a surplus closing tag from cancelling a later opening one.
      bold = std::max(0, bold + (closing ? -1 : 1));
      b.setBold(bold > 0);
    }
  }
  b.finish();
  // Whitespace collapsing leaves titles with their own spaces; trim them.
  std::string t;
  bool space = false;
  for (char c : title) {
    if (std::isspace(static_cast<unsigned char>(c))) { space = !t.empty(); continue; }
    if (space) t += ' ';
    space = false;
    t += c;
  }
  b.page.title = t;
  return b.page;
}

HtmlPage plainTextPage(std::string_view text) {
  HtmlPage page;
  std::size_t start = 0;
  // The comparison includes the end, so "a\n" gives two blocks, the second empty, and empty text
  // gives one. Empty lines stay as blocks without runs, unlike in parseHtml.
  while (start <= text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    HtmlBlock b;
    if (!line.empty()) b.runs.push_back({std::string(line), "", false});
    page.blocks.push_back(std::move(b));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return page;
}

bool isWebAddress(std::string_view url) {
  std::string low = lower(url.substr(0, 8));
  return low.rfind("http://", 0) == 0 || low.rfind("https://", 0) == 0;
}

std::string resolveUrl(const std::string& base, const std::string& href) {
  if (href.empty()) return base;
  std::size_t colon = href.find(':');
  std::size_t slash = href.find('/');
  // A colon ahead of the first slash ends a scheme, as in "mailto:x"; in "a/b:c" it is part of the
  // path.
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) return href;  // has a scheme
  std::size_t schemeEnd = base.find("://");
  if (schemeEnd == std::string::npos) return href;
  // The + 1 keeps the colon, so "https:" is put before "//host/path".
  if (href.rfind("//", 0) == 0) return base.substr(0, schemeEnd + 1) + href;
  std::size_t pathStart = base.find('/', schemeEnd + 3);
  std::string origin = pathStart == std::string::npos ? base : base.substr(0, pathStart);
  if (href[0] == '/') return origin + href;
  std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
  // The query goes before the last slash is sought, since a query may hold slashes of its own.
  path = path.substr(0, path.find_first_of("?#"));
  if (href[0] == '#' || href[0] == '?') return origin + path + href;
  path = path.substr(0, path.rfind('/') + 1);
  // Join and fold "." and ".." segments.
  std::string joined = path + href;
  std::vector<std::string> parts;
  std::size_t i = 1;
  std::string tail;
  // The tail is set aside so that dots and slashes in it are not folded as path segments.
  std::size_t q = joined.find_first_of("?#");
  if (q != std::string::npos) {
    tail = joined.substr(q);
    joined = joined.substr(0, q);
  }
  // Running up to and including the size lets "/dir/" yield an empty last segment, which keeps its
  // closing slash in the result. A ".." at the root is ignored.
  while (i <= joined.size()) {
    std::size_t next = joined.find('/', i);
    std::string seg = joined.substr(i, next == std::string::npos ? std::string::npos : next - i);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (seg != ".") {
      parts.push_back(seg);
    }
    if (next == std::string::npos) break;
    i = next + 1;
  }
  std::string out = origin;
  for (auto& p : parts) out += "/" + p;
  if (parts.empty()) out += "/";
  return out + tail;
}

}  // namespace engine
