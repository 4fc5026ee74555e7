#include "purchases/purchase_journal.h"

#include "core/lock_wait.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"

#include <QLocale>

#include <memory>
#include <vector>

namespace purchases {
namespace {

// Columns of the journal query, in select order.
enum JournalColumn {
    ColInvoiceNo,
    ColInvoiceDate,
    ColSupplier,
    ColExpenseItem,
    ColGoodsName,
    ColPrSuma,
    ColPiSuma,
    ColPvmSuma,
    ColTermType,
    ColEntryDate,
};

QString journalLockedText(const QString &table) {
    return QStringLiteral("Lentelė %1 užrakinta kito naudotojo: pirkimų žurnalas neeksportuotas.")
        .arg(table);
}

// The invoice tables stay open (shared) while the query reads them, so that
// nobody restructures or empties them meanwhile; a table another user holds
// locked is waited for.
std::vector<std::unique_ptr<db::Table>> holdInvoiceTables(const QString &dataFolder) {
    std::vector<std::unique_ptr<db::Table>> held;
    for (const char *name : {ddf::pirkim1::table_, ddf::pirkim2::table_}) {
        auto t = std::make_unique<db::Table>(dataFolder, QString::fromLatin1(name));
        if (core::WaitForTableUnlock(*t)) throw PurchaseJournalError(journalLockedText(t->tableName()));
        try {
            t->open(db::OpenMode::Shared);
        } catch (const db::DbError &e) {
            // Locked again between the wait and the open.
            if (e.code() != db::ErrorCode::TableBusy) throw;
            throw PurchaseJournalError(journalLockedText(t->tableName()));
        }
        held.push_back(std::move(t));
    }
    return held;
}

QString journalSql(const QString &dataFolder) {
    using namespace ddf;
    const auto table = [&](const char *name) {
        return db::Folder::sqlName(dataFolder, QString::fromLatin1(name));
    };
    const auto col = [](const char *alias, const char *name) {
        return QString::fromLatin1(alias) + u'.' + QString::fromLatin1(name);
    };
    // The journal's join as the calling program knows it; the supplier join
    // keys on the supplier table's unique code, so it adds no lines.
    return QStringLiteral("SELECT ") + col("p1", pirkim1::TFaktNr) + u',' + col("p1", pirkim1::FaktD) +
           u',' + col("p1", pirkim1::TpKodas) + u',' + col("p2", pirkim2::Istraipsnis) + u',' +
           col("pr", prekes::PrPav) + u',' + col("p2", pirkim2::PrSuma) + u',' +
           col("p2", pirkim2::PiSuma) + u',' + col("p2", pirkim2::PVMsuma) + u',' +
           col("m", Mter::Tipas) + u',' + col("p1", pirkim1::Odata) +
           QStringLiteral(" FROM ") + table(pirkim1::table_) + QStringLiteral(" p1") +
           QStringLiteral(" LEFT JOIN ") + table(Mter::table_) + QStringLiteral(" m ON ") +
           col("p1", pirkim1::MTerm) + u'=' + col("m", Mter::Kodas) +
           QStringLiteral(" LEFT JOIN ") + table(Pirktiek::table_) + QStringLiteral(" t ON ") +
           col("p1", pirkim1::TpKodas) + u'=' + col("t", Pirktiek::Tpkodas) +
           QStringLiteral(" JOIN ") + table(pirkim2::table_) + QStringLiteral(" p2 ON ") +
           col("p2", pirkim2::FaktNr) + u'=' + col("p1", pirkim1::FaktNr) +
           QStringLiteral(" LEFT JOIN ") + table(prekes::table_) + QStringLiteral(" pr ON ") +
           col("p2", pirkim2::PrKodas) + u'=' + col("pr", prekes::PrKodas) +
           QStringLiteral(" WHERE ") + col("p1", pirkim1::PKnyg) + QStringLiteral(" = 'T' AND ") +
           col("p1", pirkim1::Odata) + QStringLiteral(" >= :from AND ") + col("p1", pirkim1::Odata) +
           QStringLiteral(" <= :to ORDER BY ") + col("p1", pirkim1::FaktNr) + u',' +
           col("p2", pirkim2::EilNr) + u',' + col("p2", pirkim2::PrKodas);
}

// A value on one line: a line break inside a text would split the record.
QString journalField(const db::Query &q, int column) {
    QString s = q.value(column).toString();
    for (QChar &c : s)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return s;
}

double journalAmountOf(const db::Query &q, int column) {
    const QVariant v = q.value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

// "0.00" with the locale's decimal separator, never a group separator or a
// sign of zero.
QString journalAmountText(double amount, const QString &decimalPoint) {
    double a = core::RoundToDecimals(2, amount);
    if (a == 0.0) a = 0.0;
    QString s = QString::number(a, 'f', 2);
    s.replace(QLatin1Char('.'), decimalPoint);
    return s;
}

}  // namespace

PurchaseJournalError::PurchaseJournalError(const QString &text)
    : std::runtime_error(text.toStdString()), text_(text) {}

qint64 ExportPurchaseJournal(const QString &dataFolder, const QString &fileName, const QDate &from,
                             const QDate &to) {
    for (const char *name : {ddf::pirkim1::table_, ddf::pirkim2::table_, ddf::Mter::table_,
                             ddf::Pirktiek::table_, ddf::prekes::table_}) {
        if (!db::Folder::tableExists(dataFolder, QString::fromLatin1(name)))
            throw PurchaseJournalError(QStringLiteral("Duomenų kataloge nerandu lentelės %1.")
                                           .arg(QString::fromLatin1(name)));
    }

    output::OutputFile file(fileName);
    if (!file.open())
        throw PurchaseJournalError(file.errorString());

    qint64 lines = 0;
    try {
        const std::vector<std::unique_ptr<db::Table>> held = holdInvoiceTables(dataFolder);
        db::Query q(dataFolder);
        q.prepare(journalSql(dataFolder));
        q.bind(QStringLiteral("from"), db::dateToText(from));
        q.bind(QStringLiteral("to"), db::dateToText(to));
        q.exec();

        const QString decimalPoint = QLocale().decimalPoint();
        const QString bar = QStringLiteral("|");
        QString line;
        QByteArray chunk;
        for (; !q.eof(); q.next()) {
            double amount = journalAmountOf(q, ColPrSuma) + journalAmountOf(q, ColPiSuma) +
                            journalAmountOf(q, ColPvmSuma);
            if (q.value(ColTermType).toString().trimmed() == QLatin1String("G")) amount = -amount;
            line.clear();
            line += journalField(q, ColInvoiceNo) + bar;
            line += journalField(q, ColInvoiceDate) + bar;
            line += journalField(q, ColSupplier) + bar;
            line += journalField(q, ColExpenseItem) + bar;
            line += journalField(q, ColGoodsName) + bar;
            line += journalAmountText(amount, decimalPoint) + bar;
            line += journalField(q, ColEntryDate) + bar;
            chunk += text::toCp1257(line);
            chunk += "\r\n";
            ++lines;
            if (chunk.size() >= 1 << 16) {
                if (!file.write(chunk)) throw PurchaseJournalError(file.errorString());
                chunk.clear();
            }
        }
        if (!chunk.isEmpty() && !file.write(chunk)) throw PurchaseJournalError(file.errorString());
    } catch (const db::DbError &e) {
        if (e.code() != db::ErrorCode::TableBusy) throw;
        // The long wait for another process was given up.
        throw PurchaseJournalError(QStringLiteral("Duomenų bazė užimta kito naudotojo: pirkimų žurnalas "
                                                  "neeksportuotas."));
    }
    if (!file.commit())
        throw PurchaseJournalError(file.errorString());
    return lines;
}

}  // namespace purchases
