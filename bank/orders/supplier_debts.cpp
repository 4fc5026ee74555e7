/*
 * Sums the open purchase-book entries per supplier and debt account into the debt table, and hands
 * the stored rows on to a workbook list or to a template supplied by the user. CalculateDebts is
 * the writer of that table here; ReadSupplierDebts and FillDebtTemplate only read it, so they show
 * the last committed calculation and need one to have run. WriteDebtList touches no database and
 * takes rows already read. The pair of supplier code and account ties the parts together: debts
 * are summed, stored and looked up by it.
 */
#include "bank/orders/supplier_debts.h"

#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/template_filler.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QMap>

#include <cmath>
#include <limits>
#include <optional>

namespace bank {

namespace {

constexpr int kNotInDebtSummaries = 10;  // supplier type "netraukti į skolų suvestinę"
constexpr qint64 kHighestSupplier = 2147483640;

QString sdTable(const char *name) { return QString::fromLatin1(name); }
double sdMoney(double v) { return core::RoundToDecimals(2, v); }

// Both bounds start at the widest range, and a part that doesn't parse leaves its own bound there:
// "100-" gives 100 to kHighestSupplier, "-" aside from a number is never needed for one code, and
// "250" sets both bounds to 250.
void splitSupplierRange(const QString &text, qint64 *from, qint64 *to) {
    *from = 0;
    *to = kHighestSupplier;
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    // The search starts at index 1, so a leading minus belongs to the number: "-5" is one code,
    // and "-5-10" splits into -5 and 10.
    const int dash = t.indexOf(QLatin1Char('-'), 1);
    bool ok = false;
    if (dash < 0) {
        const qint64 one = t.toLongLong(&ok);
        if (ok) *from = *to = one;
        return;
    }
    const qint64 lo = t.left(dash).trimmed().toLongLong(&ok);
    if (ok) *from = lo;
    const qint64 hi = t.mid(dash + 1).trimmed().toLongLong(&ok);
    if (ok) *to = hi;
}

// The due date text of an entry: its date plus the term's days.
QString termDueDate(const QString &faktD, int days) {
    const QDate d = QDate::fromString(faktD, QStringLiteral("yyyy.MM.dd"));
    // A date that can't be read comes back unchanged, and the caller then compares that text as it
    // stands.
    if (!d.isValid()) return faktD;
    // The result keeps the yyyy.MM.dd form, whose text order is the date order, so the caller can
    // compare it as a string. 2024.01.31 plus 30 days gives 2024.03.01.
    return d.addDays(days).toString(QStringLiteral("yyyy.MM.dd"));
}

}  // namespace

// The query narrows the entries by supplier, state and date; the loop then applies the currency
// and payment-term checks and sums what is left in memory. Only after the last entry is read are
// the old rows removed and the new ones stored, all inside the transaction opened before the first
// read.
DebtCalculation CalculateDebts(const QString &dataFolder, const DebtQuery &query,
                               core::WorkProgress *progress) {
    DebtCalculation out;
    qint64 from = 0, to = 0;
    splitSupplierRange(query.suppliers, &from, &to);
    const QString account = query.account.trimmed();
    const core::PaymentTermTypes terms(dataFolder);

    db::Transaction tx;
    db::Query q(dataFolder);
    const db::SqlTable p(dataFolder, sdTable(ddf::pirknyg1::table_), QStringLiteral("p"));
    const db::SqlTable c(dataFolder, sdTable(ddf::Pirktiek::table_), QStringLiteral("c"));
    // The first arg call fills %1 to %9 and the second %10 to %16, so a new field shifts both
    // lists. The left join keeps entries whose supplier has no record in the supplier table:
    // coalesce turns their missing Poztp into 0, which differs from kNotInDebtSummaries. Without
    // it the comparison would be null and drop them.
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 LEFT JOIN %9 ON %10 WHERE %11 AND %12 AND %13 IS NULL"
                                 " AND %14 AND coalesce(%15, 0) <> %16")
                      .arg(p.field(QStringLiteral("TpKodas")), p.field(QStringLiteral("FaktD")), p.field(QStringLiteral("BSask")),
                           p.field(QStringLiteral("Suma")), p.field(QStringLiteral("ASuma")), p.field(QStringLiteral("MTerm")),
                           p.field(QStringLiteral("VKodas")), p.from(), c.from())
                      .arg(c.where(QStringLiteral("Tpkodas"), QStringLiteral("="), p.field(QStringLiteral("TpKodas"))),
                           p.between(QStringLiteral("TpKodas"), QStringLiteral(":lo"), QStringLiteral(":hi")),
                           p.where(QStringLiteral("TPoz"), QStringLiteral("="), QStringLiteral("'T'")),
                           p.field(QStringLiteral("APoz")),
                           p.where(QStringLiteral("FaktD"), QStringLiteral("<="), QStringLiteral(":d")),
                           c.field(QStringLiteral("Poztp")), QString::number(kNotInDebtSummaries));
    // The :a placeholder exists only when an account is given, so the bind further down stands
    // under the same condition.
    if (!account.isEmpty())
        sql += QStringLiteral(" AND ") + p.where(QStringLiteral("BSask"), QStringLiteral("="), QStringLiteral(":a"));
    sql += QStringLiteral(" ORDER BY %1").arg(p.key(QStringLiteral("TpKodas")));
    q.prepare(sql);
    q.bind(QStringLiteral(":lo"), from);
    q.bind(QStringLiteral(":hi"), to);
    q.bind(QStringLiteral(":d"), query.date);
    if (!account.isEmpty()) q.bind(QStringLiteral(":a"), account);

    qint64 total = 0;
    {
        db::Table book(dataFolder, sdTable(ddf::pirknyg1::table_));
        book.open(db::OpenMode::ReadOnly);
        // This counts the whole purchase book, not the rows the query selects, so the progress may
        // end well short of its total.
        total = book.recordCount();
    }
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), total);
    // (supplier, account) -> debt, in the table's order.
    QMap<QPair<qint64, QString>, double> debts;
    qint64 done = 0;
    for (q.exec(); !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++done)) {
            out.cancelled = true;
            return out;  // the transaction rolls back: the table as it was
        }
        // A null VKodas converts to 0, so such an entry counts as base currency and stays.
        if (q.value(6).toLongLong() != 0) continue;
        const QString faktD = q.value(1).toString();
        // A term not in the dictionary keeps the entry; one not normal drops it.
        const QString term = q.value(5).toString();
        if (const std::optional<QString> type = terms.find(term)) {
            if (*type != QLatin1String("N")) continue;
            const int days = terms.days(term);
            // With 0 days the entry is due on its own date, which the query has already limited to
            // query.date. Otherwise an entry of 2024.05.10 with 14 days is due on 2024.05.24: it
            // is left out for 2024.05.20 and counted from 2024.05.24 on.
            if (days != 0 && termDueDate(faktD, days) > query.date) continue;
        }
        const double debt = q.value(3).toDouble() - q.value(4).toDouble();
        // The test also drops entries paid beyond their sum, so an overpaid entry doesn't lower
        // what is owed on the others.
        if (debt <= 0.001 + 1e-9) continue;  // 0.001 and less, whatever the binary rounding
        // The first use of a key inserts 0. The account is trimmed, so codes differing only in
        // outer spaces share one sum, and rounding after each addition keeps binary error from
        // piling up over many entries.
        double &sum = debts[qMakePair(q.value(0).toLongLong(), q.value(2).toString().trimmed())];
        sum = sdMoney(sum + debt);
    }

    db::Table t(dataFolder, sdTable(kSupplierDebtTable));
    t.open();
    // The supplier range plays no part in the removal. Calculating suppliers 100-200 without an
    // account empties the whole table and stores only that range.
    if (!account.isEmpty()) t.setFilter(db::Condition::eq(QStringLiteral("SkolSask"), account));
    // The loop has no next(): it relies on remove() leaving the cursor on the following row, and
    // an extra step would skip rows.
    for (t.first(); !t.eof();) t.remove();
    t.setFilter(db::Condition());
    for (auto it = debts.constBegin(); it != debts.constEnd(); ++it) {
        // The values are positional and must follow the table's field order. The last two are the
        // pay amount and the confirm mark, so a recalculation discards the ones set earlier on the
        // replaced rows.
        t.appendRecord({it.key().first, it.key().second, it.value(), 0.0, false});
        ++out.rows;
    }
    tx.commit();
    return out;
}

// Each debt row is matched with its supplier through a second table kept open for the whole walk.
// The account is returned as stored, untrimmed, so callers trim it where they compare.
QList<SupplierDebt> ReadSupplierDebts(const QString &dataFolder, const QString &account) {
    QList<SupplierDebt> rows;
    db::Table t(dataFolder, sdTable(kSupplierDebtTable));
    t.open(db::OpenMode::ReadOnly);
    if (!account.trimmed().isEmpty()) t.setFilter(db::Condition::eq(QStringLiteral("SkolSask"), account.trimmed()));
    db::Table names(dataFolder, sdTable(ddf::Pirktiek::table_));
    names.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        SupplierDebt r;
        r.Tpkodas = t.field(QStringLiteral("Tpkodas")).asInteger();
        r.SkolSask = t.field(QStringLiteral("SkolSask")).asString();
        r.Skola = t.field(QStringLiteral("Skola")).asFloat();
        r.MokSuma = t.field(QStringLiteral("MokSuma")).asFloat();
        r.Pozymis = t.field(QStringLiteral("Pozymis")).asBoolean();
        if (names.findKey({r.Tpkodas})) r.name = names.field(QStringLiteral("TPav")).asString();
        rows << r;
    }
    return rows;
}

// Data starts at row 5, with the code in column 1 and the account in column 3.
// ReadPayAmountsFromWorkbook reads the same places back and takes the amounts from column 5, which
// gets only its title here. Moving a row or column means changing both functions.
void WriteDebtList(excel::Workbook &book, const QString &companyName, const QList<SupplierDebt> &rows) {
    excel::Sheet &s = book.activeSheet();
    s.setText(QStringLiteral("A1"), companyName);
    s.setText(QStringLiteral("B2"), QStringLiteral("Tiekėjų skolos"));
    const QStringList titles{QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Skol.sąsk."),
                             QStringLiteral("Skola"), QStringLiteral("Mokėjimo suma")};
    for (int i = 0; i < titles.size(); ++i) s.setText(3, i + 1, titles.at(i));
    s.setVerticalAlignment(QStringLiteral("A3:E3"), excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders(QStringLiteral("A3:E3"), excel::Outline | excel::InsideVertical);
    s.setBold(QStringLiteral("A1:E3"));
    int row = 5;
    for (const SupplierDebt &r : rows) {
        s.setNumber(row, 1, double(r.Tpkodas));
        if (!r.name.isEmpty()) s.setText(row, 2, r.name);
        s.setText(row, 3, r.SkolSask);
        s.setNumber(row, 4, r.Skola);
        ++row;
    }
    // Without rows the range would run from 5 to 4, so the format is skipped. Three rows leave row
    // at 8 and format rows 5 to 7.
    if (row > 5) s.setNumberFormat(excel::Range(5, 4, row - 1, 4), QStringLiteral("0.00"));
    s.setColumnWidth(1, 8);
    s.setColumnWidth(2, 40);
    for (int c = 3; c <= 5; ++c) s.setColumnWidth(c, 15);
}

// Reads the template first to learn which supplier and account each row asks for, collects the
// cells to write, and only then has the copy produced. Failures of the Excel calls become *message
// and an empty result.
QString FillDebtTemplate(const QString &dataFolder, const QString &templatePath, const QString &firstCell,
                         const QString &sumText, const QString &copyPath, QString *message) {
    if (!QFile::exists(templatePath)) {
        *message = QStringLiteral("Neteisingai nurodėte Excel adresą.");
        return {};
    }
    // A column letter and a row of one or two digits; anything else A1.
    int column = 1, row = 1;
    const QString cell = firstCell.trimmed().toUpper();
    // "d5" becomes column 4, row 5, and "D12" column 4, row 12. "AB1" falls back to A1 because
    // "B1" is no number, and "D100" because it is too long; the r > 0 test below turns down "A0".
    if ((cell.size() == 2 || cell.size() == 3) && cell.at(0) >= QLatin1Char('A') && cell.at(0) <= QLatin1Char('Z')) {
        bool ok = false;
        const int r = cell.mid(1).toInt(&ok);
        if (ok && r > 0) {
            column = cell.at(0).unicode() - 'A' + 1;
            row = r;
        }
    }
    try {
        const excel::WorkbookCells book = excel::ReadWorkbook(templatePath);
        const excel::SheetCells *sheet = book.sheet(book.active);
        if (!sheet) throw excel::TemplateFillError(excel::TemplateFillError::Kind::NoSheet, QString());
        // Debts of all accounts are loaded, since each template row names its own account.
        QHash<QPair<qint64, QString>, double> debts;
        {
            db::Table t(dataFolder, sdTable(kSupplierDebtTable));
            t.open(db::OpenMode::ReadOnly);
            for (t.first(); !t.eof(); t.next())
                debts.insert(qMakePair(t.field(QStringLiteral("Tpkodas")).asInteger(),
                                       t.field(QStringLiteral("SkolSask")).asString().trimmed()),
                             t.field(QStringLiteral("Skola")).asFloat());
        }
        std::vector<excel::TemplateValue> values;
        double totalDebt = 0;
        // The first cell sets the start row and the column written to; the code and account are
        // read from columns 1 and 3 wherever that column is.
        for (int r = row; r <= excel::kMaxRows; ++r) {
            // The supplier's code of the row (the file's number; none is 0, the end).
            double read = 0;
            const qint64 code =
                core::ReadFileField(sheet->text(r, 1), core::FileNumberRule(core::FileNumberForm::Cell).upTo(999999999999999.0), &read)
                    ? qint64(read) : 0;
            // A pair without a stored debt gives 0, and that 0 is written too. With first cell D5,
            // codes in A5 and A6 and an empty A7, values go to D5, D6 and D7, and the walk ends
            // there.
            const double debt = debts.value(qMakePair(code, sheet->text(r, 3).trimmed()), 0.0);
            excel::TemplateValue v;
            v.row = r;
            v.column = column;
            v.value.kind = excel::CellKind::Number;
            v.value.number = debt;
            values.push_back(v);
            // The total adds up what is written to the rows, not the debt table: a pair listed
            // twice counts twice, and a debt the template doesn't list is left out.
            totalDebt = sdMoney(totalDebt + debt);
            if (code == 0) break;
        }
        const QString firstName = book.names.value(book.active);
        if (book.names.size() < 2) {
            excel::FillTemplate(templatePath, firstName, values, copyPath);
            return copyPath;
        }
        // The totals go to the second sheet of the same copy.
        const QString half = copyPath + QStringLiteral(".part.xlsx");
        excel::FillTemplate(templatePath, firstName, values, half);
        double sum = 0;
        // A sum text that can't be read is written as 0 and doesn't fail the fill.
        if (!core::ReadFileNumber(sumText, &sum)) sum = 0;
        std::vector<excel::TemplateValue> totals(2);
        totals[0].row = 1;
        totals[0].value = {excel::CellKind::Number, totalDebt, {}};
        totals[1].row = 2;
        totals[1].value = {excel::CellKind::Number, sum, {}};
        try {
            excel::FillTemplate(half, book.names.at(1), totals, copyPath);
        } catch (...) {
            QFile::remove(half);
            // Passed on so that the outer handlers can word the message.
            throw;
        }
        QFile::remove(half);
        return copyPath;
    } catch (const excel::TemplateFillError &e) {
        *message = QStringLiteral("Excel šablono ") + templatePath + QStringLiteral(" užpildyti nepavyko: ") + e.reason();
    } catch (const excel::WorkbookReadError &e) {
        *message = QStringLiteral("Excel šablono ") + templatePath + QStringLiteral(" užpildyti nepavyko: ") + e.reason();
    } catch (const excel::ExcelError &e) {
        *message = QStringLiteral("Excel šablono ") + templatePath + QStringLiteral(" užpildyti nepavyko: ") +
                   QString::fromUtf8(e.what());
    }
    // Reached only through one of the handlers above, so *message is set by then.
    return {};
}

}  // namespace bank
