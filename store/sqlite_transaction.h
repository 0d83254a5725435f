// One write transaction on an SQLite connection, so that every way out of a
// write either commits it or undoes it: BEGIN IMMEDIATE when it is made (the
// write lock at once, so a busy file is found before any work is done),
// Commit() to keep the work, and ROLLBACK when it goes out of scope without a
// commit (a failed step, an early return, a failed COMMIT).
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "store/sqlite_handle.h"

namespace dp::store::sql {

class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db), begun_(Exec("BEGIN IMMEDIATE")) {}
  ~Transaction() {
    if (begun_ == SQLITE_OK && !committed_) Exec("ROLLBACK");
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // The result of the BEGIN: SQLITE_OK when the transaction is open.
  int Began() const { return begun_; }
  // COMMIT: SQLITE_OK, or the code of the failure (the transaction is then
  // rolled back when this goes out of scope).
  int Commit() {
    const int rc = Exec("COMMIT");
    if (rc == SQLITE_OK) committed_ = true;
    return rc;
  }
  // "what: SQLite's message (code)" for a failure inside the transaction,
  // said before the rollback can replace SQLite's message.
  std::string Describe(int rc, std::string_view what) const { return sql::Describe(db_, rc, what); }

 private:
  int Exec(const char* s) const { return sqlite3_exec(db_, s, nullptr, nullptr, nullptr); }

  sqlite3* db_;
  int begun_;
  bool committed_ = false;
};

}  // namespace dp::store::sql
