// A goods table in a temporary folder for the grid and data-control tests.
#pragma once

#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "support/table_rows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace gridtest {

// Fields: Kodas A10 (primary), Pavad A40 (index, no case), Trump A15 (index,
// no case), Kiekis I (index), Data D (index), Suma $, Tipas A1 (no index).
// Row i: Kodas "K0000"+i, Pavad "Preke " + (n-1-i), Trump "T" + i + "X",
// Kiekis (i*37) mod n, Data 2026.01.01 + (i*7 mod 365) days, Suma i*1.5,
// Tipas "A"/"B"/"C" by i mod 3.
inline db::TableDef goodsDef() {
    auto fd = [](const char *n, db::FieldType t, int size = 0) {
        db::FieldDef f;
        f.name = QString::fromLatin1(n);
        f.type = t;
        f.size = size;
        return f;
    };
    auto ix = [](const char *name, QStringList fields, bool ci, bool primary = false) {
        db::IndexDef i;
        i.name = primary ? fields.join(u';') : QString::fromLatin1(name);
        i.fields = fields;
        i.primary = primary;
        i.unique = primary;
        i.caseInsensitive = ci;
        return i;
    };
    db::TableDef def;
    def.fields = {fd("Kodas", db::FieldType::Alpha, 10), fd("Pavad", db::FieldType::Alpha, 40),
                  fd("Trump", db::FieldType::Alpha, 15), fd("Kiekis", db::FieldType::Integer),
                  fd("Data", db::FieldType::Date),          fd("Suma", db::FieldType::Money),
                  fd("Tipas", db::FieldType::Alpha, 1)};
    def.indexes = {ix("", {"Kodas"}, false, true), ix("ixPavad", {"Pavad"}, true),
                   ix("ixTrump", {"Trump"}, true), ix("ixKiekis", {"Kiekis"}, false),
                   ix("ixData", {"Data"}, false)};
    return def;
}

inline void makeGoods(const QString &folder, int n, const QString &table = QStringLiteral("prekes.db")) {
    db::Folder::createTable(folder, table, goodsDef());
    QList<QVariantList> rows;
    rows.reserve(n);
    const QDate base(2026, 1, 1);
    for (int i = 0; i < n; ++i)
        rows.append({QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')),
                     QStringLiteral("Preke %1").arg(n - 1 - i, 5, 10, QLatin1Char('0')),
                     QStringLiteral("T%1X").arg(i, 3, 10, QLatin1Char('0')), qint64((i * 37) % n),
                     db::dateToText(base.addDays((i * 7) % 365)), i * 1.5, QString(QChar(u'A' + i % 3))});
    db::Transaction tx;
    testsupport::AppendValueRows(folder, table, rows);
    tx.commit();
}

}  // namespace gridtest
