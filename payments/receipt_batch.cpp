/*
 * Selects the receipts of a period into a work table of its own, lets them be ticked there, and
 * prints or lists them from it. The constructor creates the table and the destructor drops it.
 * Atrinkti refills it, with the object filter that Edit1Exit works out, and setTick changes one
 * row and keeps the ticked count in step. PrintTickedReceipts and listRows read the table through
 * cursors of their own, so the position of the shared list cursor does not move.
 */
#include "payments/receipt_batch.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "payments/container/payment_containers.h"
#include "payments/payment_internal.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace payments {

using namespace detail;

namespace {

// The column order is a contract with Atrinkti, which appends its values by position: number,
// date, client, name, amount, tick. A column moved here must move there too.
db::TableDef rbListDef() {
    using FT = db::FieldType;
    db::TableDef d;
    d.fields = {{QStringLiteral("Faktnr"), FT::Integer, 0, false}, {QStringLiteral("Faktd"), FT::Date, 0, false},
                {QStringLiteral("TpKodas"), FT::Integer, 0, false}, {QStringLiteral("TPav"), FT::Alpha, 40, false},
                {QStringLiteral("Suma"), FT::Number, 0, false},     {QStringLiteral("Tvirtinti"), FT::Logical, 0, false}};
    return d;
}

// "PardFaktur" + the time tag, and a counter where two windows open within
// one second (or a day apart at the same time).
QString rbFreeName(const QString &folder) {
    const QString base = QStringLiteral("PardFaktur") + core::TimeTag();
    QString name = base + QStringLiteral(".db");
    for (int n = 2; db::Folder::tableExists(folder, name); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".db");
    return name;
}

struct SelectedReceipt {
    qint64 mnum = 0;
    QString mdata;
    qint64 client = 0;
    QString name;
    double sum = 0;
};

}  // namespace

ReceiptBatch::ReceiptBatch(const QString &dataFolder, const QString &workFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder) {
    table_ = rbFreeName(workFolder_);
    db::Folder::createTable(workFolder_, table_, rbListDef());
    list_ = std::make_unique<db::Table>(workFolder_, table_);
    list_->open();
    const QString today = db::dateToText(core::today());
    period = today + QLatin1Char('-') + today;
}

ReceiptBatch::~ReceiptBatch() {
    // The cursor is released first so that this object no longer has the table open when it is
    // dropped. A DbError is caught because an exception leaving a destructor would end the
    // program.
    list_.reset();
    try {
        db::Folder::dropTable(workFolder_, table_);
    } catch (const db::DbError &) {
        // The clean-up of the work folder removes it later.
    }
}

db::Table &ReceiptBatch::list() { return *list_; }

void ReceiptBatch::Edit1Exit(const QString &text) {
    objectText = text.trimmed();
    objectName.clear();
    if (objectText.isEmpty()) {
        // lowObject and highObject keep their old values here; Atrinkti does not bind them while
        // the filter is off.
        objectFilter = false;
        return;
    }
    objectFilter = true;
    QString from, to;
    // The text goes in by pointer, so the split may rewrite what objectText shows.
    core::SplitCodeRange(&objectText, 255, &from, 255, &to, 255);
    bool ok = false;
    lowObject = from.trimmed().toInt(&ok);
    if (!ok) lowObject = 0;
    highObject = to.trimmed().toInt(&ok);
    if (!ok) highObject = 32760;
    // Equal ends mean one object, whose name is looked up. A code that is not found leaves
    // objectName empty, as cleared above.
    if (lowObject == highObject) {
        db::Table t(dataFolder_, tableName(ddf::objekt::table_));
        t.open(db::OpenMode::ReadOnly);
        if (t.findKey({lowObject})) objectName = t.fieldByPos(1).asString();
    }
}

int ReceiptBatch::Atrinkti(const std::function<bool(int, int)> &progress) {
    QString from, to;
    core::NormalizePeriodEdit(&period, &from, &to);
    // Works the filter out again from the current text, since objectText is a public field that
    // may have changed without Edit1Exit being called.
    Edit1Exit(objectText);
    ticked = 0;
    // The cursor is closed while the table is emptied beneath it, then opened again on the empty
    // table.
    list_->close();
    db::Folder::emptyTable(workFolder_, table_);
    list_->open();

    const db::SqlTable i(dataFolder_, tableName(ddf::ipl1::table_), QStringLiteral("i"));
    const QString inPeriod = i.between(QStringLiteral("Mdata"), QStringLiteral(":p"), QStringLiteral(":g"));
    QString objects;
    if (objectFilter) {
        const db::SqlTable l(dataFolder_, tableName(ddf::ipl2::table_), QStringLiteral("l"));
        // EXISTS keeps a receipt to one row however many of its lines fall in the range; a join
        // would repeat it for each matching line.
        objects = QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 WHERE %2 AND %3 BETWEEN :lo AND :hi)")
                      .arg(l.from(), l.where(QStringLiteral("Mnum"), QStringLiteral("="), i.field(QStringLiteral("Mnum"))),
                           l.field(QStringLiteral("Objekt")));
    }
    // :lo and :hi stand in the statement only with the object filter, so they are bound under the
    // same condition.
    auto bindAll = [&](db::Query &q) {
        q.bind(QStringLiteral(":p"), from);
        q.bind(QStringLiteral(":g"), to);
        if (objectFilter) {
            q.bind(QStringLiteral(":lo"), lowObject);
            q.bind(QStringLiteral(":hi"), highObject);
        }
    };
    // The rows are read whole first (a month's few thousand in a few
    // milliseconds): their count is the progress's total, with no count of
    // its own, and a cancel keeps the rows so far.
    QList<SelectedReceipt> rows;
    {
        db::Query q(dataFolder_);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7%8 ORDER BY %9, %1")
                      .arg(i.field(QStringLiteral("Mnum")), i.field(QStringLiteral("Mdata")),
                           i.field(QStringLiteral("Tpkodas")), i.field(QStringLiteral("Tpav")),
                           i.field(QStringLiteral("Suma")), i.from(), inPeriod, objects, i.key(QStringLiteral("Mdata"))));
        bindAll(q);
        for (q.exec(); !q.eof(); q.next())
            rows << SelectedReceipt{q.integer(0), q.value(1).toString(), q.integer(2), q.value(3).toString(), q.real(4)};
        q.close();
    }
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const SelectedReceipt &r : rows) {
        // Asked before the row is taken: with 10 rows, a false at progress(4, 10) keeps 3, and a
        // false at the first call keeps none.
        if (progress && !progress(int(values.size()) + 1, int(rows.size())))
            break;
        // Client 0 is stored as null; the final true ticks the row.
        values.append({r.mnum, r.mdata, r.client == 0 ? QVariant() : QVariant(r.client), r.name, r.sum, true});
    }
    // Drops the rows read but not taken after a cancel, so that the count below matches the table.
    rows.resize(values.size());
    // The work rows in one write of their own, not one per row.
    db::Transaction tx;
    list_->appendRecords(values);
    tx.commit();
    ticked = int(rows.size());
    list_->first();
    return ticked;
}

// Without a current row, or with the tick already as asked, nothing is written and the count
// stays. Otherwise the count moves by one after the post, so a post that throws leaves it
// unchanged.
void ReceiptBatch::setTick(bool on) {
    if (list_->eof() || list_->isEmpty()) return;
    const bool was = list_->field(QStringLiteral("Tvirtinti")).asBoolean();
    if (was == on) return;
    db::EditGuard row(*list_);
    list_->field(QStringLiteral("Tvirtinti")).setAsBoolean(on);
    row.post();
    ticked += on ? 1 : -1;
}

bool ReceiptBatch::tick() {
    return !list_->isEmpty() && !list_->eof() && list_->field(QStringLiteral("Tvirtinti")).asBoolean();
}

// Returns 0 when there is no current row.
qint64 ReceiptBatch::currentNumber() {
    return list_->isEmpty() || list_->eof() ? 0 : list_->field(QStringLiteral("Faktnr")).asInteger();
}

// Copies of one receipt come together: two ticked receipts at 2 copies print as first, first,
// second, second and return 4. Zero or negative copies return 0 before the table is opened.
int ReceiptBatch::PrintTickedReceipts(int copies, const std::function<void(const StoredReceiptSource &)> &print) {
    int printed = 0;
    if (copies <= 0) return 0;
    db::Table t(workFolder_, table_);
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        if (!t.field(QStringLiteral("Tvirtinti")).asBoolean()) continue;
        // One source serves all copies of the receipt, so it is built once per receipt and not
        // once per copy.
        const StoredReceiptSource source(t.field(QStringLiteral("Faktnr")).asInteger(), dataFolder_);
        for (int c = 0; c < copies; ++c) {
            print(source);
            ++printed;
        }
    }
    return printed;
}

// Takes ticked and unticked rows alike. The order of the six texts must match the columns that
// DrawReceiptList reads by index.
QList<QStringList> ReceiptBatch::listRows() {
    QList<QStringList> out;
    db::Table t(workFolder_, table_);
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        const qint64 client = t.field(QStringLiteral("TpKodas")).asInteger();
        // A row without a client gets a blank padded text instead of a 0. The amount is rounded by
        // money before formatting, so 1234.5 becomes 1234.50, padded to 12 places.
        out << QStringList{t.field(QStringLiteral("Faktnr")).asString(), t.field(QStringLiteral("Faktd")).asString(),
                           core::PadNumberLeft(client == 0 ? QString() : QString::number(client), 8),
                           t.field(QStringLiteral("TPav")).asString(),
                           core::PadNumberLeft(QString::number(money(t.field(QStringLiteral("Suma")).asFloat()), 'f', 2), 12),
                           t.field(QStringLiteral("Tvirtinti")).asBoolean() ? QStringLiteral("***") : QString()};
    }
    return out;
}

}  // namespace payments
