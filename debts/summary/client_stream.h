// A statement read once in client order, each client taking its rows as the
// walk over the clients reaches it (the reports of the summary dialog).
#pragma once

#include "debts/summary/debt_summary.h"
#include "platform/db/query.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace debts::detail {

// A statement with the named values it binds.
struct Statement {
    QString sql;
    QList<std::pair<QString, QVariant>> binds;
};

// Column 0 of the statement is the client code, the rows in its order.
class ClientStream {
public:
    ClientStream(const QString &folder, const Statement &s) : q_(folder) {
        q_.prepare(s.sql);
        for (const auto &[name, value] : s.binds) q_.bind(name, value);
        q_.exec();
    }
    // Moves to the client's first row; true while a row of the client is current.
    bool at(qint64 client) {
        while (!q_.eof() && q_.integer(0) < client) q_.next();
        return !q_.eof() && q_.integer(0) == client;
    }
    // A row of the client is current.
    bool of(qint64 client) const { return !q_.eof() && q_.integer(0) == client; }
    db::Query &q() { return q_; }

private:
    db::Query q_;
};

// The clients of the range in code order: Tpkodas, TPav, PTKat, Agentas,
// Poztp; and how many they are (the progress window's count).
Statement clientsOfRange(const QString &folder, const CodeRange &range);
qint64 countClientsOfRange(const QString &folder, const CodeRange &range);

}  // namespace debts::detail
