/*
 * Exports purchase-book invoice lines as delimited text. ExportPurchaseJournal checks that the
 * tables exist, opens the output, holds the two invoice tables open, runs the statement of
 * purchaseJournalSql and writes one record per row, handing the bytes over in chunks before the
 * final commit. Failures it expects leave as PurchaseJournalError with a Lithuanian text, while
 * other database errors pass through unchanged.
 */
#include "purchases/purchase_journal.h"

#include "core/lock_wait.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QLocale>

#include <memory>
#include <vector>

namespace purchases {
namespace {

// Columns of the journal query, in select order.
enum JournalColumn {
    // Values are read by position, so a column inserted into the select list of purchaseJournalSql
    // has to be inserted here at the same place.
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
        // A true result is treated as the table still being locked after the wait, and the export
        // ends with that table named.
        if (core::WaitForTableUnlock(*t)) throw PurchaseJournalError(journalLockedText(t->tableName()));
        try {
            t->open(db::OpenMode::Shared);
        } catch (const db::DbError &e) {
            // Locked again between the wait and the open.
            if (e.code() != db::ErrorCode::TableBusy) throw;
            // Turned into a text here, where the table is known; the handler in
            // ExportPurchaseJournal could only speak of the database as a whole.
            throw PurchaseJournalError(journalLockedText(t->tableName()));
        }
        held.push_back(std::move(t));
    }
    // The tables stay held only as long as this vector lives, so the caller keeps it until the
    // last row is read.
    return held;
}

}  // namespace

// Only the join with pirkim2 is an inner one: an invoice without lines gives no row, while a
// payment term, supplier or goods item not found leaves the row in place with blanks. The
// placeholders are numbered anew in each part, and the tenth column needs its own arg call because
// one call takes at most nine strings.
QString purchaseJournalSql(const QString &dataFolder) {
    using namespace ddf;
    const auto table = [&](const char *name, const char *alias) {
        return db::SqlTable(dataFolder, QString::fromLatin1(name), QString::fromLatin1(alias));
    };
    const db::SqlTable p1 = table(pirkim1::table_, "p1"), m = table(Mter::table_, "m"),
                       t = table(Pirktiek::table_, "t"), p2 = table(pirkim2::table_, "p2"),
                       pr = table(prekes::table_, "pr");
    const auto f = [](const db::SqlTable &tb, const char *name) { return tb.field(QString::fromLatin1(name)); };
    const auto on = [&](const db::SqlTable &tb, const char *name, const QString &value) {
        return tb.where(QString::fromLatin1(name), QStringLiteral("="), value);
    };
    // The journal's join as the calling program knows it; the supplier join
    // keys on the supplier table's unique code, so it adds no lines. Every
    // join and the period go through the tables' indexes.
    return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10")
               .arg(f(p1, pirkim1::TFaktNr), f(p1, pirkim1::FaktD), f(p1, pirkim1::TpKodas),
                    f(p2, pirkim2::Istraipsnis), f(pr, prekes::PrPav), f(p2, pirkim2::PrSuma),
                    f(p2, pirkim2::PiSuma), f(p2, pirkim2::PVMsuma), f(m, Mter::Tipas))
               .arg(f(p1, pirkim1::Odata)) +
           QStringLiteral(
               " FROM %1 LEFT JOIN %2 ON %3 LEFT JOIN %4 ON %5 JOIN %6 ON %7 LEFT JOIN %8 ON %9")
               .arg(p1.from(), core::PaymentTermsSql(dataFolder, m.alias()),
                    core::PaymentTermOn(m.alias(), f(p1, pirkim1::MTerm)), t.from(),
                    on(t, Pirktiek::Tpkodas, f(p1, pirkim1::TpKodas)), p2.from(),
                    on(p2, pirkim2::FaktNr, f(p1, pirkim1::FaktNr)), pr.from(),
                    on(pr, prekes::PrKodas, f(p2, pirkim2::PrKodas))) +
           QStringLiteral(" WHERE %1 = 'T' AND %2 ORDER BY %3, %4, %5")
               .arg(f(p1, pirkim1::PKnyg),
                    p1.between(QString::fromLatin1(pirkim1::Odata), QStringLiteral(":from"),
                               QStringLiteral(":to")),
                    f(p1, pirkim1::FaktNr), f(p2, pirkim2::EilNr), f(p2, pirkim2::PrKodas));
}

namespace {

// A value on one line: a line break inside a text would split the record.
QString journalField(const db::Query &q, int column) { return q.value(column).toString(); }

double journalAmountOf(const db::Query &q, int column) {
    const QVariant v = q.value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

// "0.00" with the locale's decimal separator, never a group separator or a
// sign of zero.
QString journalAmountText(double amount, const QString &decimalPoint) {
    double a = core::RoundToDecimals(2, amount);
    // Negative zero compares equal to 0.0, so this swaps it for a plain zero. A zero amount
    // negated for a return term would otherwise print as "-0.00".
    if (a == 0.0) a = 0.0;
    // QString::number writes a '.' whatever the locale, so 1234.5 becomes "1234.50" and, with a
    // decimal comma, "1234,50".
    QString s = QString::number(a, 'f', 2);
    s.replace(QLatin1Char('.'), decimalPoint);
    return s;
}

}  // namespace

PurchaseJournalError::PurchaseJournalError(const QString &text)
    : std::runtime_error(text.toStdString()), text_(text) {}

qint64 ExportPurchaseJournal(const QString &dataFolder, const QString &fileName, const QDate &from,
                             const QDate &to) {
    // Checked before the output is opened, so that a missing table is reported by its name and not
    // as an error of the statement.
    for (const char *name : {ddf::pirkim1::table_, ddf::pirkim2::table_, ddf::Mter::table_,
                             ddf::Pirktiek::table_, ddf::prekes::table_}) {
        if (!db::Folder::tableExists(dataFolder, QString::fromLatin1(name)))
            throw PurchaseJournalError(QStringLiteral("Duomenų kataloge nerandu lentelės %1.")
                                           .arg(QString::fromLatin1(name)));
    }

    // Declared outside the try block because it is committed after it; an exception on the way
    // skips the commit.
    output::OutputFile file(fileName);
    if (!file.open())
        throw PurchaseJournalError(file.errorString());

    qint64 lines = 0;
    try {
        // Taken before the statement runs and released at the end of the try block, also when an
        // exception leaves it.
        const std::vector<std::unique_ptr<db::Table>> held = holdInvoiceTables(dataFolder);
        db::Query q(dataFolder);
        q.prepare(purchaseJournalSql(dataFolder));
        q.bind(QStringLiteral("from"), db::dateToText(from));
        q.bind(QStringLiteral("to"), db::dateToText(to));
        q.exec();

        const QString decimalPoint = QLocale().decimalPoint();
        // A '|' after every field.
        delimited::Layout layout;
        layout.separator = QStringLiteral("|");
        delimited::Writer w(layout);
        for (; !q.eof(); q.next()) {
            // The three parts are added unrounded and the sum is rounded once: 10.004 + 0.004 + 0
            // gives 10.01, where parts rounded singly would give 10.00.
            double amount = journalAmountOf(q, ColPrSuma) + journalAmountOf(q, ColPiSuma) +
                            journalAmountOf(q, ColPvmSuma);
            // A term the join did not find has a blank type and keeps the sign. With type "G", 100
            // + 0 + 21 is written as -121.00.
            if (q.value(ColTermType).toString().trimmed() == QLatin1String("G")) amount = -amount;
            w.field(journalField(q, ColInvoiceNo)).field(journalField(q, ColInvoiceDate));
            w.field(journalField(q, ColSupplier)).field(journalField(q, ColExpenseItem));
            w.field(journalField(q, ColGoodsName)).field(journalAmountText(amount, decimalPoint));
            w.field(journalField(q, ColEntryDate));
            w.endRecord();
            ++lines;
            // The text gathered so far is handed over once it reaches 65536 bytes, which keeps a
            // long period from piling up in memory.
            if (w.bytes().size() >= 1 << 16 && !file.write(w.takeBytes())) throw PurchaseJournalError(file.errorString());
        }
        // The remainder below the chunk size. With no rows there is nothing to write, and the file
        // is still committed.
        if (!w.bytes().isEmpty() && !file.write(w.takeBytes())) throw PurchaseJournalError(file.errorString());
    } catch (const db::DbError &e) {
        // PurchaseJournalError is no DbError, so the texts thrown inside the block pass this
        // handler unchanged.
        if (e.code() != db::ErrorCode::TableBusy) throw;
        // The long wait for another process was given up.
        throw PurchaseJournalError(QStringLiteral("Duomenų bazė užimta kito naudotojo: pirkimų žurnalas "
                                                  "neeksportuotas."));
    }
    // The invoice tables are already released here; a failing commit is reported like a failing
    // write.
    if (!file.commit())
        throw PurchaseJournalError(file.errorString());
    return lines;
}

}  // namespace purchases
