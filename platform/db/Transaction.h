/*
 * The flag taken from BeginTrans decides who ends the transaction: Commit or Rollback clears it,
 * and the destructor acts only while it is set.
 */
#pragma once
// Scoped transaction: rolls back unless Commit() was called.
#include "platform/db/Connection.h"

namespace db {

class Transaction {
public:
    explicit Transaction(Connection& conn) : mConn(conn), mActive(conn.BeginTrans()) {}
    ~Transaction() { if (mActive) mConn.RollbackTrans(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool IsActive() const { return mActive; }
    // Cleared first, so no rollback follows even when CommitTrans fails.
    bool Commit() { if (!mActive) return false; mActive = false; return mConn.CommitTrans(); }
    void Rollback() { if (mActive) { mActive = false; mConn.RollbackTrans(); } }

private:
    Connection& mConn;
    bool mActive;
};

}  // namespace db
