// The write transaction: what is done inside it stays only when committed
// (leaving the scope undoes it), and a file locked by another connection
// refuses the BEGIN with SQLite's own message.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "core/scratch_root.h"
#include "store/sqlite_handle.h"
#include "store/sqlite_transaction.h"

namespace dp::store::sql {
namespace {

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchRoot>("dp_sqltx");
    file_ = (scratch_->path() / "t.db").string();
    a_ = Open();
    ASSERT_EQ(a_.Exec("CREATE TABLE t (x INTEGER)"), SQLITE_OK);
  }
  Connection Open() const {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    return Connection(db);
  }
  int Rows(const Connection& c) const {
    Statement st;
    if (st.Prepare(c.get(), "SELECT count(*) FROM t") != SQLITE_OK || st.Step() != SQLITE_ROW)
      return -1;
    return static_cast<int>(st.Int(0));
  }

  std::unique_ptr<ScratchRoot> scratch_;
  std::string file_;
  Connection a_;
};

TEST_F(TransactionTest, OnlyACommitKeepsTheWork) {
  {
    Transaction tx(a_.get());
    ASSERT_EQ(tx.Began(), SQLITE_OK);
    ASSERT_EQ(a_.Exec("INSERT INTO t VALUES (1)"), SQLITE_OK);
  }  // left without a commit: undone
  EXPECT_EQ(Rows(a_), 0);
  EXPECT_TRUE(sqlite3_get_autocommit(a_.get()));
  {
    Transaction tx(a_.get());
    ASSERT_EQ(tx.Began(), SQLITE_OK);
    ASSERT_EQ(a_.Exec("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)"), SQLITE_OK);
    EXPECT_EQ(tx.Commit(), SQLITE_OK);
  }
  EXPECT_EQ(Rows(a_), 2);
  EXPECT_TRUE(sqlite3_get_autocommit(a_.get()));
}

TEST_F(TransactionTest, ALockedFileRefusesTheBeginWithSqlitesMessage) {
  Transaction holder(a_.get());
  ASSERT_EQ(holder.Began(), SQLITE_OK);
  Connection b = Open();
  Transaction tx(b.get());
  EXPECT_EQ(tx.Began(), SQLITE_BUSY);
  EXPECT_EQ(tx.Describe(tx.Began(), "cannot lock"),
            "cannot lock: database is locked (SQLite code 5)");
  EXPECT_TRUE(sqlite3_get_autocommit(b.get()));  // nothing to roll back
  EXPECT_EQ(holder.Commit(), SQLITE_OK);
}

}  // namespace
}  // namespace dp::store::sql
