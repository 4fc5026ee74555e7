/*
 * Finds and takes the numbers of receipts and payments. Each kind has its own series of Mnum, with
 * the last number kept as Moknr in its settings table; a receipt also has a Pnum, a series text
 * followed by a zero-padded number, counted by payment method. A proposed number is not yet taken:
 * takeDocumentNumber settles it and raises the counter, so a save has to use the number that it
 * returns.
 */
#include "payments/payment_numbers.h"

#include "core/lookups/lookup_records.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "payments/payment_internal.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

namespace payments {

using namespace detail;

namespace {

constexpr int kNumberTries = 9;


// Both kinds count in Mnum but in separate tables, so a receipt and a payment may bear the same
// number.
documents::NumberSeries series(const QString &folder, NumberedKind kind) {
    documents::NumberSeries s;
    s.folder = folder;
    s.table = tableName(kind == NumberedKind::Receipt ? ddf::ipl1::table_ : ddf::mok1::table_);
    s.numberField = QStringLiteral("Mnum");
    return s;
}

QString settingsTable(NumberedKind kind) {
    return tableName(kind == NumberedKind::Receipt ? ddf::PARDSASK::table_ : ddf::PIRKSASK::table_);
}

}  // namespace

qint64 lastSettingsNumber(const QString &folder, NumberedKind kind) {
    db::Table t(folder, settingsTable(kind));
    t.open(db::OpenMode::ReadOnly);
    // With no settings row the last number is 0, so the first one proposed is 1.
    if (t.isEmpty()) return 0;
    t.first();
    return t.field(QStringLiteral("Moknr")).asInteger();
}

bool documentNumberTaken(const QString &folder, NumberedKind kind, qint64 number) {
    return documents::numberTaken(series(folder, kind), number);
}

qint64 freeNumberAfter(const QString &folder, NumberedKind kind, qint64 taken) {
    return documents::freeNumberAfter(series(folder, kind), taken, kNumberTries);
}

// With Moknr at 41 the proposal is 42 if no document has it; otherwise the search for a free
// number starts from 42.
qint64 proposeDocumentNumber(const QString &folder, NumberedKind kind) {
    const qint64 wanted = lastSettingsNumber(folder, kind) + 1;
    return documentNumberTaken(folder, kind, wanted) ? freeNumberAfter(folder, kind, wanted) : wanted;
}

qint64 takeDocumentNumber(const QString &folder, NumberedKind kind, qint64 wanted) {
    const qint64 n = documents::takeNumber(series(folder, kind), wanted, kNumberTries);
    // The number taken may differ from the wanted one, so the counter is raised to the one really
    // taken, and only after it is taken.
    documents::raiseTableCounter(folder, settingsTable(kind), QStringLiteral("Moknr"), n);
    return n;
}

// The errors are message codes that acceptTypedNumber shows: 3 for text that is no number, where
// the previous number is kept, and 4 for a number in use, where a free one is offered instead.
TypedNumber checkTypedNumber(const QString &folder, NumberedKind kind, const QString &text, qint64 previous) {
    TypedNumber r;
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) {
        r.number = previous;
        r.error = 3;
        return r;
    }
    r.number = n;
    // Numbers of 0 or less are not looked up and pass without an error.
    if (n > 0 && documentNumberTaken(folder, kind, n)) {
        r.error = 4;
        r.number = freeNumberAfter(folder, kind, n);
    }
    return r;
}

QString nextReceiptDocumentNumber(const core::CurrentPaymentMethodRecord &method) {
    bool ok = false;
    const qint64 last = method.IplNumeris.trimmed().toLongLong(&ok);
    if (method.IplNumeris.trimmed().isEmpty() || !ok) return QString();
    // Without a set length the number is padded to 7 digits: series AB and last number 41 give
    // "AB0000042". A longer number is not cut.
    const int width = method.Ilgis > 0 ? method.Ilgis : 7;
    return method.Serija.trimmed() + QString::number(last + 1).rightJustified(width, u'0');
}

qint64 receiptDocumentNumberPart(const QString &pnum, int width) {
    bool ok = false;
    // "AB0000042" with width 7 gives 42. Letters within the last width characters give -1, and so
    // does a width of 0, as the default of 7 is not applied here.
    const qint64 n = pnum.trimmed().right(width).toLongLong(&ok);
    return ok ? n : -1;
}

bool receiptDocumentNumberTaken(const QString &folder, int method, const QString &pnum, qint64 except) {
    db::Table t(folder, tableName(ddf::ipl1::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("Mbud;Pnum"));
    const QVariantList key{method, pnum};
    // Walks all the rows with this method and number, because the first may be the receipt named
    // by except, which must not count as its own duplicate.
    for (t.findNearest(key); !t.eof() && t.keyMatches(key); t.next())
        if (t.field(ddf::ipl1::Mnum).asInteger() != except) return true;
    return false;
}

QString freeReceiptDocumentNumber(const QString &folder, int method, int width) {
    db::Query q(folder);
    const db::SqlTable i(folder, tableName(ddf::ipl1::table_), QStringLiteral("i"));
    q.prepare(QStringLiteral("SELECT max(%1) FROM %2 WHERE %3")
                  .arg(i.field(QStringLiteral("Pnum")), i.from(), i.where(QStringLiteral("Mbud"), QStringLiteral("="), QStringLiteral(":m"))));
    q.bind(QStringLiteral(":m"), method);
    q.exec();
    const QString highest = q.eof() ? QString() : q.value(0).toString().trimmed();
    q.close();
    const int w = width > 0 ? width : 7;
    // What stands before the last w characters is kept as the series: "AB0000041" leads to
    // "AB0000042". With no receipts for the method the result is "0000001".
    const QString prefix = highest.size() > w ? highest.left(highest.size() - w) : QString();
    bool ok = false;
    const qint64 n = highest.right(w).toLongLong(&ok);
    return prefix + QString::number((ok ? n : 0) + 1).rightJustified(w, u'0');
}

// A number in use is reported, yet the call succeeds with a free one put in its place; only text
// that is no number returns false.
bool acceptTypedNumber(const QString &folder, NumberedKind kind, const QString &text, qint64 &number) {
    const TypedNumber t = checkTypedNumber(folder, kind, text, number);
    if (t.error == 3) core::ShowErrorByCode(3, text);
    if (t.error == 4) core::ShowErrorByCode(4, text.trimmed());
    number = t.number;
    return t.error != 3;
}

}  // namespace payments
