/*
 * Builds the turnover of one account in its own currency and in the base currency, with opening
 * and closing balances, and shows it as a table model or an Excel sheet. BuildCurrencyTurnover
 * starts from the stored balances, then walks the ledger lines in date order: lines before the
 * period go into the opening balance, later ones become rows and add to the debit or credit
 * totals. Three summary rows follow at the end. The model and the sheet both take their texts from
 * the same title and cell functions, so the seven columns must keep one order throughout.
 */
#include "ledger/reports/currency_turnover.h"

#include "core/excel_handover.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"

#include <cmath>

namespace ledger {

namespace {

// Looks the field up in the table definition, so that a query can avoid naming a column the table
// lacks.
bool hasField(const QString &folder, const QString &table, const QString &field) {
    return db::Folder::tableDef(folder, table).fieldIndex(field) >= 0;
}

}  // namespace

QString currencyTurnoverCaption(const QString &firstDate, const QString &lastDate) {
    return QStringLiteral("Valiutinės sąskaitos apyvarta už  ") + firstDate + QStringLiteral(" -  ") + lastDate;
}

QString currencyAccountLabel(const QString &dataFolder, const QString &account) {
    return accountLabel(dataFolder, account, QStringLiteral("Klaidinga sąskaita:"));
}

CurrencyTurnoverResult BuildCurrencyTurnover(const CurrencyTurnoverParams &p, WorkProgress *progress) {
    CurrencyTurnoverResult r;
    // The total is 0 because the number of ledger lines is not known before the query runs.
    WorkProgressScope walk(progress, QString::fromUtf8(kReportBusyCaption), 0);
    const QString data = p.dataFolder;
    const QString account = p.account.trimmed();
    {
        // The currency columns of the balances came later: a table without them gives 0.
        const QString dklik = ddf::dklik::table_;
        // Both columns must exist for the currency sum to be used. Otherwise a constant 0 takes
        // its place in the SELECT, so the result still has two columns and the reading below needs
        // no second form.
        const bool currency = hasField(data, dklik, QStringLiteral("DVsuma")) && hasField(data, dklik, QStringLiteral("KVsuma"));
        db::Query q(data);
        q.prepare(QStringLiteral("SELECT sum(ifnull(Dsuma, 0) - ifnull(Ksuma, 0)), %1 FROM %2 WHERE %3 = :a AND %4 <= :first")
                      .arg(currency ? QStringLiteral("sum(ifnull(DVsuma, 0) - ifnull(KVsuma, 0))") : QStringLiteral("0"),
                           db::Folder::sqlName(data, dklik), indexedColumn(data, dklik, ddf::dklik::Bsask),
                           indexedColumn(data, dklik, ddf::dklik::Pldata)));
        q.bind(QStringLiteral(":a"), account);
        q.bind(QStringLiteral(":first"), p.firstDate);
        q.exec();
        // A sum over no matching balances is null, which reads as 0, so an account without stored
        // balances opens at zero.
        if (!q.eof()) {
            r.openingBase = q.value(0).toDouble();
            r.openingCurrency = q.value(1).toDouble();
        }
    }
    {
        const QString buh2 = db::Folder::sqlName(data, ddf::buh2::table_);
        const QString buh1 = db::Folder::sqlName(data, ddf::Buh1::table_);
        const QString ipl1 = db::Folder::sqlName(data, ddf::ipl1::table_);
        const QString mok1 = db::Folder::sqlName(data, ddf::mok1::table_);
        const QString kBsask = indexedColumn(data, ddf::buh2::table_, ddf::buh2::Bsask);
        const QString kRdata = indexedColumn(data, ddf::buh2::table_, ddf::buh2::Rdata);
        db::Query q(data);
        // There is no lower date limit, because lines before the period are needed for the opening
        // balance. The ORDER BY puts a document's lines on one date next to each other, which the
        // skipping below relies on; _rid then settles which comes first. Types 3 and 5 take their
        // amounts from their own document tables, with the currency sum set to 0 when the currency
        // code is empty or 0. The tenth mark is filled by a second arg call, as one call takes
        // nine strings at most.
        q.prepare(QStringLiteral(
                      "SELECT l.Dtip, l.Dnum, l.Sapoz, l.Suma, l.Rdata, ifnull(h.Koment, ''), "
                      "i.Suma, CASE WHEN ifnull(i.Vkodas, 0) <> 0 THEN i.VSuma ELSE 0 END, "
                      "m.Suma, CASE WHEN ifnull(m.Vkodas, 0) <> 0 THEN m.VSuma ELSE 0 END "
                      "FROM %1 l LEFT JOIN %2 h ON h.%3 = +l.Dtip AND h.%4 = +l.Dnum "
                      "LEFT JOIN %5 i ON l.Dtip = 3 AND i.%6 = +l.Dnum "
                      "LEFT JOIN %7 m ON l.Dtip = 5 AND m.%8 = +l.Dnum "
                      "WHERE l.%9 = :a AND l.%10 <= :last ORDER BY l.%10, l.Dtip, l.Dnum, l._rid")
                      .arg(buh2, buh1, indexedColumn(data, ddf::Buh1::table_, ddf::Buh1::Dtip),
                           indexedColumn(data, ddf::Buh1::table_, ddf::Buh1::Dnum), ipl1,
                           indexedColumn(data, ddf::ipl1::table_, ddf::ipl1::Mnum), mok1,
                           indexedColumn(data, ddf::mok1::table_, ddf::mok1::Mnum), kBsask)
                      .arg(kRdata));
        q.bind(QStringLiteral(":a"), account);
        q.bind(QStringLiteral(":last"), p.lastDate);
        q.exec();
        qint64 n = 0;
        int skipT = 0, skipN = 0;
        bool skipping = false;
        for (; !q.eof(); q.next()) {
            if (walk.stepAndCancelled(++n)) {
                // Rows read so far stay and the summary rows are still added, so a caller must
                // look at this flag before treating the totals as complete.
                r.cancelled = true;
                break;
            }
            const int dtip = q.value(0).toInt(), dnum = q.value(1).toInt();
            // The joined document total repeats on every line of that document. If document 12 of
            // type 3 has three lines here and a total of 500, the first gives 500 and the other
            // two are passed over; without this the turnover would be 1500.
            if (skipping && dtip == skipT && dnum == skipN)
                continue;  // the document's total was taken from its first line
            skipping = false;
            double b = 0, c = 0;
            // Type 1 uses the line's own amount and has no currency part, while types 3 and 5 use
            // the document's totals. Other types leave both at 0.
            switch (dtip) {
            case 1: b = q.value(3).toDouble(); break;
            case 3: b = q.value(6).toDouble(); c = q.value(7).toDouble(); break;
            case 5: b = q.value(8).toDouble(); c = q.value(9).toDouble(); break;
            default: break;
            }
            // Side 2 turns the signs round, so from here on a positive amount means debit and a
            // negative one credit.
            if (q.value(2).toInt() == 2) {
                b = -b;
                c = -c;
            }
            // Type 1 lines each carry their own amount, so all of them count and none may be
            // skipped.
            if (dtip != 1) {
                skipping = true;
                skipT = dtip;
                skipN = dnum;
            }
            const QString date = q.value(4).toString();
            // The dates are compared as text, which works only when both are written so that text
            // order is date order. A line dated on the first day itself belongs to the period.
            if (date < p.firstDate) {
                // The amounts are added with their sign: an opening of 300 and an earlier credit
                // of 200 give 100.
                r.openingBase += b;
                r.openingCurrency += c;
                continue;
            }
            CurrencyTurnoverRow row;
            row.date = date;
            row.number = QString::number(dnum);
            row.comment = q.value(5).toString().trimmed();
            // The sign of the base amount picks the column, not the side alone: a line of -50 on
            // side 1 is shown as a credit of 50. The currency amount follows the base amount into
            // the same column.
            if (b > 0) {
                row.currencyDebit = c;
                row.baseDebit = b;
                r.debitCurrency += c;
                r.debitBase += b;
            } else {
                // Credits are kept as positive numbers in the rows and totals; the closing balance
                // subtracts them.
                row.currencyCredit = std::abs(c);
                row.baseCredit = std::abs(b);
                r.creditCurrency += std::abs(c);
                r.creditBase += std::abs(b);
            }
            r.rows.push_back(row);
        }
    }
    // Balances go into the debit columns with their sign, and the credit columns stay absent. The
    // summary rows are added after the walk because the opening balance is complete only then.
    r.rows.push_back({.comment = QStringLiteral("Likutis pradžioje:"),
                      .currencyDebit = r.openingCurrency,
                      .baseDebit = r.openingBase});
    r.rows.push_back({.comment = QStringLiteral("Sąskaitos periodo apyvartos :"),
                      .currencyDebit = r.debitCurrency,
                      .currencyCredit = r.creditCurrency,
                      .baseDebit = r.debitBase,
                      .baseCredit = r.creditBase});
    // An opening of 100, debits of 50 and credits of 200 close at -50, shown as a negative number
    // under debit.
    r.rows.push_back({.comment = QStringLiteral("Likutis pabaigoje:"),
                      .currencyDebit = r.openingCurrency + r.debitCurrency - r.creditCurrency,
                      .baseDebit = r.openingBase + r.debitBase - r.creditBase});
    return r;
}

QStringList currencyTurnoverColumnTitles(const QString &baseSign) {
    // The base currency sign is added only to the last two titles, which tells the base columns
    // from the currency ones.
    return {QStringLiteral(" Data"),     QStringLiteral(" Dokumentas"),
            QStringLiteral("          Komentaras"), QStringLiteral(" Debetas"),
            QStringLiteral(" Kreditas"), QStringLiteral(" Debetas ") + baseSign,
            QStringLiteral(" Kreditas ") + baseSign};
}

// Cells follow the order of currencyTurnoverColumnTitles, and the four amounts begin at index 3, a
// position the model and the sheet rely on.
QStringList currencyTurnoverCells(const CurrencyTurnoverRow &row) {
    return {row.date,
            row.number,
            row.comment,
            amountCell(row.currencyDebit),
            amountCell(row.currencyCredit),
            amountCell(row.baseDebit),
            amountCell(row.baseCredit)};
}

CurrencyTurnoverModel::CurrencyTurnoverModel(const QString &baseSign, QObject *parent)
    : QAbstractTableModel(parent), sign_(baseSign) {}

// The rows are swapped between the two reset calls, so attached views drop their old indexes and
// read the new row count.
void CurrencyTurnoverModel::setRows(std::vector<CurrencyTurnoverRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int CurrencyTurnoverModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int CurrencyTurnoverModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 7; }

QVariant CurrencyTurnoverModel::data(const QModelIndex &index, int role) const {
    // The bound of 7 must match the length of the cell list, since at() below does not accept an
    // index past its end.
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= 7)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const QString text = currencyTurnoverCells(rows_[size_t(index.row())]).at(index.column());
    // Amount texts are trimmed so that padding does not push them away from the right edge; the
    // other texts stay as they are.
    return index.column() >= 3 ? text.trimmed() : text;
}

QVariant CurrencyTurnoverModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 7)
        return {};
    return currencyTurnoverColumnTitles(sign_).at(section);
}

void writeCurrencyTurnoverSheet(excel::Sheet &sheet, const QString &heading, const QString &caption,
                                const QString &accountLabel, const QString &today, const QString &baseSign,
                                const std::vector<CurrencyTurnoverRow> &rows) {
    sheet.setColumnWidth(excel::Range("A:B"), 10);
    sheet.setColumnWidth(3, 40);
    sheet.setColumnWidth(excel::Range("D:G"), 10);
    sheet.setText(QStringLiteral("A1"), heading);
    sheet.setText(QStringLiteral("C2"), caption);
    sheet.setHorizontalAlignment(excel::Range("C2"), excel::HorizontalAlignment::Right);
    sheet.setText(QStringLiteral("A4"), accountLabel);
    sheet.setText(QStringLiteral("A5"), today);
    sheet.setVerticalAlignment(excel::Range("A6:G6"), excel::VerticalAlignment::Center);
    sheet.setBorders(excel::Range("A6:G6"), excel::Outline);
    sheet.setRowHeight(6, 25);
    sheet.setBold(excel::Range("A1:G6"));
    // Writes only the first three columns, for the heading row and the data rows alike; the amount
    // columns are filled apart, as text in the heading and as numbers below.
    auto put = [&sheet](int row, const QStringList &cells) {
        for (int c = 0; c < 2; ++c) {
            sheet.setText(row, c + 1, cells.at(c));
            sheet.setHorizontalAlignment(excel::Range(row, c + 1), excel::HorizontalAlignment::Left);
        }
        if (!cells.at(2).isEmpty())
            sheet.setValue(row, 3, QLatin1Char('\'') + cells.at(2));
        sheet.setHorizontalAlignment(excel::Range(row, 3), excel::HorizontalAlignment::Left);
    };
    put(6, currencyTurnoverColumnTitles(baseSign));
    for (int c = 3; c < 7; ++c)
        sheet.setText(6, c + 1, currencyTurnoverColumnTitles(baseSign).at(c));
    int row = 7;
    for (const CurrencyTurnoverRow &r : rows) {
        const QStringList cells = currencyTurnoverCells(r);
        put(row, cells);
        // The order must match columns D to G. Values come from the row and not from the cell
        // texts, so Excel gets real numbers it can add up.
        const std::optional<double> *amounts[] = {&r.currencyDebit, &r.currencyCredit, &r.baseDebit, &r.baseCredit};
        for (int c = 0; c < 4; ++c)
            if (*amounts[c]) {
                sheet.setNumber(row, c + 4, **amounts[c]);
                sheet.setNumberFormat(excel::Range(row, c + 4), QStringLiteral("0.00"));
            }
        ++row;
    }
}

// The sheet is filled between StartExcel and FinishExcel, and the text returned is the one
// FinishExcel gives.
QString ExportCurrencyTurnoverToExcel(const QString &heading, const QString &caption, const QString &accountLabel,
                                      const QString &today, const QString &baseSign,
                                      const std::vector<CurrencyTurnoverRow> &rows) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Saskaita valiuta"));
    writeCurrencyTurnoverSheet(book.activeSheet(), heading, caption, accountLabel, today, baseSign, rows);
    return core::FinishExcel(book, QStringLiteral("ValSask"));
}

}  // namespace ledger
