// Thin ownership wrappers around SQLite's connection and statement handles,
// so that every early return closes what it opened, and one place turns a
// result code into the text the station's history reports.
#pragma once

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace dp::store::sql {

// A result code that means the file itself is bad (not a database, or its
// pages contradict each other), as opposed to the file system refusing.
inline bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// "what: SQLite's message (code)".
std::string Describe(sqlite3* db, int rc, std::string_view what);

class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* db) : db_(db) {}
  ~Connection() { Close(); }
  Connection(Connection&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Close();
      db_ = std::exchange(o.db_, nullptr);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  void Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  // Runs statements without results; the SQLite result code.
  int Exec(const char* sql) const { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement() = default;
  ~Statement() { Finalize(); }
  Statement(Statement&& o) noexcept : st_(std::exchange(o.st_, nullptr)) {}
  Statement& operator=(Statement&& o) noexcept {
    if (this != &o) {
      Finalize();
      st_ = std::exchange(o.st_, nullptr);
    }
    return *this;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Compiles sql on db; the SQLite result code.
  int Prepare(sqlite3* db, std::string_view sql) {
    Finalize();
    return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
  }
  explicit operator bool() const { return st_ != nullptr; }
  sqlite3_stmt* get() const { return st_; }

  // Parameters are numbered from 1. A single that is not finite is stored
  // as NULL (SQLite has no NaN), so a missing value stays visibly missing.
  void Bind(int i, float v) {
    if (std::isfinite(v))
      sqlite3_bind_double(st_, i, v);
    else
      sqlite3_bind_null(st_, i);
  }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(st_, i, v); }
  void Bind(int i, int v) { sqlite3_bind_int64(st_, i, v); }
  void Bind(int i, std::string_view v) {
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void BindNull(int i) { sqlite3_bind_null(st_, i); }

  int Step() { return sqlite3_step(st_); }
  // Ready for the next use: bindings cleared.
  void Reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }

  // Columns are numbered from 0. NULL reads as NaN for a single, 0 for a
  // whole number, "" for a text.
  float Single(int c) const {
    if (sqlite3_column_type(st_, c) == SQLITE_NULL) return std::nanf("");
    return static_cast<float>(sqlite3_column_double(st_, c));
  }
  int64_t Int(int c) const { return sqlite3_column_int64(st_, c); }
  bool IsNull(int c) const { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
  std::string Text(int c) const {
    const unsigned char* t = sqlite3_column_text(st_, c);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_column_bytes(st_, c)))
             : std::string();
  }

 private:
  void Finalize() {
    if (st_) sqlite3_finalize(st_);
    st_ = nullptr;
  }
  sqlite3_stmt* st_ = nullptr;
};

}  // namespace dp::store::sql
