#pragma once
// Stand-ins for the SPC statements' target: one that fails a chosen statement and passes the rest on,
// one that records what would go to the server.

#include "results/SpcStore.h"

#include <memory>
#include <vector>

namespace spcfake {

// Fails the statement with this number (counted from 1 over Exec calls); passes the rest on.
class FailingSql : public ISpcSql
{
public:
    FailingSql(std::shared_ptr<ISpcSql> inner, int failAt) : m_inner(std::move(inner)), m_failAt(failAt) {}
    SqlConnection::Dialect Dialect() const override { return m_inner->Dialect(); }
    bool Exec(const QString &statement, const QVariantList &values, QString *error) override
    {
        if (++m_count == m_failAt) {
            *error = QStringLiteral("injected failure");
            return false;
        }
        return m_inner->Exec(statement, values, error);
    }
    bool Select(const QString &statement, const QVariantList &values, std::vector<QSqlRecord> &rows,
                QString *error) override
    {
        return m_inner->Select(statement, values, rows, error);
    }
    bool Begin(QString *error) override { return m_inner->Begin(error); }
    bool Commit(QString *error) override { return m_inner->Commit(error); }
    bool Rollback(QString *error) override { return m_inner->Rollback(error); }

private:
    std::shared_ptr<ISpcSql> m_inner;
    int m_failAt;
    int m_count = 0;
};

// Records what would go to the server; queries give the rows put in beforehand.
class RecordingSql : public ISpcSql
{
public:
    struct Statement
    {
        QString text;
        QVariantList values;
    };
    explicit RecordingSql(SqlConnection::Dialect dialect) : m_dialect(dialect) {}
    SqlConnection::Dialect Dialect() const override { return m_dialect; }
    bool Exec(const QString &statement, const QVariantList &values, QString *) override
    {
        statements.push_back({statement, values});
        return true;
    }
    bool Select(const QString &statement, const QVariantList &values, std::vector<QSqlRecord> &rows,
                QString *) override
    {
        statements.push_back({statement, values});
        rows = answer;
        return true;
    }
    bool Begin(QString *) override { return true; }
    bool Commit(QString *) override { return true; }
    bool Rollback(QString *) override { return true; }

    std::vector<Statement> statements;
    std::vector<QSqlRecord> answer;

private:
    SqlConnection::Dialect m_dialect;
};

} // namespace spcfake
