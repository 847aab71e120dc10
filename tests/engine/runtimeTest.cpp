/*
 * Drives a runtime through a test engine with a controlled clock and checks its frame clock,
 * listener walks, named events, error handling and alerts. Callbacks append to local vectors, and
 * the tests compare these to prove both the order of calls and the calls that must not happen.
 * Time moves only when a test runs frames, so a result due on a later frame can be checked as
 * absent first.
 */
#include <gtest/gtest.h>

#include "support/testEngine.h"

using testing_support::TestEngine;

namespace {

TEST(Runtime, FrameClockAndEnterFrame) {
  TestEngine te;
  std::vector<double> times;
  auto id = te.rt().addEnterFrameListener([&](const engine::EnterFrameEvent& e) { times.push_back(e.time); });
  te.runFor(100);
  // A frame lasts 33.3 ms, so 100 ms hold three, and the third reports time 100.
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[2], 100, 1e-6);
  te.rt().removeEnterFrameListener(id);
  te.nextFrame();
  // The frame after the removal adds no entry.
  EXPECT_EQ(times.size(), 3u);
  EXPECT_NEAR(te.rt().wallSeconds() - te.clock().wallSeconds(), 0, 1e-9);
}

// Listeners run in the order they were added, and the first to return true ends the walk. "back"
// stops at the second, so the third is not called; "menu" is handled by none, so all three run and
// the dispatch returns false.
TEST(Runtime, KeyWalkStopsAtTheFirstListenerThatHandles) {
  TestEngine te;
  std::vector<int> calls;
  te.rt().addKeyListener([&](const engine::KeyEvent&) { calls.push_back(1); return false; });
  auto second = te.rt().addKeyListener([&](const engine::KeyEvent& e) { calls.push_back(2); return e.keyName == "back"; });
  te.rt().addKeyListener([&](const engine::KeyEvent&) { calls.push_back(3); return false; });
  EXPECT_TRUE(te.rt().dispatchKey({"back", "up"}));
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  EXPECT_FALSE(te.rt().dispatchKey({"menu", "up"}));
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  te.rt().removeKeyListener(second);
  calls.clear();
  EXPECT_FALSE(te.rt().dispatchKey({"back", "up"}));
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(Runtime, ListenersChangedDuringAWalk) {
  TestEngine te;
  std::vector<std::string> calls;
  // Declared ahead and captured by reference, because the ids are known only after the listeners,
  // which use them, have been added.
  engine::ListenerId self = 0, later = 0;
  self = te.rt().addSystemListener([&](const engine::SystemEvent&) {
    calls.push_back("self");
    te.rt().removeSystemListener(self);
    te.rt().removeSystemListener(later);
    te.rt().addSystemListener([&](const engine::SystemEvent&) { calls.push_back("added"); });
  });
  later = te.rt().addSystemListener([&](const engine::SystemEvent&) { calls.push_back("later"); });
  te.rt().dispatchSystemEvent(engine::SystemEventType::applicationSuspend);
  // Removing takes effect within the running walk, so "later" is skipped; a listener added during
  // the walk waits for the next dispatch.
  EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
  te.rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
}

TEST(Runtime, NamedEventsCarryTheirPayload) {
  TestEngine te;
  engine::Json got;
  te.rt().addEventListener("purchase", [&](const engine::RuntimeEvent& e) { got = e.data; });
  te.rt().dispatchEvent("refreshDiscovery");
  // An event of another name must not reach the "purchase" listener, so the value is still null.
  EXPECT_TRUE(got.is_null());
  te.rt().dispatchEvent("purchase", {{"state", "purchased"}});
  EXPECT_EQ(got["state"], "purchased");
}

TEST(Runtime, EscapedExceptionsReachTheCrashHookAndTheLoopGoesOn) {
  TestEngine te;
  std::vector<std::string> crashes;
  te.rt().setCrashHook([&](const std::string& what) { crashes.push_back(what); });
  int after = 0;
  te.rt().performWithDelay(10, [] { throw std::runtime_error("boom in timer"); });
  // Due at the same time as the throwing timer and added after it: it still has to run.
  te.rt().performWithDelay(10, [&] { ++after; });
  // The return type is spelled out because a body that only throws would be deduced as void, which
  // does not fit a listener returning bool.
  te.rt().addKeyListener([](const engine::KeyEvent&) -> bool { throw std::logic_error("boom in key"); });
  testing::internal::CaptureStderr();
  te.runFor(100);
  te.rt().dispatchKey({"back", "up"});
  // Ends the capture before the checks, so that their own output is not swallowed.
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(crashes, (std::vector<std::string>{"boom in timer", "boom in key"}));
  EXPECT_EQ(after, 1);
  // The cause reaches the error log before the hook's alert, which names none.
  EXPECT_NE(log.find("tindral: uncaught error in timer: boom in timer\n"), std::string::npos) << log;
  EXPECT_NE(log.find("tindral: uncaught error in key listener: boom in key\n"), std::string::npos) << log;
}

TEST(Runtime, DefaultCrashHookEndsTheRunWithAnError) {
  TestEngine te;
  // No crash hook is set here, so the exception goes to the default one, which must request the
  // exit and make run return a nonzero code.
  te.rt().performWithDelay(0, [] { throw std::runtime_error("unhandled"); });
  int code = te.rt().run(10);
  EXPECT_NE(code, 0);
  EXPECT_TRUE(te.rt().exitRequested());
}

TEST(Runtime, AlertsCompleteOnALaterFrame) {
  TestEngine te;
  auto& n = te.rt().native();
  std::vector<std::string> results;
  auto listener = [&](const engine::AlertResult& r) { results.push_back(r.action + std::to_string(r.index)); };
  auto a = n.showAlert("Title", "Message", {"Yes", "No"}, listener);
  EXPECT_EQ(te.currentAlert(), a);
  // Buttons count from 1, so 2 is "No". The alert closes at once, but its listener hears of it on
  // the next frame.
  te.answerAlert(2);
  EXPECT_TRUE(results.empty());  // never inside the call
  EXPECT_EQ(te.currentAlert(), nullptr);
  te.nextFrame();
  EXPECT_EQ(results, (std::vector<std::string>{"clicked2"}));

  auto b = n.showAlert("T", "M", {"OK"}, listener);
  n.cancelAlert(b);
  n.cancelAlert(b);     // a closed alert stays closed
  n.clickAlert(b, 1);
  te.nextFrame();
  // One result for the three calls: the first cancel wins, and index 0 stands for no button.
  EXPECT_EQ(results, (std::vector<std::string>{"clicked2", "cancelled0"}));

  auto c = n.showAlert("T", "M", {"OK"}, listener);
  n.clickAlert(c, 3);   // no such button
  // An index beyond the buttons is ignored and leaves the alert open.
  EXPECT_EQ(te.currentAlert(), c);
}

}  // namespace
