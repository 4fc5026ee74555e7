// Compares the monthly turnovers (dkapm.db) with the entry lines (buh2.db)
// they must equal: per account, month, department, project and object.
#pragma once

#include <QList>
#include <QString>

namespace core {

struct TurnoverDifference {
    QString Bsask;
    QString month;  // yyyy.mm
    int Pkodas = 0;
    QString Projekt;
    QString Objekt;
    double linesDebit = 0, linesCredit = 0;
    double turnoverDebit = 0, turnoverCredit = 0;
    QString toString() const;
};

// Every key whose turnover differs from its lines by a cent or more; a key
// with zero turnover and no lines is equal. Two grouped reads, no per-row
// look-ups. An empty folder follows the open database.
QList<TurnoverDifference> CompareTurnoversWithLines(const QString &dataFolder = QString());

}  // namespace core
