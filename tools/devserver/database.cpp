/*
 * Runs SQL on one SQLite file through separate connections: one for writing, a pool for reading
 * and one for checkpoints. runJob() queues work for the writer thread, which commits jobs in
 * batches and then releases the waiting callers; runRead() runs work on the caller's own thread
 * with a borrowed reader. Either way a thread-local pointer tells query() and its helpers which
 * connection to use, so calling them elsewhere throws. The threads start at the end of the
 * constructor and are joined before the connections close.
 */
#include "devserver/database.h"

#include <sqlite3.h>

#include <filesystem>

namespace devserver {

namespace {

std::string errorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// The connection of the transaction or read the calling thread is in.
thread_local void* currentConnection = nullptr;

// Sets the calling thread's connection for one piece of work.
struct OnConnection {
  void* before;
  explicit OnConnection(void* c) : before(currentConnection) { currentConnection = c; }
  ~OnConnection() { currentConnection = before; }
};
}  // namespace

Database::Database(const std::string& path, int schemaVersion, const std::vector<std::string>& schema,
                   int readers) {
  // Taken before opening, since opening creates a missing file.
  bool existed = std::filesystem::exists(path);
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (existed ? 0 : SQLITE_OPEN_CREATE);
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string why = errorOf(db_);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError("cannot open the database " + path + ": " + why);
  }
  sqlite3_busy_timeout(db_, 5000);
  writerConn_.db = db_;
  // The destructor does not run when the constructor throws, so this closes what is open first; no
  // thread has been started yet where it is used.
  auto fail = [&](const std::string& why) {
    close();
    throw DatabaseError("cannot use the database " + path + ": " + why);
  };
  // Reading the version first touches nothing: a foreign or corrupt file fails here.
  sqlite3_stmt* st = nullptr;
  int version = -1;
  bool hasMeta = false;
  if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type='table' AND name='meta'", -1, &st, nullptr) !=
      SQLITE_OK)
    fail(errorOf(db_));
  int rc = sqlite3_step(st);
  hasMeta = rc == SQLITE_ROW;
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(errorOf(db_));
  if (hasMeta) {
    if (sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key='schema'", -1, &st, nullptr) != SQLITE_OK)
      fail(errorOf(db_));
    if (sqlite3_step(st) == SQLITE_ROW) version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (version != schemaVersion)
      fail("schema version " + std::to_string(version) + ", this server knows " + std::to_string(schemaVersion));
  } else if (existed) {
    // A file without our table: empty is fine (a fresh file), anything else is not ours.
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) != SQLITE_OK) fail(errorOf(db_));
    int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    if (n != 0) fail("it holds no schema version");
  }
  try {
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
    if (!hasMeta) {
      // run() looks up the thread's connection, which the constructor has to supply here.
      OnConnection on(&writerConn_);
      // One transaction for tables and version: a start cut short leaves the file empty, and the
      // next start builds the schema again.
      exec("BEGIN IMMEDIATE");
      exec("CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
      for (const auto& sql : schema) exec(sql.c_str());
      run("INSERT INTO meta(key, value) VALUES('schema', ?)", {std::to_string(schemaVersion)});
      exec("COMMIT");
    }
  } catch (const std::exception& e) {
    fail(e.what());
  }
  // Opened after the schema exists. runRead() waits for an idle reader, so at least one is needed.
  for (int i = 0; i < readers; ++i) {
    auto c = std::make_unique<Connection>();
    if (sqlite3_open_v2(path.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      std::string why = errorOf(c->db);
      close(*c);
      fail(why);
    }
    sqlite3_busy_timeout(c->db, 5000);
    try {
      exec(*c, "PRAGMA query_only=1");
    } catch (const std::exception& e) {
      close(*c);
      fail(e.what());
    }
    idleReaders_.push_back(c.get());
    readers_.push_back(std::move(c));
  }
  if (sqlite3_open_v2(path.c_str(), &checkpointConn_.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string why = errorOf(checkpointConn_.db);
    fail(why);
  }
  sqlite3_busy_timeout(checkpointConn_.db, 5000);
  sqlite3_wal_hook(db_, &Database::walHook, this);  // in place of the writer's own checkpoints
  checkpointer_ = std::thread([this] { checkpointLoop(); });
  writer_ = std::thread([this] { writerLoop(); });
}

int Database::walHook(void* self, sqlite3*, const char*, int pages) {
  constexpr int checkpointPages = 1000;  // SQLite's own default
  // Called after a commit on the writer thread, so it only sets a flag: 999 pages in the log
  // return here, 1000 wake the checkpointer.
  if (pages < checkpointPages) return SQLITE_OK;
  auto* d = static_cast<Database*>(self);
  {
    std::lock_guard lock(d->checkpointMutex_);
    d->checkpointDue_ = true;
  }
  d->checkpointWake_.notify_one();
  return SQLITE_OK;
}

void Database::checkpointLoop() {
  std::unique_lock lock(checkpointMutex_);
  for (;;) {
    checkpointWake_.wait(lock, [&] { return checkpointDue_ || checkpointStopping_; });
    if (checkpointStopping_) return;
    // Cleared before the work, so a commit during the checkpoint can ask for another. Several
    // requests before a wake-up merge into one.
    checkpointDue_ = false;
    // If held on, the lock would make the writer wait in walHook() for the whole checkpoint.
    lock.unlock();
    // Passive: copies what it can beside the writer and the readers, and never blocks them.
    sqlite3_wal_checkpoint_v2(checkpointConn_.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
  }
}

Database::~Database() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The writer ends first, since it finishes the queued jobs and their commits still call
  // walHook(); then the checkpointer, and only then the connections.
  if (writer_.joinable()) writer_.join();
  {
    std::lock_guard lock(checkpointMutex_);
    checkpointStopping_ = true;
  }
  checkpointWake_.notify_all();
  if (checkpointer_.joinable()) checkpointer_.join();
  close();
}

void Database::close(Connection& c) {
  // SQLite refuses to close a connection with live statements, so they are finalized first.
  for (auto& [sql, st] : c.statements) sqlite3_finalize(st);
  c.statements.clear();
  if (c.db) sqlite3_close(c.db);
  c.db = nullptr;
}

void Database::close() {
  close(checkpointConn_);
  for (auto& r : readers_) close(*r);
  readers_.clear();
  idleReaders_.clear();
  writerConn_.db = db_;
  close(writerConn_);
  db_ = nullptr;
}

Database::Connection& Database::current() const {
  if (!currentConnection) throw std::logic_error("devserver: a statement outside transaction() and read()");
  return *static_cast<Connection*>(currentConnection);
}

void Database::runRead(const std::function<void()>& work) {
  // Nested work shares the outer connection: inside a write it sees the uncommitted changes, and
  // no thread waits for a second reader.
  if (currentConnection) {
    work();  // already inside a transaction or read of this thread
    return;
  }
  Connection* c = nullptr;
  {
    std::unique_lock lock(readersMutex_);
    readerFree_.wait(lock, [&] { return !idleReaders_.empty(); });
    c = idleReaders_.back();
    idleReaders_.pop_back();
  }
  struct GiveBack {
    Database& d;
    Connection* c;
    ~GiveBack() {
      {
        std::lock_guard lock(d.readersMutex_);
        d.idleReaders_.push_back(c);
      }
      d.readerFree_.notify_one();
    }
  } giveBack{*this, c};
  // Declared after giveBack, so it is undone first: the thread lets go of the connection before
  // another can take it.
  OnConnection on(c);
  // One transaction gives all queries of the work the same snapshot, whatever the writer commits
  // meanwhile.
  exec(*c, "BEGIN");
  try {
    work();
  } catch (...) {
    sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  exec(*c, "COMMIT");
}

void Database::runJob(std::function<void()> work) {
  // Queueing from the writer thread would make it wait for itself forever.
  if (std::this_thread::get_id() == writer_.get_id()) {
    work();  // already inside a transaction of this thread
    return;
  }
  std::future<void> done;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw std::runtime_error("devserver: the database is closing");
    queue_.push_back({std::move(work), {}});
    // Fetched under the lock, before the writer can take the job away.
    done = queue_.back().done.get_future();
  }
  wake_.notify_one();
  done.get();
}

void Database::writerLoop() {
  constexpr std::size_t maxBatch = 64;
  OnConnection on(&writerConn_);
  for (;;) {
    std::vector<Job> batch;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, nothing left
      // Up to 64 jobs share one commit and its disk sync: 100 waiting jobs go as 64 and 36.
      while (!queue_.empty() && batch.size() < maxBatch) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    std::vector<std::exception_ptr> failures(batch.size());
    std::exception_ptr commitFailure;
    try {
      exec("BEGIN IMMEDIATE");
      for (std::size_t i = 0; i < batch.size(); ++i) {
        // If the second of three jobs throws, only its changes are rolled back; the first and
        // third still commit.
        exec("SAVEPOINT job");
        try {
          batch[i].work();
          exec("RELEASE job");
        } catch (...) {
          failures[i] = std::current_exception();
          sqlite3_exec(db_, "ROLLBACK TO job; RELEASE job", nullptr, nullptr, nullptr);
        }
      }
      exec("COMMIT");
    } catch (...) {
      commitFailure = std::current_exception();
      // Some errors make SQLite roll back by itself; autocommit mode shows that no transaction is
      // left.
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Nothing is answered before the commit is on disk.
    for (std::size_t i = 0; i < batch.size(); ++i) {
      // A failed commit loses the whole batch, so it goes to each caller, even those whose work
      // succeeded.
      if (commitFailure) batch[i].done.set_exception(commitFailure);
      else if (failures[i]) batch[i].done.set_exception(failures[i]);
      else batch[i].done.set_value();
    }
  }
}

void Database::exec(Connection& c, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(c.db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string why = err ? err : errorOf(c.db);
    sqlite3_free(err);
    throw std::runtime_error("sql: " + why);
  }
}


sqlite3_stmt* Database::prepared(const std::string& sql) {
  Connection& c = current();
  auto it = c.statements.find(sql);
  // Statements are kept per connection by their text, so values belong in args: text that varies
  // would add an entry each time.
  if (it != c.statements.end()) {
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c.db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
    throw std::runtime_error("sql: " + errorOf(c.db) + " in " + sql);
  c.statements.emplace(sql, st);
  return st;
}

std::vector<SqlRow> Database::query(const std::string& sql, const std::vector<SqlValue>& args) {
  sqlite3_stmt* st = prepared(sql);
  for (std::size_t i = 0; i < args.size(); ++i) {
    int at = static_cast<int>(i + 1);
    const SqlValue& v = args[i];
    switch (v.kind) {
      case SqlValue::Kind::null: sqlite3_bind_null(st, at); break;
      case SqlValue::Kind::integer: sqlite3_bind_int64(st, at, v.i); break;
      case SqlValue::Kind::real: sqlite3_bind_double(st, at, v.d); break;
      case SqlValue::Kind::text:
        // SQLite copies the text, so the kept statement holds no pointer into args.
        sqlite3_bind_text(st, at, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
        break;
    }
  }
  std::vector<SqlRow> rows;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    SqlRow row;
    int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: row.values.emplace_back(static_cast<long long>(sqlite3_column_int64(st, c))); break;
        case SQLITE_FLOAT: row.values.emplace_back(sqlite3_column_double(st, c)); break;
        case SQLITE_NULL: row.values.emplace_back(); break;
        default: {
          // Blobs come out as text too; asking for the text first makes the byte count match it.
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
          row.values.emplace_back(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  // Ends the statement before the check, so a failed one does not stay active in the cache.
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) throw std::runtime_error("sql: " + errorOf(current().db) + " in " + sql);
  return rows;
}

std::optional<SqlRow> Database::one(const std::string& sql, const std::vector<SqlValue>& args) {
  auto rows = query(sql, args);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

void Database::run(const std::string& sql, const std::vector<SqlValue>& args) { query(sql, args); }

// Kept per connection, so read it in the same job as the insert, before another job adds a row.
std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(current().db); }

}  // namespace devserver
