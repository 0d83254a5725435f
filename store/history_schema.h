// The schema of the batch history and its forward migrations. Each step
// takes a file from version N - 1 to N (PRAGMA user_version); a file is
// brought up to date by running, in one transaction, every step above the
// version it holds. Steps only add, so an older program's reads keep working
// on a newer file.
#pragma once

#include <sqlite3.h>

#include <string>

namespace dp::store {

struct SchemaStep {
  int version;      // the version the step produces
  const char* sql;  // statements that take version - 1 to version
};

// The steps in order, version 1 first; the last one's version is
// kHistorySchemaVersion.
const SchemaStep* HistorySchemaSteps(int& count);

// Migrates the open database to the current version. from = the version
// found. SQLite's result code, error the text of what failed.
int MigrateHistory(sqlite3* db, int& from, std::string& error);

}  // namespace dp::store
