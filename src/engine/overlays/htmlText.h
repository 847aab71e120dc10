#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A page reduced to what the web view draws: blocks of text runs, some of them links.
struct HtmlRun {
  std::string text;
  std::string href;  // empty when the run is no link
  bool bold = false;
};
struct HtmlBlock {
  std::vector<HtmlRun> runs;
  int heading = 0;  // 1..6 for a heading
  bool listItem = false;
};
struct HtmlPage {
  std::string title;
  std::vector<HtmlBlock> blocks;
};

// Reads HTML leniently: tags it does not know are skipped, scripts and styles dropped,
// entities decoded, white space collapsed. Never fails.
HtmlPage parseHtml(std::string_view html);
// A page of plain text: each line is a block.
HtmlPage plainTextPage(std::string_view text);
// Whether a body looks like HTML rather than plain text.
bool looksLikeHtml(std::string_view body);
// `href` taken relative to the page at `base` (http, https and file addresses).
std::string resolveUrl(const std::string& base, const std::string& href);
// "http" or "https" address (the scheme in any case)?
bool isWebAddress(std::string_view url);

}  // namespace engine
