/*
 * Builds lists of damaged inputs and checks what an importer's run on each of them leaves in the
 * database. Most cases carry a function that alters the fields of one line; ExpectBadInputs hands
 * the case to the caller's `run`, which applies it, imports and returns the protocol. The protocol
 * is then searched for the line and field, and table snapshots from before and after the run are
 * compared. Two queries, for numbers out of range and for unbalanced operations, close each case.
 */
#include "support/bad_inputs.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "support/table_rows.h"

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Fields count from 1, so `field` must be at least 1. A shorter line is padded first: field 6 of a
// line of 4 adds two empty fields, then sets index 5. The captures are copies, as the function
// outlives this call.
std::function<void(QStringList &)> put(int field, const QString &value) {
    return [field, value](QStringList &f) {
        while (f.size() < field) f << QString();
        f[field - 1] = value;
    };
}

}  // namespace

// 1e300 is refused yet not marked as not a number: it is finite and only past the bound.
QList<StoredNumberCase> StoredNumberCases() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    return {
        {"NaN", nan, true, true, "nan"},
        {"NaN with its sign set", -nan, true, true, "nan"},
        {"infinity", inf, true, true, "inf"},
        {"minus infinity", -inf, true, true, "-inf"},
        {"1e300", 1e300, true, false, "1e+300"},
        {"zero", 0.0, false, false, "0"},
        {"blank", QVariant(), false, false, ""},
    };
}

QList<BadInputCase> BadNumberCases(int field, const NumberFieldKind &kind) {
    // 1e309 is beyond the largest double, about 1.8e308, while 1e306 above it in the list still
    // fits.
    const QString zeros309 = QStringLiteral("1") + QString(309, u'0');
    QList<BadInputCase> out;
    auto add = [&](const char *label, const QString &value, bool refused) {
        // With a width of 10, "1e300" stays and the 20 digits are left out, as they could not
        // stand in such a field whole.
        if (kind.width > 0 && value.size() > kind.width) return;
        out << BadInputCase{QString::fromUtf8(label), put(field, value), refused, refused, 0};
    };
    add("1e300", QStringLiteral("1e300"), true);
    add("1e306", QStringLiteral("1e306"), true);
    add("1 and 309 zeros", zeros309, true);
    add("20 digits", QStringLiteral("12345678901234567890"), true);
    add("nan", QStringLiteral("nan"), true);
    add("inf", QStringLiteral("inf"), true);
    add("-inf", QStringLiteral("-inf"), true);
    add("1 and 13 zeros", QStringLiteral("10000000000000"), true);
    // Taken even where `negativeReads` is false, since its value is 0 and not below it.
    add("-0", QStringLiteral("-0"), false);
    add("empty", QString(), !kind.emptyIsZero);
    add("1,5", QStringLiteral("1,5"), !kind.commaReads);
    add("negative", QStringLiteral("-7"), !kind.negativeReads);
    return out;
}

QList<BadInputCase> ComputedAmountCases(int quantityField, int priceField, bool sumPerQuantity) {
    const auto both = [=](const QString &quantity, const QString &price) {
        return [=](QStringList &f) {
            put(quantityField, quantity)(f);
            put(priceField, price)(f);
        };
    };
    QList<BadInputCase> out;
    if (sumPerQuantity) {
        // 1e8 / 0.00001 is 1e13, past the bound of 1e12, though both numbers are within it;
        // 999999999 / 0.001 is 999999999000, just under.
        out << BadInputCase{QStringLiteral("sum 1e8 per 0.00001"), both("0.00001", "100000000"), true, true, 0};
        out << BadInputCase{QStringLiteral("sum -1e8 per 0.00001"), both("0.00001", "-100000000"), true, true, 0};
        out << BadInputCase{QStringLiteral("sum 999999999 per 0.001"), both("0.001", "999999999"), false, false, 0};
    } else {
        // Here the product decides: 1e7 x 1e6 is 1e13, and 999999 x 1e6 is 999999000000.
        out << BadInputCase{QStringLiteral("1e7 times 1e6"), both("10000000", "1000000"), true, true, 0};
        out << BadInputCase{QStringLiteral("1e7 times -1e6"), both("10000000", "-1000000"), true, true, 0};
        out << BadInputCase{QStringLiteral("999999 times 1e6"), both("999999", "1000000"), false, false, 0};
    }
    return out;
}

QList<BadInputCase> DamagedLineCases(int keep, int shiftAt) {
    QList<BadInputCase> out;
    out << BadInputCase{QStringLiteral("truncated"), [keep](QStringList &f) { f = f.mid(0, keep); }, true, false, 0};
    // The index is held to the line's length: `shiftAt` 9 on a line of 5 fields appends at 5
    // instead of inserting past the end.
    out << BadInputCase{QStringLiteral("shifted"),
                        [shiftAt](QStringList &f) { f.insert(std::min<qsizetype>(shiftAt - 1, f.size()), QString()); }, true,
                        false, 0};
    // The fields stay as they are, so `run` itself has to write the 2 blank lines.
    out << BadInputCase{QStringLiteral("blank lines before"), [](QStringList &) {}, false, false, 2};
    return out;
}

QStringList StoredNumbersOutOfRange(const QString &dataFolder, const QStringList &tables) {
    QStringList out;
    db::Query q(dataFolder);
    for (const QString &table : tables) {
        // One query a column, so that a failure names table and field.
        for (const db::FieldDef &f : db::Folder::tableDef(dataFolder, table).fields) {
            if (!db::isNumericType(f.type)) continue;
            // NaN is kept as NULL by the engine's storage, an infinity as a
            // real: either is no number a field may hold.
            q.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE abs(\"%2\") > 1e12 OR (\"%2\" IS NULL AND typeof(\"%2\") = 'real')")
                       .arg(db::Folder::sqlName(dataFolder, table), f.name));
            if (!q.eof() && q.value(0).toLongLong() > 0) out << table + u'.' + f.name;
        }
    }
    return out;
}

QStringList UnbalancedOperations(const QString &dataFolder) {
    QStringList out;
    db::Query q(dataFolder);
    // Rows with SaPoz 1 count as plus, the others as minus, and a balanced operation comes to 0.
    // The 0.005 lets rounding remainders pass but not a difference of 0.01. A NULL sum compares as
    // neither true nor false, so it needs its own test.
    q.exec(QStringLiteral("SELECT Dtip, Dnum, sum(CASE SaPoz WHEN 1 THEN Suma ELSE -Suma END) FROM %1 "
                          "GROUP BY Dtip, Dnum HAVING abs(sum(CASE SaPoz WHEN 1 THEN Suma ELSE -Suma END)) > 0.005 "
                          "OR sum(CASE SaPoz WHEN 1 THEN Suma ELSE -Suma END) IS NULL")
               .arg(db::Folder::sqlName(dataFolder, QStringLiteral("buh2.db"))));
    for (; !q.eof(); q.next())
        out << QStringLiteral("%1/%2: %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

void ExpectBadInputs(const BadInputCheck &check, const QList<BadInputCase> &cases,
                     const std::function<QStringList(const BadInputCase &c, int index)> &run) {
    QStringList all = check.tables;
    // The ledger joins the range check only; the snapshots keep to the caller's tables.
    if (!all.contains(QStringLiteral("buh2.db"), Qt::CaseInsensitive)) all << QStringLiteral("buh2.db");
    for (int i = 0; i < cases.size(); ++i) {
        const BadInputCase &c = cases.at(i);
        SCOPED_TRACE(c.label.toStdString());
        // Taken anew for each case, because an accepted one before it may have added rows.
        const QStringList before = TableSnapshot(check.dataFolder, check.tables);
        const QStringList protocol = run(c, i);
        const QString text = protocol.join(u'\n');
        const int line = check.line + c.blankLinesBefore;
        const QString named = QStringLiteral("Eilutė %1, laukas %2: „").arg(line).arg(check.field);
        if (c.refused) {
            const QString shortLine = QStringLiteral("Eilutė %1: laukų").arg(line);
            if (c.namesField && !text.contains(shortLine)) {
                // A value so long that the layout's line length cut it off
                // leaves the line short: named as such.
                EXPECT_TRUE(text.contains(named)) << text.toStdString();
            } else {
                const bool lineNamed = text.contains(QStringLiteral("Eilutė %1").arg(line)) ||
                                       text.contains(QStringLiteral("%1 eilutė").arg(line));
                EXPECT_TRUE(lineNamed) << text.toStdString();
            }
            const QStringList after = TableSnapshot(check.dataFolder, check.tables);
            QStringList added;
            for (const QString &row : after)
                if (!before.contains(row)) added << row;
            // The count catches rows removed or doubled; `added` catches a row changed in place,
            // which leaves the count equal.
            EXPECT_EQ(after.size(), before.size()) << "something of the refused document was stored";
            EXPECT_TRUE(added.isEmpty()) << "stored: " << added.join(u'\n').left(2000).toStdString();
        } else {
            EXPECT_FALSE(text.contains(QStringLiteral("ne skaičius"))) << text.toStdString();
        }
        EXPECT_EQ(StoredNumbersOutOfRange(check.dataFolder, all).join(u' ').toStdString(), "");
        EXPECT_EQ(UnbalancedOperations(check.dataFolder).join(u' ').toStdString(), "");
    }
}

}  // namespace testsupport
