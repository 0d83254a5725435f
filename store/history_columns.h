// The columns of the history's tables in one place: the SQL texts that name
// them and the functions that bind a row's fields to them and read them
// back, so that inserts, updates and reads cannot drift apart.
#pragma once

#include <string>

#include "store/batch_history.h"
#include "store/sqlite_handle.h"

namespace dp::store::history {

// Columns of `batches` other than id, in the order of BindBatch.
inline constexpr int kBatchColumnCount = 32;

// INSERT of every column (parameters 1..kBatchColumnCount).
const std::string& InsertBatchSql();
// UPDATE of every column of an unfinished row; parameter
// kBatchColumnCount + 1 is the id.
const std::string& FinishBatchSql();
// SELECT id and every column, without a WHERE clause.
const std::string& SelectBatchSql();
const std::string& InsertSampleSql();
const std::string& SelectSamplesSql();  // parameter 1: batch id
const std::string& InsertReceiptSql();
const std::string& SelectReceiptsSql();

const std::string& InsertShotSql();
// Parameters: 1 valve (0 all), 2 batch (0 any), 3 since (NULL none),
// 4 the last N (-1 all); newest first.
const std::string& SelectShotsSql();
const std::string& InsertStopSql();
const std::string& SelectStopsSql();  // parameters as SelectShotsSql

void BindBatch(sql::Statement& st, const BatchRecord& b);
// Reads a row of SelectBatchSql.
BatchRecord ReadBatch(const sql::Statement& st);
void BindSample(sql::Statement& st, int64_t batchId, const BatchSample& s);
BatchSample ReadSample(const sql::Statement& st);
void BindReceipt(sql::Statement& st, const CopyReceipt& r);
CopyReceipt ReadReceipt(const sql::Statement& st);
void BindShot(sql::Statement& st, const ValveShotRow& r);
ValveShotRow ReadShot(const sql::Statement& st);
void BindStop(sql::Statement& st, const StopErrorRow& r);
StopErrorRow ReadStop(const sql::Statement& st);

}  // namespace dp::store::history
