#include "ledger/journal_check.h"

#include "core/ledger/ledger_posting.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <memory>
#include <vector>

namespace ledger {

namespace {

QString journalName(const char *name) { return QString::fromLatin1(name); }

const QString kOperationKey = QStringLiteral("%1;%2").arg(ddf::Buh1::Dtip, ddf::Buh1::Dnum);

// A cursor that follows a document walk: the documents come in ascending
// numbers, so each related table is read once, in its own index order,
// instead of being searched for every document.
class FollowingCursor {
public:
    // keyFields: the index fields compared, leading fields first.
    FollowingCursor(const QString &folder, const char *table, const QString &indexFields, int keyCount,
                    const QVariantList &range = {})
        : t_(folder, journalName(table)), keyCount_(keyCount) {
        t_.open();
        t_.setIndexFields(indexFields);
        if (!range.isEmpty())
            t_.setRange(range, range);
        t_.first();
        const QStringList names = t_.indexFields();
        for (int i = 0; i < keyCount_; ++i)
            pos_.push_back(t_.fieldPos(names[i]));
    }

    // Moves forward to the first record whose key is not below `key`; true
    // when its key equals it. Keys asked for must not decrease.
    bool at(const std::vector<qint64> &key) {
        while (!t_.eof()) {
            const int c = compare(key);
            if (c == 0)
                return true;
            if (c > 0)
                return false;
            t_.next();
        }
        return false;
    }
    bool at(qint64 number) { return at(std::vector<qint64>{number}); }
    // Whether the current record still has the key (for walking its rows).
    bool matches(const std::vector<qint64> &key) { return !t_.eof() && compare(key) == 0; }
    db::Table &table() { return t_; }

private:
    // < 0 when the current record's key is below `key`.
    int compare(const std::vector<qint64> &key) {
        for (int i = 0; i < keyCount_; ++i) {
            const qint64 v = t_.fieldByPos(pos_[i]).asInteger();
            if (v != key[i])
                return v < key[i] ? -1 : 1;
        }
        return 0;
    }
    db::Table t_;
    int keyCount_;
    std::vector<int> pos_;
};

// One walk over documents that carry ledger operations of one type, with
// the fields as the document's table spells them.
struct DocumentWalk {
    QString caption;
    const char *table;
    const char *number;  // the operation's Dnum
    int Dtip;
    const char *date, *tpoz, *buhPoz, *tpkodas, *tpav;
    const char *accountLines;
    enum Department { InvoiceDepartment, LineDepartment, NoDepartment } department;
    const char *departmentField;  // the invoice's or the account line's
    const char *paidRows;         // the first row's Pnum fills an empty reference
};

class JournalCheck {
public:
    JournalCheck(WorkProgress &p, const QString &folder) : p_(p), folder_(folder), posting_(folder) {}
    ~JournalCheck() { posting_.CloseLookupTables(); }

    JournalCheckResult run();

private:
    // Opens the records in the order of the index and starts the progress over them.
    void startWalk(const QString &caption, db::Table &t, const QString &indexFields) {
        t.open();
        t.setIndexFields(indexFields);
        t.first();
        p_.start(caption, t.recordCount());
        done_ = 0;
    }
    // After a record: false when the user cancelled.
    bool stepped() {
        p_.step(++done_);
        if (p_.cancelRequested()) {
            result_.cancelled = true;
            return false;
        }
        return true;
    }
    bool documents(const DocumentWalk &w);
    bool purchaseInvoices();
    bool purchaseBook();
    bool manualOperations();
    void writeAgain(const DocumentWalk &w, db::Table &doc, qint64 number, FollowingCursor &lines);
    void repairLink(db::Table &doc, const char *flagField, bool posted, bool flag, db::Table &operation,
                    const QString &reference);

    WorkProgress &p_;
    QString folder_;
    core::LedgerPosting posting_;
    JournalCheckResult result_;
    qint64 done_ = 0;
};

void setPostedFlag(db::Table &t, const char *field, bool value) {
    db::EditGuard edit(t);
    t.field(journalName(field)).setValue(value);
    edit.post();
}

void fillOperationReference(db::Table &op, const QString &reference) {
    db::EditGuard edit(op);
    op.field(journalName(ddf::Buh1::Dokumentas)).setValue(reference);
    edit.post();
}

bool documentIsPosted(const DocumentWalk &w, db::Table &doc) {
    return doc.field(journalName(w.tpoz)).asString() == QLatin1String("T") && doc.field(journalName(w.buhPoz)).asBoolean();
}

// Sets the document's posted flag (when flag) and fills its operation's empty
// reference (when one is given), in one transaction.
void JournalCheck::repairLink(db::Table &doc, const char *flagField, bool posted, bool flag, db::Table &operation,
                              const QString &reference) {
    if (!flag && reference.isEmpty())
        return;
    db::Transaction transaction;
    if (flag)
        setPostedFlag(doc, flagField, posted);
    if (!reference.isEmpty())
        fillOperationReference(operation, reference);
    transaction.commit();
    result_.flagsChanged += flag;
    result_.referencesFilled += !reference.isEmpty();
}

void JournalCheck::writeAgain(const DocumentWalk &w, db::Table &doc, qint64 number, FollowingCursor &lines) {
    const QString date = doc.field(journalName(w.date)).asString();
    core::OperationHeader header;
    header.Dtip = w.Dtip;
    header.Dnum = int(number);
    header.Odata = date;
    header.Rdata = date;
    header.Koment = doc.field(journalName(w.tpkodas)).asString() + QStringLiteral("  ") + doc.field(journalName(w.tpav)).asString();
    header.Dokumentas = w.paidRows ? QString() : QString::number(number);

    QList<core::OperationLine> out;
    const QString invoiceDepartment =
        w.department == DocumentWalk::InvoiceDepartment ? doc.field(journalName(w.departmentField)).asString() : QString();
    if (lines.at(number)) {
        // Account lines are read by position: number, account, side.
        db::Table &t = lines.table();
        const db::Field suma = t.field(journalName(ddf::pard3::Suma));  // spelt alike in every account-line table
        while (lines.matches({number})) {
            core::OperationLine l;
            l.Bsask = t.fieldByPos(1).asString();
            l.Sapoz = int(t.fieldByPos(2).asInteger());
            l.Suma = suma.asFloat();
            l.Rdata = date;
            l.Pkodas = w.department == DocumentWalk::LineDepartment ? t.field(journalName(w.departmentField)).asString()
                                                                    : invoiceDepartment;
            out << l;
            t.next();
        }
    }

    db::Transaction transaction;
    // Lines left without their header leave the book (and the turnovers)
    // first, so the lines written now do not add to them.
    posting_.MoveOperationLinesToHistory(w.Dtip, int(number));
    posting_.ReplaceOperation(header, out, core::HeaderFields::Posting);
    transaction.commit();
    ++result_.operationsWritten;
}

bool JournalCheck::documents(const DocumentWalk &w) {
    db::Table doc(folder_, journalName(w.table));
    startWalk(w.caption, doc, journalName(w.number));
    FollowingCursor ops(folder_, ddf::Buh1::table_, kOperationKey, 2, {w.Dtip});
    std::unique_ptr<FollowingCursor> lines, paid;
    lines = std::make_unique<FollowingCursor>(folder_, w.accountLines, journalName(w.number), 1);
    if (w.paidRows)
        paid = std::make_unique<FollowingCursor>(folder_, w.paidRows, journalName(w.number), 1);

    const db::Field numberField = doc.field(journalName(w.number));
    for (; !doc.eof(); doc.next()) {
        const qint64 number = numberField.asInteger();
        if (ops.at({w.Dtip, number})) {
            // "Not posted" also counts an unconfirmed document: it gets the flag.
            const bool flag = !doc.field(journalName(w.buhPoz)).asBoolean();
            QString reference;
            if (ops.table().field(journalName(ddf::Buh1::Dokumentas)).asString().isEmpty()) {
                if (!w.paidRows)
                    reference = QString::number(number);
                else if (paid && paid->at(number))
                    reference = paid->table().field(journalName(ddf::ipl2::Pnum)).asString();  // spelt alike in mok2
            }
            repairLink(doc, w.buhPoz, true, flag, ops.table(), reference);
        } else if (documentIsPosted(w, doc)) {
            writeAgain(w, doc, number, *lines);
        }
        if (!stepped())
            return false;
    }
    return true;
}

// Purchase invoices find their operation through the purchase book number.
bool JournalCheck::purchaseInvoices() {
    db::Table doc(folder_, journalName(ddf::pirkim1::table_));
    startWalk(journalCheckCaptions()[2], doc, journalName(ddf::pirkim1::PKnyga));
    FollowingCursor ops(folder_, ddf::Buh1::table_, kOperationKey, 2, {4});
    const db::Field book = doc.field(journalName(ddf::pirkim1::PKnyga));
    const db::Field buhPoz = doc.field(journalName(ddf::pirkim1::BuhPoz));
    for (; !doc.eof(); doc.next()) {
        const bool exists = ops.at({4, book.asInteger()});
        repairLink(doc, ddf::pirkim1::BuhPoz, exists, exists != buhPoz.asBoolean(), ops.table(), QString());
        if (!stepped())
            return false;
    }
    return true;
}

bool JournalCheck::purchaseBook() {
    db::Table doc(folder_, journalName(ddf::pirknyg1::table_));
    startWalk(journalCheckCaptions()[3], doc, journalName(ddf::pirknyg1::FaktNr));
    FollowingCursor ops(folder_, ddf::Buh1::table_, kOperationKey, 2, {4});
    const db::Field number = doc.field(journalName(ddf::pirknyg1::FaktNr));
    const db::Field buhPoz = doc.field(journalName(ddf::pirknyg1::BuhPoz));
    for (; !doc.eof(); doc.next()) {
        const bool exists = ops.at({4, number.asInteger()});
        const bool flag = exists != buhPoz.asBoolean();
        QString reference;
        if (exists && ops.table().field(journalName(ddf::Buh1::Dokumentas)).asString().isEmpty())
            reference = doc.field(journalName(ddf::pirknyg1::TFaktNr)).asString();
        repairLink(doc, ddf::pirknyg1::BuhPoz, exists, flag, ops.table(), reference);
        if (!stepped())
            return false;
    }
    return true;
}

// Operations entered by hand take the text of their first line as reference.
bool JournalCheck::manualOperations() {
    db::Table ops(folder_, journalName(ddf::Buh1::table_));
    startWalk(journalCheckCaptions()[5], ops, kOperationKey);
    // The first line of an operation on Dtip;Dnum is the first one written.
    FollowingCursor lines(folder_, ddf::buh2::table_, kOperationKey, 2);
    const db::Field dtip = ops.field(journalName(ddf::Buh1::Dtip));
    const db::Field dnum = ops.field(journalName(ddf::Buh1::Dnum));
    const db::Field dokumentas = ops.field(journalName(ddf::Buh1::Dokumentas));
    for (; !ops.eof(); ops.next()) {
        if (dtip.asInteger() > 1)
            break;  // the rest are document operations
        if (dokumentas.asString().isEmpty() && lines.at({dtip.asInteger(), dnum.asInteger()})) {
            const QString text = lines.table().field(journalName(ddf::buh2::Tekstas)).asString();
            if (!text.isEmpty()) {
                db::Transaction transaction;
                fillOperationReference(ops, text);
                transaction.commit();
                ++result_.referencesFilled;
            }
        }
        if (!stepped())
            return false;
    }
    return true;
}

JournalCheckResult JournalCheck::run() {
    const QStringList captions = journalCheckCaptions();
    using D = DocumentWalk;
    namespace p1 = ddf::pard1;
    namespace i1 = ddf::ipl1;
    namespace m1 = ddf::mok1;
    const DocumentWalk sales{captions[0],    p1::table_, p1::FaktNr, 2,        p1::FaktD,
                             p1::TPoz,       p1::BuhPoz, p1::TpKodas, p1::TPav, ddf::pard3::table_,
                             D::InvoiceDepartment, p1::PKodas, nullptr};
    const DocumentWalk receipts{captions[1],    i1::table_, i1::Mnum,    3,        i1::Mdata,
                                i1::Tpoz,       i1::BuhPoz, i1::Tpkodas, i1::Tpav, ddf::ipl3::table_,
                                D::LineDepartment, ddf::ipl3::Pkodas, ddf::ipl2::table_};
    const DocumentWalk payments{captions[4],    m1::table_, m1::Mnum,    5,        m1::Mdata,
                                m1::Tpoz,       m1::BuhPoz, m1::Tpkodas, m1::Tpav, ddf::mok3::table_,
                                D::NoDepartment, nullptr, ddf::mok2::table_};
    if (documents(sales) && documents(receipts) && purchaseInvoices() && purchaseBook() && documents(payments))
        manualOperations();
    return result_;
}

}  // namespace

QStringList journalCheckCaptions() {
    return {QStringLiteral("Prašom palaukti - tikrinu pardavimus..."),
            QStringLiteral("Prašom palaukti - tikrinu įplaukas..."),
            QStringLiteral("Prašom palaukti - tikrinu pirk.faktūtas..."),
            QStringLiteral("Prašom palaukti - tikrinu pirk.sąskaitas..."),
            QStringLiteral("Prašom palaukti - tikrinu mokėjimus..."),
            QStringLiteral("Prašom palaukti - tikrinu operacijas...")};
}

JournalCheckResult CheckGeneralJournal(WorkProgress *progress, const QString &dataFolder) {
    const QString folder = dataFolder.isEmpty() ? core::session().dataFolder : dataFolder;
    WorkProgressScope scope(progress);
    JournalCheck check(scope.progress(), folder);
    return check.run();
}

}  // namespace ledger
