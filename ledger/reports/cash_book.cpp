#include "ledger/reports/cash_book.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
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

CashBookResult CashBookReport::build(WorkProgress *progress) {
    CashBookResult result;
    WorkProgressScope walk(progress, QString::fromUtf8(kReportBusyCaption), 0);
    const QString data = p_.dataFolder;
    const QString account = p_.cashAccount.trimmed();
    const QString buh2 = db::Folder::sqlName(data, ddf::buh2::table_);
    const QString kBsask = indexedColumn(data, ddf::buh2::table_, ddf::buh2::Bsask);
    const QString kRdata = indexedColumn(data, ddf::buh2::table_, ddf::buh2::Rdata);

    // ---- collecting: the cash account's lines up to the last date
    using OpSide = std::tuple<int, int, int>;
    struct Cash {
        double sum = 0;
        QString date;
    };
    std::map<OpSide, Cash> cash;
    {
        db::Query q(data);
        q.prepare(QStringLiteral("SELECT Dtip, Dnum, Sapoz, Suma, Rdata FROM %1 WHERE %2 = :a AND %3 <= :last "
                                 "ORDER BY %2, %3, _rid")
                      .arg(buh2, kBsask, kRdata));
        q.bind(QStringLiteral(":a"), account);
        q.bind(QStringLiteral(":last"), p_.lastDate);
        q.exec();
        qint64 n = 0;
        for (; !q.eof(); q.next()) {
            if (walk.stepAndCancelled(++n)) {
                result.cancelled = true;
                break;
            }
            const bool receipt = q.value(2).toInt() == 1;
            const double amount = q.value(3).toDouble();
            const QString date = q.value(4).toString();
            if (date < p_.firstDate) {
                result.opening += receipt ? amount : -amount;
                continue;
            }
            Cash &c = cash[{q.value(0).toInt(), q.value(1).toInt(), receipt ? 1 : 2}];
            if (c.date.isEmpty())
                c.date = date;
            c.sum += amount;
        }
    }
    {
        db::Query q(data);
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
    // the operations of the period's cash lines; listed in the order of the
    // date, receipts before expenses, the reference as a right-aligned text
    // (none before any), then the operation.
    struct Line {
        qint64 rid;
        bool debit;
        QString account;
        double amount;
    };
    struct Operation {
        bool hasHeader = false;
        QString reference, comment;
        std::vector<Line> lines;
    };
    std::map<std::pair<int, int>, Operation> operations;
    if (!cash.empty()) {
        db::Query q(data);
        const QString buh1 = db::Folder::sqlName(data, ddf::Buh1::table_);
        q.prepare(QStringLiteral("SELECT c.Dtip, c.Dnum, h._rid IS NOT NULL, trim(ifnull(h.Dokumentas, '')), "
                                 "ifnull(h.Koment, ''), l.Sapoz, ifnull(l.Bsask, ''), l.Suma, l._rid "
                                 "FROM (SELECT DISTINCT ifnull(Dtip, 0) AS Dtip, ifnull(Dnum, 0) AS Dnum FROM %1 "
                                 "WHERE %2 = :a AND %3 >= :first AND %3 <= :last) c "
                                 "LEFT JOIN %4 h ON h.%5 = +c.Dtip AND h.%6 = +c.Dnum "
                                 "CROSS JOIN %1 l ON l.%7 = +c.Dtip AND l.%8 = +c.Dnum")
                      .arg(buh2, kBsask, kRdata, buh1, indexedColumn(data, ddf::Buh1::table_, ddf::Buh1::Dtip),
                           indexedColumn(data, ddf::Buh1::table_, ddf::Buh1::Dnum),
                           indexedColumn(data, ddf::buh2::table_, ddf::buh2::Dtip),
                           indexedColumn(data, ddf::buh2::table_, ddf::buh2::Dnum)));
        q.bind(QStringLiteral(":a"), account);
        q.bind(QStringLiteral(":first"), p_.firstDate);
        q.bind(QStringLiteral(":last"), p_.lastDate);
        q.exec();
        for (; !q.eof(); q.next()) {
            Operation &op = operations[{q.value(0).toInt(), q.value(1).toInt()}];
            if (op.lines.empty()) {
                op.hasHeader = q.value(2).toBool();
                op.reference = q.value(3).toString();
                op.comment = q.value(4).toString().trimmed().left(50);
            }
            op.lines.push_back({q.value(8).toLongLong(), q.value(5).toInt() == 1, q.value(6).toString().trimmed(),
                                q.value(7).toDouble()});
        }
    }
    struct Listed {
        QByteArray date, reference;
        int side;
        int nr;
        const std::pair<const OpSide, Cash> *entry;
        const Operation *op;
    };
    std::vector<Listed> listed;
    listed.reserve(cash.size());
    int nr = 0;
    for (const auto &entry : cash) {
        ++nr;
        auto it = operations.find({std::get<0>(entry.first), std::get<1>(entry.first)});
        if (it == operations.end())
            continue;
        const Operation &op = it->second;
        QByteArray reference;
        if (op.hasHeader)
            reference = QByteArray(std::max<qsizetype>(0, 8 - op.reference.size()), ' ') + op.reference.toUtf8();
        listed.push_back({entry.second.date.toUtf8(), reference, std::get<2>(entry.first), nr, &entry, &op});
    }
    std::sort(listed.begin(), listed.end(), [](const Listed &a, const Listed &b) {
        return std::tie(a.date, a.side, a.reference, a.nr) < std::tie(b.date, b.side, b.reference, b.nr);
    });

    // ---- listing
    result.rows.push_back({.text = QStringLiteral("Likutis pradžioje"), .receipt = result.opening});
    for (const Listed &x : listed) {
        const int dnum = std::get<1>(x.entry->first);
        const bool receipt = x.side == 1;
        const double amount = x.entry->second.sum;
        const QString &date = x.entry->second.date;
        const QString &reference = x.op->reference;
        std::vector<Line> lines = x.op->lines;
        std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.rid < b.rid; });
        std::vector<const Line *> debit, credit;
        for (const Line &l : lines)
            (l.debit ? debit : credit).push_back(&l);
        std::vector<std::pair<QString, double>> parts;
        const std::vector<const Line *> &other = receipt ? credit : debit;
        const std::vector<const Line *> &own = receipt ? debit : credit;
        if (debit.size() >= 2 && credit.size() >= 2)
            parts.push_back({other.empty() ? QString() : other.front()->account, amount});
        else if (own.size() == 1)
            for (const Line *l : other)
                parts.push_back({l->account, l->amount});
        else
            parts.push_back({other.empty() ? QString() : other.front()->account, amount});
        if (parts.empty())
            parts.push_back({QString(), amount});
        bool first = true;
        for (const auto &[corr, value] : parts) {
            CashBookRow r;
            if (first) {
                r.order = date.mid(5) + QStringLiteral(" - ") + (reference.isEmpty() ? QString::number(dnum) : reference);
                r.text = x.op->comment;
                first = false;
            }
            r.account = corr;
            if (receipt) {
                r.receipt = value;
                result.receipts += value;
            } else {
                r.expense = value;
                result.expenses += value;
            }
            result.rows.push_back(r);
        }
    }
    result.rows.push_back({.text = QStringLiteral("Iš viso "), .receipt = result.receipts, .expense = result.expenses});
    result.rows.push_back(
        {.text = QStringLiteral("Likutis pabaigoje"), .receipt = result.opening + result.receipts - result.expenses});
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

void CashBookModel::setRows(std::vector<CashBookRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void CashBookModel::setWagesText(const QString &text) {
    wages_ = text;
    if (!rows_.empty()) {
        const QModelIndex at = index(int(rows_.size()) - 1, 3);
        emit dataChanged(at, at);
    }
}

int CashBookModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int CashBookModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 5; }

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
