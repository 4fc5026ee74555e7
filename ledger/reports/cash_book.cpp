#include "ledger/reports/cash_book.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace ledger {

namespace {

db::TableDef cashTableDef() {
    using db::FieldType;
    db::TableDef def;
    def.fields = {{QStringLiteral("Nr"), FieldType::AutoInc},     {QStringLiteral("Dtip"), FieldType::Integer},
                  {QStringLiteral("Dnum"), FieldType::Integer},   {QStringLiteral("SaPoz"), FieldType::Integer},
                  {QStringLiteral("Suma"), FieldType::Number},    {QStringLiteral("Data"), FieldType::Alpha, 10},
                  {QStringLiteral("Dokum"), FieldType::Alpha, 15}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = true;
    db::IndexDef op;
    op.name = QStringLiteral("DtipDnumSaPoz");
    op.fields = {QStringLiteral("Dtip"), QStringLiteral("Dnum"), QStringLiteral("SaPoz")};
    db::IndexDef listing;
    listing.name = QStringLiteral("DataSaPozDokum");
    listing.fields = {QStringLiteral("Data"), QStringLiteral("SaPoz"), QStringLiteral("Dokum")};
    def.indexes = {primary, op, listing};
    return def;
}

}  // namespace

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

CashBookReport::CashBookReport(CashBookParams params) : p_(std::move(params)) {
    table_ = QStringLiteral("KasosApyvarta") + core::TimeTag() + QStringLiteral(".db");
}

CashBookReport::~CashBookReport() {
    try {
        if (made_)
            db::Folder::dropTable(p_.workFolder, table_);
    } catch (const db::DbError &) {
        // Left to the work folder's cleanup while another open holds it.
    }
}

CashBookResult CashBookReport::build(WorkProgress *progress) {
    CashBookResult result;
    WorkProgressScope walk(progress, QString::fromUtf8(kReportBusyCaption), 0);
    if (!made_) {
        db::Folder::createTable(p_.workFolder, table_, cashTableDef());
        made_ = true;
    } else {
        db::Folder::emptyTable(p_.workFolder, table_);
    }
    const QString data = p_.dataFolder;
    const QString account = p_.cashAccount.trimmed();
    const QString buh2 = db::Folder::sqlName(data, ddf::buh2::table_);
    const QString work = db::Folder::sqlName(p_.workFolder, table_);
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
    {
        // The rows, with the headers' document references, into the work table.
        db::Query q(p_.workFolder);
        q.addFolder(data);
        const QString buh1 = db::Folder::sqlName(data, ddf::Buh1::table_);
        const QString sql =
            QStringLiteral("INSERT INTO %1 (Nr, Dtip, Dnum, SaPoz, Suma, Data, Dokum) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                           "(SELECT substr('        ', 1, max(0, 8 - length(trim(ifnull(h.Dokumentas, ''))))) || "
                           "trim(ifnull(h.Dokumentas, '')) FROM %2 h WHERE h.%3 = ?2 AND h.%4 = ?3))")
                .arg(work, buh1, indexedColumn(data, ddf::Buh1::table_, ddf::Buh1::Dtip),
                     indexedColumn(data, ddf::Buh1::table_, ddf::Buh1::Dnum));
        db::Transaction tr;
        int nr = 0;
        for (const auto &[key, c] : cash) {
            q.prepare(sql);
            q.bind(1, ++nr);
            q.bind(2, std::get<0>(key));
            q.bind(3, std::get<1>(key));
            q.bind(4, std::get<2>(key));
            q.bind(5, c.sum);
            q.bind(6, c.date);
            q.exec();
        }
        tr.commit();
    }

    // ---- listing, with each operation's lines read in the same order
    result.rows.push_back({.text = QStringLiteral("Likutis pradžioje"), .receipt = result.opening});
    {
        db::Query q(p_.workFolder);
        q.addFolder(data);
        const QString buh1 = db::Folder::sqlName(data, ddf::Buh1::table_);
        q.prepare(QStringLiteral("SELECT k.Nr, k.Dnum, k.SaPoz, k.Suma, k.Data, trim(ifnull(k.Dokum, '')), "
                                 "ifnull(h.Koment, ''), l.Sapoz, ifnull(l.Bsask, ''), l.Suma FROM %1 k "
                                 "LEFT JOIN %2 h ON h.%3 = +k.Dtip AND h.%4 = +k.Dnum "
                                 "CROSS JOIN %5 l ON l.%6 = +k.Dtip AND l.%7 = +k.Dnum "
                                 "ORDER BY k._k5, k._k3, k._k6, k.Nr, l._rid")
                      .arg(work, buh1, indexedColumn(data, ddf::Buh1::table_, ddf::Buh1::Dtip),
                           indexedColumn(data, ddf::Buh1::table_, ddf::Buh1::Dnum), buh2,
                           indexedColumn(data, ddf::buh2::table_, ddf::buh2::Dtip),
                           indexedColumn(data, ddf::buh2::table_, ddf::buh2::Dnum)));
        q.exec();
        while (!q.eof()) {
            const int nr = q.value(0).toInt();
            const int dnum = q.value(1).toInt();
            const bool receipt = q.value(2).toInt() == 1;
            const double amount = q.value(3).toDouble();
            const QString date = q.value(4).toString();
            const QString reference = q.value(5).toString();
            const QString comment = q.value(6).toString().trimmed().left(50);
            struct Line {
                QString account;
                double amount;
            };
            std::vector<Line> debit, credit;
            for (; !q.eof() && q.value(0).toInt() == nr; q.next())
                (q.value(7).toInt() == 1 ? debit : credit).push_back({q.value(8).toString().trimmed(), q.value(9).toDouble()});
            std::vector<std::pair<QString, double>> parts;
            const std::vector<Line> &other = receipt ? credit : debit;
            const std::vector<Line> &own = receipt ? debit : credit;
            if (debit.size() >= 2 && credit.size() >= 2)
                parts.push_back({other.empty() ? QString() : other.front().account, amount});
            else if (own.size() == 1)
                for (const Line &l : other)
                    parts.push_back({l.account, l.amount});
            else
                parts.push_back({other.empty() ? QString() : other.front().account, amount});
            if (parts.empty())
                parts.push_back({QString(), amount});
            bool first = true;
            for (const auto &[corr, value] : parts) {
                CashBookRow r;
                if (first) {
                    r.order = date.mid(5) + QStringLiteral(" - ") + (reference.isEmpty() ? QString::number(dnum) : reference);
                    r.text = comment;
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
    QString text = today + QLatin1Char(';') + caption + QStringLiteral(";\r\n");
    text += heading + QLatin1Char(';') + accountLabel + QStringLiteral(";\r\n");
    auto line = [&text](const QStringList &cells) {
        for (const QString &c : cells)
            text += c + QLatin1Char(';');
        text += QStringLiteral("\r\n");
    };
    line(cashBookColumnTitles());
    for (int r = 0; r < model.rowCount(); ++r)
        line(model.cells(r));
    const QString path = QDir(folder).filePath(QStringLiteral("KasosKnyga.CSV"));
    QString error;
    if (!output::writeFile(path, text::toCp1257(text), &error))
        throw std::runtime_error(error.toStdString());
    return path;
}

}  // namespace ledger
