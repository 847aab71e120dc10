// Text fields and web views as the game drives them, on the headless engine.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/overlays/overlayView.h"
#include "support/testEngine.h"

using testing_support::TempDir;
using testing_support::TestEngine;

namespace {

TEST(TextField, EventsArriveLaterAndFollowTheFocus) {
  TestEngine te;
  auto& native = te.rt().native();
  std::vector<std::string> seen;
  // Each event is flattened to phase:text:newCharacters:numDeleted, so "editing:na::1" means the
  // text is "na" after one deletion.
  auto a = native.newTextField(50, 150, 220, 36, [&](const engine::TextFieldEvent& e) {
    seen.push_back(e.phase + ":" + e.text + ":" + e.newCharacters + ":" + std::to_string(e.numDeleted));
  });
  auto b = native.newTextField(50, 200, 220, 36);
  a->insert("x");  // no focus: ignored
  native.setKeyboardFocus(a);
  a->insert("na");
  a->insert("\xC3\xAF");  // a two-byte character goes whole
  a->deleteBackward();
  a->submit();
  EXPECT_TRUE(seen.empty()) << "nothing inside the calls";
  native.setKeyboardFocus(b);
  te.nextFrame();
  // Each event keeps the text as it was when its call was made, although all are delivered in one
  // frame. The deletion removes both bytes of the last character yet counts as 1. The "ended"
  // event comes from the focus moving to b, since submitting alone does not end editing, and the
  // ignored "x" leaves no trace.
  EXPECT_EQ(seen, (std::vector<std::string>{"began:::0", "editing:na:na:0", "editing:na\xC3\xAF:\xC3\xAF:0",
                                            "editing:na::1", "submitted:na::0", "ended:na::0"}));
  EXPECT_EQ(native.keyboardFocus(), b);
  // Removing the field that has the focus also clears the focus; only a is left in the list.
  b->removeSelf();
  EXPECT_EQ(native.keyboardFocus(), nullptr);
  EXPECT_EQ(native.textFields().size(), 1u);
}

TEST(TextField, ARemovedFieldSendsNothingMore) {
  TestEngine te;
  int events = 0;
  auto f = te.rt().native().newTextField(0, 0, 100, 30, [&](const engine::TextFieldEvent&) { ++events; });
  te.rt().native().setKeyboardFocus(f);
  f->insert("a");
  // The focus change and the insert have not been delivered yet, so removal must also drop events
  // already waiting, not just prevent later ones.
  f->removeSelf();
  te.nextFrame();
  EXPECT_EQ(events, 0);
  // Input after removal is ignored: the text stays "a" instead of becoming "ab".
  f->insert("b");
  EXPECT_EQ(f->text(), "a");
}

// Records every event of one web view as "type url", with " error: message" added only when
// errorCode is not zero, so tests can compare whole strings.
class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = te.rt().native().newWebView(160, 265, 290, 376);
    view->addEventListener([this](const engine::WebViewEvent& e) {
      events.push_back(e.type + " " + e.url + (e.errorCode ? " error: " + e.errorMessage : ""));
    });
  }
  void write(const std::string& name, const std::string& body) { std::ofstream(dir.path() + "/" + name) << body; }
  // Declared before the engine and the view, so it is destroyed after them and the pages exist as
  // long as they do.
  TempDir dir;
  TestEngine te;
  engine::WebViewPtr view;
  std::vector<std::string> events;
};

TEST_F(WebViewTest, LoadsAFileFromAFolder) {
  write("about.html", "<html><head><title>About</title><style>p{}</style></head><body>"
                      "<h1>Tindral</h1><p>Version &amp; build<br>two</p><script>x()</script></body></html>");
  view->requestFile("about.html", dir.path());
  // requestFile only starts the load; the events and the parsed page are checked after frames have
  // run.
  EXPECT_TRUE(view->isLoading());
  te.runFor(100);
  std::string url = "file://" + dir.path() + "/about.html";
  EXPECT_EQ(events, (std::vector<std::string>{"other " + url, "loaded " + url}));
  const auto& page = view->page();
  EXPECT_EQ(page.title, "About");
  // The heading makes one block and the br splits the paragraph into two. Title, style and script
  // text make no block.
  ASSERT_EQ(page.blocks.size(), 3u);
  EXPECT_EQ(page.blocks[0].heading, 1);
  EXPECT_EQ(page.blocks[1].runs[0].text, "Version & build");
  EXPECT_EQ(page.blocks[2].runs[0].text, "two");
}

TEST_F(WebViewTest, WebPagesComeThroughTheLoaderAndOnlyTheLatestCounts) {
  std::vector<std::pair<std::string, std::function<void(const engine::PageResponse&)>>> pending;
  // The loader only stores its callbacks, so the test decides when, and in which order, the
  // answers arrive.
  te.rt().native().setPageLoader([&](const std::string& url, std::function<void(const engine::PageResponse&)> done) {
    pending.emplace_back(url, std::move(done));
  });
  view->request("https://game.test/help");
  view->request("https://game.test/credits");
  ASSERT_EQ(pending.size(), 2u);
  // The newer request is answered first and the older one after it. The late answer must neither
  // add the last event nor replace the credits page.
  pending[1].second({true, 200, "Made by <b>us</b>", ""});
  pending[0].second({true, 200, "<p>stale</p>", ""});  // an answer to an older request
  te.nextFrame();
  EXPECT_EQ(events.back(), "loaded https://game.test/credits");
  EXPECT_EQ(view->page().blocks.at(0).runs.at(0).text, "Made by <b>us</b>") << "plain text stays as it is";
  view->request("https://game.test/missing");
  // An answer with status 404 is a failed load: the event names the status, and the credits page
  // shown before is cleared.
  pending[2].second({true, 404, "", ""});
  te.nextFrame();
  EXPECT_NE(events.back().find("error: The page could not be loaded (status 404)."), std::string::npos) << events.back();
  EXPECT_TRUE(view->page().blocks.empty());
}

TEST_F(WebViewTest, FailuresAreEventsNotCrashes) {
  view->request("https://game.test/help");  // no loader installed
  view->request("javascript:alert(1)");
  view->requestFile("nothing.html", dir.path());
  te.runFor(100);
  // The three requests leave four events in total, the missing file's error being the last.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_NE(events[3].find("error: The requested file was not found."), std::string::npos) << events[3];
  EXPECT_FALSE(view->isLoading());
  view->removeSelf();
  view->request("https://game.test/help");
  te.nextFrame();
  EXPECT_EQ(events.size(), 4u) << "a removed view is silent";
  EXPECT_TRUE(te.rt().native().webViews().empty());
}

TEST_F(WebViewTest, LinksResolveAgainstThePage) {
  write("a.html", "<p><a href='sub/b.html'>next</a></p>");
  std::filesystem::create_directories(dir.path() + "/sub");
  write("sub/b.html", "<p><a href=\"../a.html\">back</a></p>");
  view->requestFile("a.html", dir.path());
  te.nextFrame();
  view->followLink(view->page().blocks[0].runs[0].href);
  te.nextFrame();
  // Loading a.html fills events 0 and 1, so the link is event 2. It carries the resolved address,
  // while a run keeps its href as written in the page; followLink does the resolving.
  EXPECT_EQ(events[2], "link file://" + dir.path() + "/sub/b.html");
  EXPECT_EQ(view->page().blocks[0].runs[0].href, "../a.html");
}

TEST_F(WebViewTest, AWebPageCannotOpenLocalFiles) {
  write("secret.txt", "top secret");
  std::string secret = "file://" + dir.path() + "/secret.txt";
  te.rt().native().setPageLoader([&](const std::string&, std::function<void(const engine::PageResponse&)> done) {
    // Answers inside the request call itself, unlike a loader that replies later; the page must
    // load either way.
    done({true, 200, "<p><a href='" + secret + "'>a</a></p>", ""});
  });
  view->request("https://game.test/help");
  te.nextFrame();
  // The first target exists and is readable, so its refusal comes from where the page was loaded,
  // not from a missing file.
  for (const std::string& href : {secret, std::string("file:///etc/passwd")}) {
    events.clear();
    view->followLink(href);
    te.runFor(100);
    EXPECT_EQ(view->url(), "https://game.test/help") << href;
    // A refused link gives exactly one event, with the error in it, and no load follows.
    ASSERT_EQ(events.size(), 1u) << href;
    EXPECT_EQ(events[0], "link " + href + " error: This page may not open local files.");
  }
  EXPECT_EQ(view->page().blocks.at(0).runs.at(0).text, "a") << "the web page stays";
}

TEST_F(WebViewTest, AFilePageOpensFilesOnlyInsideItsFolder) {
  std::filesystem::create_directories(dir.path() + "/site/sub");
  write("secret.txt", "top secret");
  write("site/a.html", "<p>start</p>");
  write("site/sub/b.html", "<p>inside</p>");
  // The folder passed here, not the whole temporary directory, is the limit for links from this
  // page.
  view->requestFile("a.html", dir.path() + "/site");
  te.nextFrame();
  // The second entry starts inside the folder but climbs out once its dots are resolved. The last
  // one shares the leading text ".../site" with the folder, so comparing plain string prefixes
  // would wrongly let it through.
  const std::vector<std::string> refused = {"../secret.txt",      "sub/../../secret.txt",
                                           "/etc/passwd",        "file:///etc/passwd",
                                           "file://" + dir.path() + "/secret.txt", "file://" + dir.path() + "/site2/x"};
  for (const auto& href : refused) {
    view->followLink(href);
    te.runFor(100);
    EXPECT_EQ(view->url(), "file://" + dir.path() + "/site/a.html") << href;
    EXPECT_NE(events.back().find("error: This page may not open local files."), std::string::npos) << href;
    EXPECT_EQ(view->page().blocks.at(0).runs.at(0).text, "start") << href;
  }
  // The limit stays at site after moving to sub/b.html: "../a.html" leaves sub but not site, so it
  // must open.
  view->followLink("sub/b.html");
  te.runFor(100);
  EXPECT_EQ(view->page().blocks.at(0).runs.at(0).text, "inside");
  view->followLink("../a.html");  // back up, still inside the folder
  te.runFor(100);
  EXPECT_EQ(view->page().blocks.at(0).runs.at(0).text, "start");
}

TEST(HtmlText, ResolvesAddresses) {
  // Each row is base, link and expected address. In the third, "../../c" climbs further than /a/
  // allows and stops at the root, giving /c. A link starting with // takes only the scheme from
  // the base.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"https://h.test/a/b.html", "c.html", "https://h.test/a/c.html"},
      {"https://h.test/a/b.html", "/c", "https://h.test/c"},
      {"https://h.test/a/b.html", "../../c", "https://h.test/c"},
      {"https://h.test", "c", "https://h.test/c"},
      {"https://h.test/a/b?x=1", "#top", "https://h.test/a/b#top"},
      {"http://h.test/a/", "//o.test/x", "http://o.test/x"},
      {"https://h.test/a/", "mailto:a@b", "mailto:a@b"},
      {"file:///tmp/x/a.html", "b.html?q", "file:///tmp/x/b.html?q"},
  };
  for (auto [base, href, want] : cases) EXPECT_EQ(engine::resolveUrl(base, href), want) << base << " + " << href;
}

TEST(HtmlText, ReadsBrokenHtmlWithoutFailing) {
  // These inputs only have to return without crashing or hanging, so the pages they give are not
  // compared.
  for (const char* html : {"<p>open", "<a href=", "<", "&#99999999;&bogus;&", "<script>never closed", "<!-- x"}) {
    auto page = engine::parseHtml(html);
    (void)page;
  }
  auto page = engine::parseHtml("<p>a&#233;&#x41;&lt;<!-- hidden --> <i>b</i>\n\n c</p>");
  ASSERT_EQ(page.blocks.size(), 1u);
  // 233 becomes the two UTF-8 bytes C3 A9, the comment vanishes, and the newlines and spaces
  // before c collapse to one space. The literal is split because the A would otherwise be read as
  // part of the hex escape.
  EXPECT_EQ(page.blocks[0].runs[0].text, "a\xC3\xA9" "A< b c");
}

TEST(Overlays, TouchesAnswerAlertsFocusFieldsAndFollowLinks) {
  TempDir dir;
  TestEngine te;
  auto& native = te.rt().native();
  engine::OverlayView ov(te.rt());
  auto field = native.newTextField(50, 150, 220, 36);
  std::ofstream(dir.path() + "/p.html") << "<p><a href='q.html'>Go</a> on</p>";
  auto view = native.newWebView(160, 350, 290, 150);
  view->requestFile("p.html", dir.path());
  te.nextFrame();
  // The overlay is synced after native objects are added and before touches or button bounds are
  // used; the alert below needs it again.
  ov.sync();
  EXPECT_FALSE(ov.touch(0, engine::TouchPhase::began, {10, 10})) << "nothing native there";
  EXPECT_TRUE(ov.touch(1, engine::TouchPhase::began, {60, 160}));
  EXPECT_EQ(native.keyboardFocus(), field);
  auto b = view->bounds();
  // A point just inside the view's top left corner lands on the "Go" link at the start of the
  // text.
  EXPECT_TRUE(ov.touch(2, engine::TouchPhase::began, {b.xMin + 14, b.yMin + 14}));
  EXPECT_TRUE(ov.touch(2, engine::TouchPhase::ended, {b.xMin + 14, b.yMin + 14}));
  // The address changes without another frame and although q.html was never written, so this
  // checks the link, not a load.
  EXPECT_EQ(view->url(), "file://" + dir.path() + "/q.html");
  EXPECT_TRUE(ov.wheel({b.xMin + 20, b.yMin + 20}, -3));

  std::vector<int> clicked;
  native.showAlert("T", "M", {"A", "B", "C"}, [&](const engine::AlertResult& r) { clicked.push_back(r.index); });
  ov.sync();
  ASSERT_EQ(ov.alertButtons().size(), 3u);  // three stack up
  EXPECT_GT(ov.alertButtons()[1].yMin, ov.alertButtons()[0].yMin);
  auto mid = [](const engine::Bounds& x) { return engine::Point{(x.xMin + x.xMax) / 2, (x.yMin + x.yMax) / 2}; };
  EXPECT_TRUE(ov.touch(3, engine::TouchPhase::began, mid(ov.alertButtons()[0])));
  EXPECT_TRUE(ov.touch(3, engine::TouchPhase::ended, mid(ov.alertButtons()[2])));  // let go elsewhere: no click
  EXPECT_TRUE(ov.touch(3, engine::TouchPhase::began, mid(ov.alertButtons()[2])));
  EXPECT_TRUE(ov.touch(3, engine::TouchPhase::ended, mid(ov.alertButtons()[2])));
  te.nextFrame();
  // The index reported counts from 1: the button at position 2 gives 3. The single entry also
  // shows that the touch released over another button did not click.
  EXPECT_EQ(clicked, std::vector<int>{3});
}

}  // namespace
