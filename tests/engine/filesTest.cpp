#include <gtest/gtest.h>

#include <filesystem>

#include "support/testEngine.h"

using engine::BaseDir;
using testing_support::TestEngine;

namespace {

TEST(Files, AtomicReplaceSurvivesAFailureMidWrite) {
  TestEngine te;
  auto& f = te.rt().files();
  ASSERT_TRUE(f.writeAtomic("settings", "{\"old\":true}", BaseDir::documents));
  f.failNextWriteAfter(3);
  std::string err;
  EXPECT_FALSE(f.writeAtomic("settings", "{\"new\":true, \"long\": \"value\"}", BaseDir::documents, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(f.read("settings", BaseDir::documents).value_or(""), "{\"old\":true}");
  // No temporary file is left behind, and the next write works.
  EXPECT_EQ(f.list(BaseDir::documents), (std::vector<std::string>{"settings"}));
  EXPECT_TRUE(f.writeAtomic("settings", "x", BaseDir::documents));
  EXPECT_EQ(f.read("settings", BaseDir::documents).value_or(""), "x");
}

TEST(Files, BasicOperations) {
  TestEngine te;
  auto& f = te.rt().files();
  EXPECT_FALSE(f.read("missing", BaseDir::temporary).has_value());
  EXPECT_FALSE(f.exists("missing", BaseDir::temporary));
  ASSERT_TRUE(f.writeAtomic("a.txt", "A", BaseDir::temporary));
  EXPECT_TRUE(f.rename("a.txt", "b.txt", BaseDir::temporary));
  EXPECT_TRUE(f.exists("b.txt", BaseDir::temporary));
  EXPECT_TRUE(f.remove("b.txt", BaseDir::temporary));
  EXPECT_FALSE(f.remove("b.txt", BaseDir::temporary));
  EXPECT_FALSE(f.writeAtomic("no/such/dir/x", "A", BaseDir::temporary));
  auto free = f.freeSpace(BaseDir::temporary);
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
  EXPECT_EQ(f.dir(BaseDir::documents), te.documentsDir());
}

}  // namespace
