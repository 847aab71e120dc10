#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "devserver/database.h"
#include "support/testEngine.h"

namespace {

using devserver::Database;

TEST(Database, ReadsRunBesideTheWriterSeeWhatWasCommittedAndCannotWrite) {
  testing_support::TempDir dir;
  Database db(dir.path() + "/t.sqlite", 1, {"CREATE TABLE t(v INTEGER NOT NULL)"}, 2);
  auto count = [&] { return db.read([&] { return db.one("SELECT count(*) FROM t")->integer(0); }); };
  db.transaction([&] { db.run("INSERT INTO t VALUES(1)"); });
  EXPECT_EQ(count(), 1);
  EXPECT_THROW(db.read([&] { db.run("INSERT INTO t VALUES(2)"); }), std::runtime_error) << "a read cannot write";
  EXPECT_EQ(count(), 1);
  // A write from inside a read is a transaction of its own; a read inside a write is the write's.
  db.read([&] { db.transaction([&] { db.run("INSERT INTO t VALUES(3)"); }); });
  EXPECT_EQ(db.transaction([&] {
    db.run("INSERT INTO t VALUES(4)");
    return db.read([&] { return db.one("SELECT count(*) FROM t")->integer(0); });
  }),
            3);
  EXPECT_THROW(db.one("SELECT 1"), std::logic_error) << "no statement outside both";

  // Readers, more than there are connections, beside a stream of writes: each read sees a
  // count that only grows, and no statement fails.
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 6; ++i)
    readers.emplace_back([&] {
      std::int64_t seen = 0;
      while (!stop) {
        try {
          std::int64_t n = count();
          if (n < seen) ++failures;
          seen = n;
        } catch (const std::exception&) {
          ++failures;
        }
      }
    });
  for (int i = 0; i < 50; ++i) db.transaction([&] { db.run("INSERT INTO t VALUES(?)", {i}); });
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(count(), 53);
}

}  // namespace
