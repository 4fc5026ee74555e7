// The paid-amount recalculation of both sides and the rebuild of the stock
// lots find nothing to change after a test's saves: every save kept the
// documents' paid amounts and the lots as the recalculations would make
// them. A test using it links the closing library.
#pragma once

#include "maintenance/closing/client_debt_recalc.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "support/table_rows.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

// The paid amounts of every document kind and every lot's figures (the
// rebuild writes a lot's account and leaves out who made it and when, which
// are no figures).
inline QStringList PaidAmountsAndLots(const QString &folder) {
    QStringList out = TableSnapshot(folder, {"pard1.db", "pirknyg1.db", "parduz1.db", "Pirkuz1.db", "ipl1.db", "mok1.db"});
    for (const StoredRow &lot : ReadRows(folder, QStringLiteral("PrekJud.db"))) {
        QStringList row;
        for (const char *key : {"Pkodas", "PrKodas", "Data", "Dtipas", "Dnum", "Eilnr", "FaktNr", "FaktEilNr", "Dtipas2"})
            row << lot.text(QString::fromLatin1(key));
        for (const char *figure : {"Kiekis", "Kaina", "Suma", "PardKie", "PardSum"})
            row << QString::number(lot.number(QString::fromLatin1(figure)), 'f', 6);
        row << (lot.boolean(QStringLiteral("PardPoz")) ? QStringLiteral("used up") : QString());
        out << QStringLiteral("PrekJud.db|") + row.join(u'|');
    }
    return out;
}

// Runs both recalculations on the data folder (an empty work folder: the
// session's) and fails the test where they changed a row.
inline void ExpectRecalculationsChangeNothing(const QString &folder, const QString &workFolder = QString()) {
    const closing::RecalcOptions options{folder, workFolder, QString()};
    const QStringList before = PaidAmountsAndLots(folder);
    for (const char *side : {closing::kSalesSide, closing::kPurchaseSide}) {
        const closing::DebtRecalcResult r = closing::RecalculateClientDebts(QString::fromLatin1(side), options);
        EXPECT_FALSE(r.cancelled) << side;
        EXPECT_EQ(r.documentsWritten, 0) << side;
    }
    const closing::StockLotRebuildResult lots = closing::RecalculateStockLots(options);
    EXPECT_TRUE(lots.problems.isEmpty()) << lots.problems.join(u'\n').toStdString();
    const QStringList after = PaidAmountsAndLots(folder);
    EXPECT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before.at(i) != after.at(i))
            ADD_FAILURE() << "before: " << before.at(i).toStdString() << "\nafter:  " << after.at(i).toStdString();
}

}  // namespace testsupport
