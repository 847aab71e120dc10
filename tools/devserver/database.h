#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

// A value bound to or read from SQL.
struct SqlValue {
  enum class Kind { null, integer, real, text } kind = Kind::null;
  std::int64_t i = 0;
  double d = 0;
  std::string s;

  SqlValue() = default;
  SqlValue(std::nullptr_t) {}
  SqlValue(int v) : kind(Kind::integer), i(v) {}
  SqlValue(long v) : kind(Kind::integer), i(v) {}
  SqlValue(long long v) : kind(Kind::integer), i(v) {}
  SqlValue(bool v) : kind(Kind::integer), i(v ? 1 : 0) {}
  SqlValue(double v) : kind(Kind::real), d(v) {}
  SqlValue(std::string v) : kind(Kind::text), s(std::move(v)) {}
  SqlValue(const char* v) : kind(Kind::text), s(v) {}
  template <class T>
  SqlValue(const std::optional<T>& v) : SqlValue(v ? SqlValue(*v) : SqlValue()) {}
};

struct SqlRow {
  std::vector<SqlValue> values;
  std::int64_t integer(std::size_t col) const { return values.at(col).i; }
  const std::string& text(std::size_t col) const { return values.at(col).s; }
  bool isNull(std::size_t col) const { return values.at(col).kind == SqlValue::Kind::null; }
};

// Why the database could not be opened; the start stops with this text.
struct DatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A SQLite database in WAL mode with full synchronous commits. Writes go through one
// connection owned by a thread of its own: the work of every caller waiting at that moment
// runs there one after the other, each in a savepoint of its own, and one durable commit ends
// them all before any of them returns (a group commit: one disk flush for many requests).
// Reads run beside it on a few connections of their own that cannot write, so they never
// wait for a commit. Statements run only inside transaction() or read(). Every statement
// binds its values, so no outside text ever becomes SQL.
class Database {
 public:
  // Opens or creates `path`. A file that is no database, or one whose schema version is not
  // `schemaVersion`, throws DatabaseError and is left as it was.
  Database(const std::string& path, int schemaVersion, const std::vector<std::string>& schema, int readers = 8);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs `work` on the database's thread, committed durably before it returns; an exception
  // rolls its own changes back and goes on to the caller.
  template <class F>
  auto transaction(F&& work) -> decltype(work()) {
    using R = decltype(work());
    if constexpr (std::is_void_v<R>) {
      runJob([&] { work(); });
    } else {
      std::optional<R> result;
      runJob([&] { result.emplace(work()); });
      return std::move(*result);
    }
  }

  // Runs `work` on a reading connection, beside the writer and the other readers: it sees
  // every transaction committed before it began, and a statement that writes fails. Inside
  // transaction() it runs there. A transaction() inside it is a write of its own.
  template <class F>
  auto read(F&& work) -> decltype(work()) {
    using R = decltype(work());
    if constexpr (std::is_void_v<R>) {
      runRead([&] { work(); });
    } else {
      std::optional<R> result;
      runRead([&] { result.emplace(work()); });
      return std::move(*result);
    }
  }

  // Only inside transaction() or read(): on the connection of that one.
  std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& args = {});
  std::optional<SqlRow> one(const std::string& sql, const std::vector<SqlValue>& args = {});
  void run(const std::string& sql, const std::vector<SqlValue>& args = {});
  std::int64_t lastInsertId() const;

 private:
  struct Job {
    std::function<void()> work;
    std::promise<void> done;
  };
  struct Connection {
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*> statements;
  };
  void runJob(std::function<void()> work);
  void runRead(const std::function<void()>& work);
  void writerLoop();
  void close();
  static void close(Connection& c);
  void exec(const char* sql) { exec(writerConn_, sql); }
  static void exec(Connection& c, const char* sql);
  Connection& current() const;
  sqlite3_stmt* prepared(const std::string& sql);

  Connection writerConn_;
  std::vector<std::unique_ptr<Connection>> readers_;
  std::vector<Connection*> idleReaders_;
  std::mutex readersMutex_;
  std::condition_variable readerFree_;
  sqlite3* db_ = nullptr;  // the writer's
  std::mutex mutex_;  // the queue
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::thread writer_;
  // Checkpoints run on a connection and thread of their own, so a commit never waits for one.
  static int walHook(void* self, sqlite3* db, const char* name, int pages);
  void checkpointLoop();
  Connection checkpointConn_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool checkpointDue_ = false, checkpointStopping_ = false;
  std::thread checkpointer_;
};

}  // namespace devserver
