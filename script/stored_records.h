// The expectations on what a batch leaves behind: the bottle's solution
// record as stored in the station's file, and the batch history database.
// Both read the files only; nothing is created, migrated or filled.
#pragma once

#include <string>
#include <vector>

#include "script/command.h"
#include "script/evaluate.h"

namespace dp::script {

// The field names of `solution S B FIELD` and of `history BATCH FIELD`.
const std::vector<std::string>& SolutionFieldNames();
const std::vector<std::string>& HistoryFieldNames();

// solution S B FIELD OP VALUE, history batches OP N, history last|ID FIELD
// OP VALUE.
Outcome EvaluateStoredRecord(const Expectation& e);

}  // namespace dp::script
