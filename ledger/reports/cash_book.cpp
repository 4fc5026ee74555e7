/*
 * Builds the cash book of one account for a period and offers it as a table model and a CSV file.
 * The build reads the account's own lines first, summing them per operation and side, then all
 * lines of those operations to find the corresponding accounts, and joins the two lists by
 * operation key before sorting them for display. The last row of the result is reserved for the
 * wages amount, which the model fills from a text set separately. The CSV takes its cells from the
 * model, so it carries that text too.
 */
#include "ledger/reports/cash_book.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "ledger/reports/row_values.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace ledger {

// Takes the lowest code among the accounts whose Poz1 is 101, or an empty text when there is none.
QString defaultCashAccount(const QString &dataFolder) {
    db::Query q(dataFolder);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 101 ORDER BY %4 LIMIT 1")
                  .arg(ddf::SASK::BSASK, db::Folder::sqlName(dataFolder, ddf::SASK::table_), ddf::SASK::Poz1,
                       indexedColumn(dataFolder, ddf::SASK::table_, ddf::SASK::BSASK)));
    q.exec();
    return q.eof() ? QString() : q.value(0).toString().trimmed();
}

QString cashBookCaption(const QString &firstDate, const QString &lastDate) {
    return QStringLiteral("Kasa už  ") + firstDate + QStringLiteral(" -  ") + lastDate;
}

QString cashAccountLabel(const QString &dataFolder, const QString &account) {
    return accountLabel(dataFolder, account, QStringLiteral("Klaidinga kasos sąskaita:"));
}

// Accepts a comma or a point as the decimal sign, so "12,5" is read as 12.5. Text that is not a
// number, and amounts below a cent, give an empty text, which leaves the cell blank.
QString normalizeWagesText(const QString &typed) {
    QString t = typed.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || std::fabs(v) < 0.009)
        return QString();
    return amountCell(v);
}

CashBookReport::CashBookReport(CashBookParams params) : p_(std::move(params)) {}

namespace {

bool beyondAscii(QByteArrayView b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// a < b as the texts compare (the bytes alone where both are ASCII).
bool dateTextLess(QByteArrayView a, const QByteArray &b) {
    // For plain ASCII the byte order equals the text order, so the usual date is compared without
    // decoding it for every line read. Other texts are decoded, as UTF-8 bytes and QString can
    // order them differently.
    if (!beyondAscii(a) && !beyondAscii(b))
        return a < QByteArrayView(b);
    return QString::fromUtf8(a) < QString::fromUtf8(b);
}

// SQL's trim(): the blanks at both ends dropped (only blanks).
QString sqlTrimmed(QByteArrayView b) {
    // Unlike QString::trimmed, tabs and line breaks stay.
    while (!b.isEmpty() && b.front() == ' ')
        b = b.sliced(1);
    while (!b.isEmpty() && b.back() == ' ')
        b.chop(1);
    return QString::fromUtf8(b);
}

}  // namespace

// Cancelling stops the reading of the cash lines, but the rest still runs on the lines read so
// far. The caller has to look at the cancelled flag before using the rows and totals.
CashBookResult CashBookReport::build(WorkProgress *progress) {
    CashBookResult result;
    WorkProgressScope walk(progress, QString::fromUtf8(kReportBusyCaption), 0);
    const QString data = p_.dataFolder;
    const QString account = p_.cashAccount.trimmed();
    const QString buh2 = db::Folder::sqlName(data, ddf::buh2::table_);
    const QString kBsask = indexedColumn(data, ddf::buh2::table_, ddf::buh2::Bsask);
    const QString kRdata = indexedColumn(data, ddf::buh2::table_, ddf::buh2::Rdata);
    const QString kDtip = indexedColumn(data, ddf::buh2::table_, ddf::buh2::Dtip);
    const QString kDnum = indexedColumn(data, ddf::buh2::table_, ddf::buh2::Dnum);
    const QByteArray firstDate = p_.firstDate.toUtf8();

    // ---- collecting: the cash account's lines up to the last date, in the
    // order of their date; each operation's side sums its lines in that
    // order and is dated by its first.
    struct Cash {
        int dtip, dnum, side;
        double amount;
        QByteArray date;
    };
    std::vector<Cash> cashLines;
    {
        db::Query q(data);
        // The row id settles the order within a day, so amounts are added in the same order on
        // every run and rounding does not vary.
        q.prepare(QStringLiteral("SELECT Dtip, Dnum, Sapoz, Suma, Rdata FROM %1 WHERE %2 = :a AND %3 <= :last "
                                 "ORDER BY %2, %3, _rid")
                      .arg(buh2, kBsask, kRdata));
        q.bind(QStringLiteral(":a"), account);
        q.bind(QStringLiteral(":last"), p_.lastDate);
        q.exec();
        qint64 n = 0;
        RowValues row(q, 5);
        QByteArray lineDate;  // lines of a day share their date's bytes
        bool dated = false;
        for (; !q.eof(); q.next()) {
            if (walk.stepAndCancelled(++n)) {
                result.cancelled = true;
                break;
            }
            row.read();
            // Side 1 is the debit, which for a cash account means money received; another value
            // counts as an expense.
            const bool receipt = row.integer(2) == 1;
            const double amount = row.real(3);
            const QByteArrayView date = row.text(4);
            // Lines before the period only move the opening balance: a receipt of 100 and an
            // expense of 30 give 70. They get no row of their own.
            if (dateTextLess(date, firstDate)) {
                result.opening += receipt ? amount : -amount;
                continue;
            }
            if (!dated || date != QByteArrayView(lineDate)) {
                // The date is a view into the current row, so it is copied to outlive it. The copy
                // is made when the day changes, and the lines of that day then share its bytes.
                lineDate = date.toByteArray();
                dated = true;
            }
            cashLines.push_back({row.integer(0), row.integer(1), receipt ? 1 : 2, amount, lineDate});
        }
    }
    // One entry per operation and side, in key order: the lines of a key in
    // the order read (their sum is added in that order), dated by the first.
    std::stable_sort(cashLines.begin(), cashLines.end(), [](const Cash &x, const Cash &y) {
        return std::tie(x.dtip, x.dnum, x.side) < std::tie(y.dtip, y.dnum, y.side);
    });
    struct Entry {
        int dtip, dnum, side;
        double sum;
        QByteArray date;
    };
    std::vector<Entry> cash;
    for (const Cash &c : cashLines) {
        // Comparing with the last entry alone is enough because equal keys are adjacent after the
        // sort. An operation with cash on both sides gets two entries, one as a receipt and one as
        // an expense.
        if (cash.empty() || cash.back().dtip != c.dtip || cash.back().dnum != c.dnum || cash.back().side != c.side)
            cash.push_back({c.dtip, c.dnum, c.side, 0.0, c.date});
        cash.back().sum += c.amount;
    }
    cashLines = {};
    {
        db::Query q(data);
        // Adds the recorded balances dated up to and including the first day to the opening, debit
        // less credit. A missing side counts as zero; without ifnull the whole difference would be
        // null and drop out of the sum. With no such rows the sum is null and adds zero.
        q.prepare(QStringLiteral("SELECT sum(ifnull(Dsuma, 0) - ifnull(Ksuma, 0)) FROM %1 WHERE %2 = :a AND %3 <= :first")
                      .arg(db::Folder::sqlName(data, ddf::dklik::table_),
                           indexedColumn(data, ddf::dklik::table_, ddf::dklik::Bsask),
                           indexedColumn(data, ddf::dklik::table_, ddf::dklik::Pldata)));
        q.bind(QStringLiteral(":a"), account);
        q.bind(QStringLiteral(":first"), p_.firstDate);
        q.exec();
        if (!q.eof())
            result.opening += q.value(0).toDouble();
    }
    // ---- each operation's reference, comment and lines, one statement over
    // the operations of the period's cash lines (found on the account's index
    // alone: Dtip and Dnum are never empty, so their key columns are their
    // values); an operation's lines come together. Listed in the order of
    // the date, receipts before expenses, the reference as a right-aligned
    // text (none before any), then the operation.
    struct Line {
        qint64 rid;
        bool debit;
        // Offsets rather than pointers, since the buffer may move while it grows.
        qsizetype account, accountSize;  // the account's bytes in `accounts`
        double amount;
    };
    // The lines form the half-open range from first to end. The end is known only when the next
    // operation begins or the reading finishes, and is zero until then.
    struct Operation {
        int dtip, dnum;
        bool hasHeader;
        QString reference, comment;
        qsizetype first, end;  // its lines in `lines`, in line order
    };
    std::vector<Operation> operations;
    std::vector<Line> lines;
    QByteArray accounts;
    // Without cash entries there is nothing to look up, and the book consists of its opening and
    // closing rows.
    if (!cash.empty()) {
        db::Query q(data);
        const QString buh1 = db::Folder::sqlName(data, ddf::Buh1::table_);
        // The inner select finds the operations by the cash account, while the last join takes
        // their lines on all accounts, which the corresponding accounts need. The left join keeps
        // operations that have no header. In SQLite a cross join keeps the tables in the written
        // order, so the operations form the outer loop and the lines of one arrive together, as
        // the grouping below requires.
        q.prepare(QStringLiteral("SELECT c.Dtip, c.Dnum, h._rid, h.Dokumentas, h.Koment, l.Sapoz, l.Bsask, l.Suma, l._rid "
                                 "FROM (SELECT DISTINCT %7 AS Dtip, %8 AS Dnum FROM %1 "
                                 "WHERE %2 = :a AND %3 >= :first AND %3 <= :last) c "
                                 "LEFT JOIN %4 h ON h.%5 = +c.Dtip AND h.%6 = +c.Dnum "
                                 "CROSS JOIN %1 l ON l.%7 = +c.Dtip AND l.%8 = +c.Dnum")
                      .arg(buh2, kBsask, kRdata, buh1, indexedColumn(data, ddf::Buh1::table_, ddf::Buh1::Dtip),
                           indexedColumn(data, ddf::Buh1::table_, ddf::Buh1::Dnum), kDtip, kDnum));
        q.bind(QStringLiteral(":a"), account);
        q.bind(QStringLiteral(":first"), p_.firstDate);
        q.bind(QStringLiteral(":last"), p_.lastDate);
        q.exec();
        RowValues row(q, 9);
        lines.reserve(cash.size() * 4);
        for (; !q.eof(); q.next()) {
            row.read();
            const int dtip = row.integer(0), dnum = row.integer(1);
            // The header's texts once per operation.
            if (operations.empty() || operations.back().dtip != dtip || operations.back().dnum != dnum) {
                // A new key closes the range of the previous operation; the last one is closed
                // after the loop.
                if (!operations.empty())
                    operations.back().end = qsizetype(lines.size());
                operations.push_back({dtip, dnum, !row.null(2), sqlTrimmed(row.text(3)),
                                      QString::fromUtf8(row.text(4)).trimmed().left(50), qsizetype(lines.size()), 0});
            }
            const QByteArrayView a = row.text(6);
            // The offset is the buffer's size before the account is appended, so these two steps
            // must stay in this order.
            lines.push_back({row.integer64(8), row.integer(5) == 1, accounts.size(), a.size(), row.real(7)});
            accounts.append(a);
        }
        if (!operations.empty())
            operations.back().end = qsizetype(lines.size());
        // The query sets no order, so the lines are put in row order here. This decides which
        // account is the first of a side where only one is shown.
        for (const Operation &op : operations)
            std::sort(lines.begin() + op.first, lines.begin() + op.end,
                      [](const Line &x, const Line &y) { return x.rid < y.rid; });
        // The walk below needs the operations in the same key order as the cash entries.
        std::sort(operations.begin(), operations.end(), [](const Operation &x, const Operation &y) {
            return std::tie(x.dtip, x.dnum) < std::tie(y.dtip, y.dnum);
        });
    }
    const auto accountOf = [&](const Line &l) {
        return QString::fromUtf8(QByteArrayView(accounts).sliced(l.account, l.accountSize)).trimmed();
    };
    // Points into the entries and operations, which must not be changed or moved from here on.
    struct Listed {
        QByteArray date, reference;
        int side;
        int nr;
        const Entry *entry;
        const Operation *op;
    };
    std::vector<Listed> listed;
    listed.reserve(cash.size());
    int nr = 0;
    auto op = operations.cbegin();
    for (const Entry &entry : cash) {
        // Numbers the entries in key order. As the last sort key it makes the listing order
        // unambiguous.
        ++nr;
        // Both lists are sorted by operation, so one pass joins them. The position stays on a
        // match, because the other side of the same operation may come next.
        while (op != operations.cend() && std::tie(op->dtip, op->dnum) < std::tie(entry.dtip, entry.dnum))
            ++op;
        if (op == operations.cend() || op->dtip != entry.dtip || op->dnum != entry.dnum)
            continue;
        QByteArray reference;
        // Padding to eight characters makes text order follow numeric order: "12" gets six blanks
        // and "100" five, so 12 comes before 100. A longer reference is kept whole. Without a
        // header the key stays empty and sorts before any padded one.
        if (op->hasHeader)
            reference = QByteArray(std::max<qsizetype>(0, 8 - op->reference.size()), ' ') + op->reference.toUtf8();
        listed.push_back({entry.date, reference, entry.side, nr, &entry, &*op});
    }
    std::sort(listed.begin(), listed.end(), [](const Listed &a, const Listed &b) {
        return std::tie(a.date, a.side, a.reference, a.nr) < std::tie(b.date, b.side, b.reference, b.nr);
    });

    // ---- listing
    result.rows.reserve(listed.size() + 4);
    result.rows.push_back({.text = QStringLiteral("Likutis pradžioje"), .receipt = result.opening});
    std::vector<const Line *> debit, credit;
    std::vector<std::pair<QString, double>> parts;
    for (const Listed &x : listed) {
        const int dnum = x.entry->dnum;
        const bool receipt = x.side == 1;
        const double amount = x.entry->sum;
        const QString date = QString::fromUtf8(x.entry->date);
        const QString &reference = x.op->reference;
        debit.clear();
        credit.clear();
        for (qsizetype i = x.op->first; i < x.op->end; ++i)
            (lines[size_t(i)].debit ? debit : credit).push_back(&lines[size_t(i)]);
        parts.clear();
        // The corresponding accounts are those on the opposite side of the cash line. Both lists
        // hold the lines of all accounts, not just the cash account.
        const std::vector<const Line *> &other = receipt ? credit : debit;
        const std::vector<const Line *> &own = receipt ? debit : credit;
        // With several lines on both sides the amounts cannot be paired, so the whole sum goes on
        // one row with the first opposite account. A single line on the cash side is split by its
        // opposite lines: 300 received against 200 and 100 gives two rows. With several lines on
        // the cash side and one opposite, the cash sum stands on one row, so 100 cash and 50
        // elsewhere against 150 shows 100.
        if (debit.size() >= 2 && credit.size() >= 2)
            parts.push_back({other.empty() ? QString() : accountOf(*other.front()), amount});
        else if (own.size() == 1)
            for (const Line *l : other)
                parts.push_back({accountOf(*l), l->amount});
        else
            parts.push_back({other.empty() ? QString() : accountOf(*other.front()), amount});
        // Reached when the single cash line has no opposite line. The amount is still listed,
        // without an account, so it is not lost from the totals.
        if (parts.empty())
            parts.push_back({QString(), amount});
        bool first = true;
        for (const auto &[corr, value] : parts) {
            CashBookRow r;
            if (first) {
                // The first five characters of the date are cut, so one written as 2024-03-15
                // shows as 03-15. The operation number stands in for a missing reference. Further
                // rows of a split leave the order and the text blank.
                r.order = date.mid(5) + QStringLiteral(" - ") + (reference.isEmpty() ? QString::number(dnum) : reference);
                r.text = x.op->comment;
                first = false;
            }
            r.account = corr;
            if (receipt) {
                r.receipt = value;
                // The totals add up the amounts as listed, so they agree with the columns above
                // them.
                result.receipts += value;
            } else {
                r.expense = value;
                result.expenses += value;
            }
            result.rows.push_back(r);
        }
    }
    result.rows.push_back({.text = QStringLiteral("Iš viso "), .receipt = result.receipts, .expense = result.expenses});
    // The closing balance stands in the receipts column, like the opening: 70 with receipts of 300
    // and expenses of 120 gives 250.
    result.rows.push_back(
        {.text = QStringLiteral("Likutis pabaigoje"), .receipt = result.opening + result.receipts - result.expenses});
    // Must stay the last row, since the model puts the wages text into whichever row is last.
    result.rows.push_back({.text = QStringLiteral("Iš jų darbo apmokėjimui")});
    return result;
}

// ---------------------------------------------------------------- shown cells

QStringList cashBookColumnTitles() {
    return {QStringLiteral(" Orderio Nr."), QStringLiteral("  Iš ko gauta arba kam išduota"),
            QStringLiteral(" Koresp.sąsk"), QStringLiteral("   Pajamos"), QStringLiteral("   Išlaidos")};
}

QStringList cashBookCells(const CashBookRow &row) {
    return {row.order, row.text, row.account, amountCell(row.receipt), amountCell(row.expense)};
}

CashBookModel::CashBookModel(QObject *parent) : QAbstractTableModel(parent) {}

// The wages text is kept across a change of rows and appears in the last row of the new ones.
void CashBookModel::setRows(std::vector<CashBookRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// May be called before there are rows: the text is stored and shown once they are set. Otherwise
// just the receipts cell of the last row is reported as changed.
void CashBookModel::setWagesText(const QString &text) {
    wages_ = text;
    if (!rows_.empty()) {
        const QModelIndex at = index(int(rows_.size()) - 1, 3);
        emit dataChanged(at, at);
    }
}

// A valid parent has no children, as the table is flat.
int CashBookModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int CashBookModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 5; }

// Gives the cells with their aligning blanks, which the CSV keeps and data() trims. A row outside
// the table gives an empty list, so its cells must not be indexed.
QStringList CashBookModel::cells(int row) const {
    if (row < 0 || row >= int(rows_.size()))
        return {};
    QStringList c = cashBookCells(rows_[size_t(row)]);
    if (row == int(rows_.size()) - 1)
        c[3] = wages_;
    return c;
}

QVariant CashBookModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= 5)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // The grid shows amounts without the blanks that align them in files and printouts.
    if (role == Qt::DisplayRole)
        return index.column() >= 3 ? cells(index.row()).at(index.column()).trimmed() : cells(index.row()).at(index.column());
    return {};
}

QVariant CashBookModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 5)
        return {};
    return cashBookColumnTitles().at(section);
}

// Writes the date and caption, the account heading, the titles and then the model's rows. Returns
// the path of the file, and throws a runtime_error with the writer's message when it cannot be
// written.
QString WriteCashBookCsv(const QString &folder, const QString &today, const QString &caption,
                         const QString &heading, const QString &accountLabel, const CashBookModel &model) {
    delimited::Writer w;
    w.record({today, caption});
    w.field(heading).cells(accountLabel).endRecord();
    w.record(cashBookColumnTitles());
    for (int r = 0; r < model.rowCount(); ++r)
        w.record(model.cells(r));
    const QString path = QDir(folder).filePath(QStringLiteral("KasosKnyga.CSV"));
    QString error;
    if (!output::writeFile(path, w.bytes(), &error))
        throw std::runtime_error(error.toStdString());
    return path;
}

}  // namespace ledger
