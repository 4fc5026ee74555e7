// A generated general-ledger book for benchmarks: operations of every kind
// (or of one) over two years (or the months asked), two debit and two credit
// lines each, written straight into
// Buh1.db and buh2.db of a data folder in one transaction (the turnovers are
// left to the caller: the rebuild makes them). The amounts of every 50th
// operation have a third decimal, as old imports left them. The same seed
// gives the same book.
#pragma once

#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>

namespace bench {

struct LedgerBookShape {
    qint64 lines = 1000000;
    int accounts = 400;
    int months = 24;  // from 2024.01
    int departments = 4;  // 0 = none
    int projects = 3;     // 0 = none
    std::uint64_t seed = 14;
    QStringList accountCodes;  // the accounts posted to; empty: `accounts` made-up codes
    int operationTypes = 5;    // Dtip 1..n
    // The text of a line is the account of its counterpart on the other
    // side, as manual operations carry it, instead of the line's position.
    bool correspondentTexts = false;
};

inline void FillLedgerBook(const QString &dataFolder, const LedgerBookShape &shape = {}) {
    std::uint64_t state = shape.seed * 0x9E3779B97F4A7C15ull + 1;
    const auto next = [&state](std::uint64_t range) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state % range;
    };
    QStringList accounts = shape.accountCodes;
    if (accounts.isEmpty())
        for (int a = 0; a < shape.accounts; ++a)
            accounts << QString::number(1000 + a * 17);

    db::Transaction tx;
    db::Table h(dataFolder, QStringLiteral("Buh1.db"));
    db::Table l(dataFolder, QStringLiteral("buh2.db"));
    h.open();
    l.open();
    QVariantList header(h.fieldCount());
    QVariantList line(l.fieldCount());
    const int hDtip = h.fieldPos("Dtip"), hDnum = h.fieldPos("Dnum"), hOdata = h.fieldPos("Odata"),
              hRdata = h.fieldPos("Rdata"), hKoment = h.fieldPos("Koment");
    const int lDtip = l.fieldPos("Dtip"), lDnum = l.fieldPos("Dnum"), lSapoz = l.fieldPos("Sapoz"),
              lBsask = l.fieldPos("Bsask"), lPkodas = l.fieldPos("Pkodas"), lTekstas = l.fieldPos("Tekstas"),
              lRdata = l.fieldPos("Rdata"), lSuma = l.fieldPos("Suma"), lProjekt = l.fieldPos("Projekt");
    const qint64 operations = (shape.lines + 3) / 4;
    qint64 written = 0;
    for (qint64 op = 0; op < operations && written < shape.lines; ++op) {
        const int dtip = 1 + int(op % shape.operationTypes);
        const int dnum = int(op / shape.operationTypes) + 1;
        const int month = int(next(std::uint64_t(shape.months)));
        const QString date = QStringLiteral("%1.%2.%3")
                                 .arg(2024 + month / 12)
                                 .arg(month % 12 + 1, 2, 10, QChar('0'))
                                 .arg(int(next(28)) + 1, 2, 10, QChar('0'));
        header[hDtip] = dtip;
        header[hDnum] = dnum;
        header[hOdata] = date;
        header[hRdata] = date;
        header[hKoment] = QStringLiteral("Operacija %1").arg(op);
        h.appendRecord(header);

        const int department = int(next(std::uint64_t(shape.departments)));
        const int project = int(next(std::uint64_t(shape.projects)));
        // Two debits and the two credits that balance them.
        double amounts[2] = {double(next(5000000) + 1) / 100.0, double(next(500000) + 1) / 100.0};
        if (next(50) == 0) {
            amounts[0] += 0.005;
            amounts[1] += 0.004;
        }
        QString lineAccounts[4];
        for (QString &a : lineAccounts)
            a = accounts[int(next(std::uint64_t(accounts.size())))];
        // Two lines of a side with one account and text would be one key.
        for (int i : {1, 3})
            if (shape.correspondentTexts && lineAccounts[i] == lineAccounts[i - 1])
                lineAccounts[i] = accounts[(accounts.indexOf(lineAccounts[i]) + 1) % accounts.size()];
        for (int i = 0; i < 4 && written < shape.lines; ++i, ++written) {
            line[lDtip] = dtip;
            line[lDnum] = dnum;
            line[lSapoz] = i < 2 ? 1 : 2;
            line[lBsask] = lineAccounts[i];
            line[lPkodas] = department == 0 ? QVariant() : QVariant(department);
            line[lTekstas] = shape.correspondentTexts ? lineAccounts[(i + 2) % 4] : QString::number(i);
            line[lRdata] = date;
            line[lSuma] = amounts[i % 2];
            line[lProjekt] = project == 0 ? QVariant() : QVariant(QString::number(project));
            l.appendRecord(line);
        }
    }
    h.close();
    l.close();
    tx.commit();
}

}  // namespace bench
