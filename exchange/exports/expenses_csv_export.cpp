/*
 * Adds up cash and actual expenses side by side in one sorted map. addCash runs once for payments
 * and once, with a minus, for receipts, filling Suma1; addActual fills Suma2 from the ledger. Rows
 * meet when account, project, object and main department are equal, whichever query found them.
 * CollectExpenses returns the map as a list, ExpensesCsvBytes drops the near-zero rows and formats
 * the rest, and ExportExpensesCsv writes the result into a checked folder.
 */
#include "exchange/exports/expenses_csv_export.h"

#include "core/app_paths.h"
#include "core/session_state.h"
#include "exchange/outside_folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <map>
#include <tuple>

namespace exchange {

namespace {

using ExpenseKey = std::tuple<QString, int, int, int>;  // Bsask, Projekt, Objekt, Pkodas

// The department of a row: its main one when set.
int mainDepartment(const QVariant &department, const QVariant &main) {
    // A null, as the LEFT JOIN gives for an unknown department, reads as 0 and so falls back to
    // the row's own department.
    const int m = int(main.toLongLong());
    return m != 0 ? m : int(department.toLongLong());
}

// Cash lines of payments (+) or receipts (-) with an expense item.
void addCash(const QString &folder, const char *table, double sign, const QString &from, const QString &to,
             std::map<ExpenseKey, ExpenseRow> &rows) {
    db::Query q(folder);
    const db::SqlTable l(folder, QString::fromLatin1(table), QStringLiteral("l"));
    const db::SqlTable d(folder, QStringLiteral("padal.db"), QStringLiteral("d"));
    auto lf = [&](const char *f) { return l.field(QString::fromLatin1(f)); };
    // The first arg call fills %1 to %9 and the second %10 and %11, so a new marker means
    // renumbering. PagrPadalinys stands outside the GROUP BY and is therefore taken through MAX.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, SUM(%5), MAX(%6) FROM %7 LEFT JOIN %8 ON %9 "
                             "WHERE %10 AND %11 = 'T' AND %1 IS NOT NULL GROUP BY %1, %2, %3, %4")
                  .arg(lf("Istraipsnis"), lf("Pkodas"), lf("Projekt"), lf("Objekt"), lf("Suma"),
                       d.field(QStringLiteral("PagrPadalinys")), l.from(), d.from(),
                       d.where(QStringLiteral("Kodas"), QStringLiteral("="), lf("Pkodas")))
                  .arg(l.between(QStringLiteral("Mdata"), QStringLiteral(":datap"), QStringLiteral(":datag")),
                       lf("Tpoz")));
    q.bind(QStringLiteral("datap"), from);
    q.bind(QStringLiteral("datag"), to);
    q.exec();
    for (; !q.eof(); q.next()) {
        const ExpenseKey key{q.value(0).toString(), int(q.value(2).toLongLong()), int(q.value(3).toLongLong()),
                             mainDepartment(q.value(1), q.value(5))};
        // A missing key gets a row of zeros. Several groups can share a key: with 2 as the main
        // department of 5, sums of 100 for 5 and 50 for 2 make one row of 150, hence += below.
        ExpenseRow &r = rows[key];
        std::tie(r.Bsask, r.Projekt, r.Objekt, r.Pkodas) = key;
        r.Suma1 += sign * q.value(4).toDouble();
    }
}

// Ledger lines of the accounts of type 4: debit +, credit -.
void addActual(const QString &folder, const QString &from, const QString &to, std::map<ExpenseKey, ExpenseRow> &rows) {
    db::Query q(folder);
    const db::SqlTable s(folder, QStringLiteral("sask.db"), QStringLiteral("s"));
    const db::SqlTable l(folder, QStringLiteral("buh2.db"), QStringLiteral("l"));
    const db::SqlTable d(folder, QStringLiteral("padal.db"), QStringLiteral("d"));
    auto lf = [&](const char *f) { return l.field(QString::fromLatin1(f)); };
    // Grouping by Sapoz as well keeps debit and credit sums apart, so that each can get its sign
    // below. The join with the accounts is an inner one: a ledger line without an account of type
    // 4 is not counted.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, SUM(%6), MAX(%7) FROM %8 JOIN %9 ON %10 AND %11 "
                             "LEFT JOIN %12 ON %13 WHERE %14 = 4 GROUP BY %1, %2, %3, %4, %5")
                  .arg(lf("Bsask"), lf("Projekt"), lf("Objekt"), lf("Pkodas"), lf("Sapoz"), lf("Suma"),
                       d.field(QStringLiteral("PagrPadalinys")), s.from(), l.from())
                  .arg(l.where(QStringLiteral("Bsask"), QStringLiteral("="), s.field(QStringLiteral("BSASK"))),
                       l.between(QStringLiteral("Rdata"), QStringLiteral(":datap"), QStringLiteral(":datag")), d.from(),
                       d.where(QStringLiteral("Kodas"), QStringLiteral("="), lf("Pkodas")),
                       s.field(QStringLiteral("SATIP"))));
    q.bind(QStringLiteral("datap"), from);
    q.bind(QStringLiteral("datag"), to);
    q.exec();
    for (; !q.eof(); q.next()) {
        // Projekt and Objekt are read as text here; blank or non-numeric text becomes 0, the value
        // for none. The column order differs from that in addCash.
        const ExpenseKey key{q.value(0).toString(), q.value(1).toString().trimmed().toInt(),
                             q.value(2).toString().trimmed().toInt(), mainDepartment(q.value(3), q.value(6))};
        ExpenseRow &r = rows[key];
        std::tie(r.Bsask, r.Projekt, r.Objekt, r.Pkodas) = key;
        const double sum = q.value(5).toDouble();
        // Sapoz 1 adds and any other value subtracts: 300 with 1 and 120 with another value give
        // 180.
        r.Suma2 += q.value(4).toInt() == 1 ? sum : -sum;
    }
}

// Zero stands for no code and is written as an empty field.
QString code(int v) { return v != 0 ? QString::number(v) : QString(); }

}  // namespace

QList<ExpenseRow> CollectExpenses(const QString &dataFolder, const QString &from, const QString &to) {
    std::map<ExpenseKey, ExpenseRow> rows;
    addCash(dataFolder, "mok2.db", 1, from, to, rows);
    addCash(dataFolder, "ipl2.db", -1, from, to, rows);
    addActual(dataFolder, from, to, rows);
    QList<ExpenseRow> out;
    // The map iterates in key order, which gives the list its sorting by account, project, object
    // and department.
    for (const auto &[key, row] : rows) out << row;
    return out;
}

QByteArray ExpensesCsvBytes(const QList<ExpenseRow> &rows) {
    delimited::Writer out(delimited::ShortLineLayout());
    for (const ExpenseRow &r : rows) {
        // Both sums must be negligible: cash of 10 with an actual sum of 0 stays. The margin, just
        // under a cent, also absorbs the rounding residue of sums that cancel out.
        if (std::fabs(r.Suma1) <= 0.009 && std::fabs(r.Suma2) <= 0.009) continue;
        // QString::number uses a decimal point whatever the locale, so 1234.5 becomes "1234.50".
        // Objekt comes before Projekt here, the reverse of the key.
        out.record({code(r.Objekt), code(r.Projekt), r.Bsask, code(r.Pkodas), QString::number(r.Suma1, 'f', 2),
                    QString::number(r.Suma2, 'f', 2)});
    }
    return out.bytes();
}

ExpensesCsvExportResult ExportExpensesCsv(const QString &dataFolder, const QString &folder, const QString &periodText,
                                          const QString &from, const QString &to) {
    ExpensesCsvExportResult r;
    const QString target = exportFolder(folder, dataFolder);
    // The folder is checked before the three queries run, so a refused one costs no database work.
    if (target.isEmpty()) {
        r.errorCode = 42;
        return r;
    }
    r.file = QDir(target).filePath(QStringLiteral("DVT") + periodText + QStringLiteral(".csv"));
    const QByteArray bytes = ExpensesCsvBytes(CollectExpenses(dataFolder, from, to));
    output::OutputFile f(r.file);
    // The steps stop at the first failure, so commit is reached only after a complete write; lines
    // then stays 0.
    if (!f.open() || !f.write(bytes) || !f.commit()) {
        r.error = f.errorString();
        return r;
    }
    // Counted from the bytes and not from the collected rows, as the near-zero ones were left out.
    r.lines = int(bytes.count('\n'));
    return r;
}

}  // namespace exchange
