#pragma once
// The one connection to the Firebird database, through the engine's own
// C++ interface. A plain file path makes the client library load the
// embedded engine; "host:path" reaches a server.

#include "data/FieldType.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QByteArrayView>
#include <functional>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

class FbTransaction;
class FbStatement;
namespace fbdetail {
struct Status;
struct ColumnLayout;
struct InputBinder;
}

// One row of a large read, seen in place in the engine's fetch buffer and
// valid only during the call that receives it: a read that keeps a few
// typed values of many rows skips building a variant for every value.
class FbRowView {
public:
    bool isNull(int column) const;
    // An exact number as stored: a NUMERIC(18,2) in centavos (see scale()).
    qint64 integer(int column) const;
    int scale(int column) const;
    // A DATE as its Julian day number.
    qint64 julianDay(int column) const;
    // A text's bytes (UTF-8): a VARCHAR's, a CHAR's without its padding.
    QByteArrayView bytes(int column) const;
    // The value as select() gives it.
    QVariant value(int column) const;

private:
    friend class FbConnection;
    FbRowView(const std::vector<fbdetail::ColumnLayout>& layout, const unsigned char* buffer, fbdetail::Status& status)
        : m_layout(layout), m_buffer(buffer), m_status(status) {}
    const std::vector<fbdetail::ColumnLayout>& m_layout;
    const unsigned char* m_buffer;
    fbdetail::Status& m_status; // the read's own, not one per value
};

class FbConnection : public QObject {
    Q_OBJECT
public:
    explicit FbConnection(QObject* parent = nullptr);
    ~FbConnection() override;

    void setDatabase(const QString& path) { m_database = path; }
    // True when a database name is a file on this machine (the embedded
    // engine opens it); false for a server's ("host:path", "host/port:path",
    // "inet://…", "\\\\host\\path"), whose file only the server can see.
    static bool namesLocalFile(const QString& database);
    QString database() const { return m_database; }
    void setUserName(const QString& user) { m_user = user; }
    void setPassword(const QString& password) { m_password = password; }

    // Runs before every open, the first one and each reopen.
    void setBeforeConnect(std::function<void()> handler) { m_beforeConnect = std::move(handler); }
    // Runs after each commit of a transaction that wrote (through execute()
    // or executeDirect()): the points where a run cut short, by a power cut
    // or a killed process, can leave the database. Tests stop a run there.
    void setAfterWriteCommit(std::function<void()> handler) { m_afterWriteCommit = std::move(handler); }

    void open();
    void close();
    bool isOpen() const { return m_attachment != nullptr; }
    // Deletes the attached database (locally or on its server) and ends the
    // attachment with it: the engine releases the attachment it drops.
    void dropDatabase();

    // Executes a statement in a transaction of its own and commits it.
    void executeDirect(const QString& sql);

    // Reads every row of a query. Without a transaction, one is started and
    // committed around the read.
    ResultSet select(const QString& sql, const SqlParams& params = {}, FbTransaction* transaction = nullptr);
    // Reads a query row by row, each seen in place (FbRowView): for reads of
    // many rows that keep only some typed values. Blob columns are not read.
    void selectEach(const QString& sql, const SqlParams& params, FbTransaction* transaction,
                    const std::function<void(const FbRowView&)>& onRow);
    // Runs a statement that returns no rows; gives the number of rows it touched.
    qint64 execute(const QString& sql, const SqlParams& params = {}, FbTransaction* transaction = nullptr);
    // Prepares a statement once, to run it many times with new parameters
    // (see FbStatement).
    FbStatement prepare(const QString& sql, FbTransaction* transaction = nullptr);

    Firebird::IAttachment* attachment() const { return m_attachment; }

    // Creates a new, empty database file (UTF8) and leaves this connection
    // attached to it.
    void createDatabase(const QString& path);

Q_SIGNALS:
    void aboutToClose();

private:
    friend class FbTransaction;
    friend class FbStatement;
    struct Prepared;
    void requireOpen() const;
    void attach(const QString& path, bool create);
    // Prepares `sql`, binds the parameters and runs `body` inside the given
    // transaction (or one of its own, committed after).
    template <typename F>
    auto run(const QString& sql, const SqlParams& params, FbTransaction* transaction, F&& body);
    QString m_database;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    std::function<void()> m_beforeConnect;
    std::function<void()> m_afterWriteCommit;
    Firebird::IAttachment* m_attachment = nullptr;
};

// A read-committed, waiting transaction that rolls back unless committed.
// A read-only snapshot sees the database as it was when it started, for
// readers that combine several queries into one picture; a snapshot writes
// too (a recount that must not mix two moments).
class FbTransaction {
public:
    enum class Isolation { ReadCommitted, ReadOnlySnapshot, Snapshot };
    explicit FbTransaction(FbConnection& connection, Isolation isolation = Isolation::ReadCommitted);
    // Read committed, holding the tables `protectedRead` against every other
    // transaction's writes until it ends: it starts once the transactions
    // that wrote to them have ended, and writers that come later wait for it.
    // For a write that must rest on figures no other workstation is changing
    // at that moment. Waits at most `lockTimeoutSeconds` (then DbError).
    FbTransaction(FbConnection& connection, const QStringList& protectedRead, int lockTimeoutSeconds);
    ~FbTransaction();
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_handle != nullptr; }
    Firebird::ITransaction* handle() const { return m_handle; }
    FbConnection& connection() const { return m_connection; }

private:
    friend class FbConnection;
    friend class FbStatement;
    FbConnection& m_connection;
    Firebird::ITransaction* m_handle = nullptr;
    bool m_wrote = false;
};

// A statement prepared once and run many times, each time with new
// parameters: a loop of thousands of inserts otherwise spends most of its
// time having the engine parse and plan the same text again. Parameters are
// always bound, as in execute(); each run may give other values, a null, or
// a longer text. A run that fails (a duplicate key) leaves the statement
// ready for the next. It lives until the connection closes (then a run
// raises DbError) or it is destroyed.
class FbStatement {
public:
    // Prepares `sql` (":NAME" markers) on the connection; the transaction
    // only lends the engine a context to read the structure (one of its own
    // when none is given).
    FbStatement(FbConnection& connection, const QString& sql, FbTransaction* transaction = nullptr);
    ~FbStatement();
    FbStatement(FbStatement&&) noexcept;
    FbStatement& operator=(FbStatement&&) noexcept;
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    // Runs it without rows in `transaction` (or one of its own, committed
    // after); gives the number of rows it touched.
    qint64 execute(const SqlParams& params, FbTransaction* transaction = nullptr);
    // Runs it and reads every row, as FbConnection::select.
    ResultSet select(const SqlParams& params, FbTransaction* transaction = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
