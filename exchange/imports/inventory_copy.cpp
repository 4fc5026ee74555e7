/*
 * Copies purchase invoices, sales invoices and ledger operations of a date range from another
 * database into this one, reducing each invoice's goods lines to an amount line and a VAT line.
 * ImportInventoryAccounting first makes the checks that stop the run, then opens both sets of
 * tables and walks the source in three passes. Each document is formed inside
 * DocumentBatch::write, which isolates it in a savepoint and counts it once its batch is
 * committed. Each pass has its own test for documents copied earlier, so a repeated run skips
 * them. A database error or a cancel ends the passes but keeps the documents already finished.
 */
#include "exchange/imports/inventory_copy.h"

#include "core/company_settings.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/table_changes.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/batched_saves.h"
#include "documents/numbering.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace exchange {

namespace {

QString ivName(const char *name) { return QString::fromLatin1(name); }

// The value of a field of the current record.
QVariant ivValue(db::Table &t, const char *field) { return t.field(ivName(field)).value(); }
// Changes only the record being edited: an insert() has to come before and a post() after.
void ivSet(db::Table &t, const char *field, const QVariant &v) { t.field(ivName(field)).setValue(v); }

// Appends a record to `to` with every field of `from` of the same name.
void copyRecordByName(db::Table &from, db::Table &to) {
    // The new record is left unposted, so the caller can replace numbers and sums before post(). A
    // field the source lacks keeps what the insert gave it, which lets the two databases differ in
    // structure.
    to.insert();
    for (int i = 0; i < to.fieldCount(); ++i) {
        db::Field target = to.fieldByPos(i);
        const QString name = target.name();
        if (from.hasField(name)) target.setValue(from.field(name).value());
    }
}

// The wanted number when free in the table (a cursor of the run on its
// primary index, FaktNr), else the highest + 1.
qint64 ivFreeNumber(db::Table &t, qint64 wanted) {
    // With 210 wanted but taken and 350 the highest, the result is 351. A wanted number of zero or
    // less goes straight to the highest + 1. The number is not reserved until the caller posts a
    // record with it.
    if (wanted > 0 && !t.findKey({wanted})) return wanted;
    return documents::lastNumber(t, {}, ivName("FaktNr")) + 1;
}

// The amount line and, with VAT, the VAT line of a copied invoice.
void addReducedLines(db::Table &lines, const char *priceField, qint64 number, const QVariant &date,
                     const QVariant &tpoz, int goodsCode, int vatCode, double net, double vat) {
    const auto line = [&](int eilnr, int goods, double amount) {
        lines.insert();
        ivSet(lines, "FaktNr", number);
        ivSet(lines, "EilNr", eilnr);
        ivSet(lines, "PrKodas", goods);
        ivSet(lines, "FaktD", date);
        ivSet(lines, "TPoz", tpoz);
        // Price 1 with the amount as the quantity keeps price times quantity equal to the sum:
        // 121.50 is stored as 121.50 units at 1.
        ivSet(lines, priceField, 1);
        ivSet(lines, "PrKiekis", amount);
        ivSet(lines, "PrSuma", amount);
        ivSet(lines, "Vsuma", amount);
        ivSet(lines, "Vkaina", 1);
        lines.post();
    };
    line(1, goodsCode, net);
    // VAT under a cent is taken as none, which absorbs the residue of floating-point sums. The
    // absolute value lets negative VAT of a credit invoice through. The amount line is written
    // even when net is zero.
    if (std::fabs(vat) > 0.009) line(2, vatCode, vat);
}

// Posts the entry line a cursor stands on (Bsask, Pkodas, Sapoz, Suma,
// Projekt, Objekt; Tekstas when asked) under the operation and date given.
void postCurrentLine(core::LedgerPosting &posting, int type, int number, db::Table &l, const QString &date,
                     bool withText) {
    // Type, number and date come from the caller and not from the line, since the copy may stand
    // under another number than its source. The cursor is not moved.
    posting.PostOperationLine(type, number, l.field(QStringLiteral("Bsask")).asString(),
                              withText ? l.field(QStringLiteral("Tekstas")).asString() : QString(),
                              l.field(QStringLiteral("Pkodas")).asString(),
                              int(l.field(QStringLiteral("Sapoz")).asInteger()), date,
                              l.field(QStringLiteral("Suma")).asFloat(), l.field(QStringLiteral("Projekt")).asString(),
                              l.field(QStringLiteral("Objekt")).asString());
}

// The client's code, two spaces and the client's name, used as the text of the operation header.
QString comment(db::Table &header) {
    return header.field(QStringLiteral("TpKodas")).asString() + QStringLiteral("  ") +
           header.field(QStringLiteral("TPav")).asString();
}

// The other database's tables, read only.
struct OtherTables {
    // The source's pirkim2 and pard2 are left out, as the goods lines are not copied but rebuilt
    // by addReducedLines.
    explicit OtherTables(const QString &folder)
        : pirkim1(folder, ivName(ddf::pirkim1::table_)), pirkim3(folder, ivName(ddf::pirkim3::table_)),
          pirknyg1(folder, ivName(ddf::pirknyg1::table_)), pirknyg2(folder, ivName(ddf::pirknyg2::table_)),
          pard1(folder, ivName(ddf::pard1::table_)), pard3(folder, ivName(ddf::pard3::table_)),
          buh1(folder, ivName(ddf::Buh1::table_)), buh2(folder, ivName(ddf::buh2::table_)) {
        for (db::Table *t : {&pirkim1, &pirkim3, &pirknyg1, &pirknyg2, &pard1, &pard3, &buh1, &buh2})
            t->open(db::OpenMode::ReadOnly);
    }
    db::Table pirkim1, pirkim3, pirknyg1, pirknyg2, pard1, pard3, buh1, buh2;
};

struct OwnTables {
    // Holds pirkim2 and pard2 for the reduced lines. The ledger's tables are missing here because
    // operations are written through LedgerPosting.
    explicit OwnTables(const QString &folder)
        : pirkim1(folder, ivName(ddf::pirkim1::table_)), pirkim2(folder, ivName(ddf::pirkim2::table_)),
          pirkim3(folder, ivName(ddf::pirkim3::table_)), pirknyg1(folder, ivName(ddf::pirknyg1::table_)),
          pirknyg2(folder, ivName(ddf::pirknyg2::table_)), pard1(folder, ivName(ddf::pard1::table_)),
          pard2(folder, ivName(ddf::pard2::table_)), pard3(folder, ivName(ddf::pard3::table_)) {
        for (db::Table *t : {&pirkim1, &pirkim2, &pirkim3, &pirknyg1, &pirknyg2, &pard1, &pard2, &pard3}) t->open();
    }
    db::Table pirkim1, pirkim2, pirkim3, pirknyg1, pirknyg2, pard1, pard2, pard3;
};

// The run's documents batched (BatchedSaves), each document in a savepoint of
// its own; a document counts only when its batch is committed. A failing
// document or a failed commit is thrown on to the run: its forming reads
// the source's cursors where they stand, so it is never formed again.
class DocumentBatch {
public:
    // Selects which counter of the result a committed document raises.
    enum Kind { Purchase, Sale, Operation };
    // Keeps references to the result and to the options' beforeCommit, so both must outlive the
    // batch.
    DocumentBatch(InventoryCopyResult &out, const InventoryCopyOptions &o)
        : out_(out), batches_(o.batchDocuments), beforeCommit_(o.beforeCommit) {}

    // Writes one document; an exception leaves it rolled back and the batch open.
    void write(Kind kind, const std::function<void()> &document) {
        // Holds the document's own exception while save() unwinds. Inside the savepoint it is
        // replaced by DocumentRefused, which makes save() drop this document alone, and it is
        // thrown on once save() has returned.
        std::exception_ptr failed;
        int &count = kind == Purchase ? out_.purchases : kind == Sale ? out_.sales : out_.operations;
        batches_.save(
            [&] {
                try {
                    document();
                    // Called inside the document's savepoint, so an exception from it rolls the
                    // document back like a failure in forming it.
                    if (beforeCommit_) beforeCommit_();
                } catch (...) {
                    failed = std::current_exception();
                    throw documents::DocumentRefused{};
                }
            },
            [&count] { ++count; },
            [this](const QString &, bool lost) {
                // Only a lost document, one whose batch failed to commit, is noted here; a refused
                // one is already held in `failed`.
                if (lost) noteFailure();
            },
            documents::BatchedSaves::Again::Once);
        // The document's own failure goes first. The second call is for a commit that save()
        // itself made and that failed, so the run stops at once and not at its final commit.
        if (failed) std::rethrow_exception(failed);
        rethrowFailure();
    }

    // Writes the documents of a batch not yet full; without it they would be neither stored nor
    // counted.
    void commit() {
        batches_.commit();
        rethrowFailure();
    }

private:
    // Runs inside the failed commit's handler: the exception in flight is the failure.
    void noteFailure() {
        // The first failure is kept, as one failed commit may be reported for several documents.
        if (!failure_) failure_ = std::current_exception();
    }
    void rethrowFailure() {
        // Cleared as it is thrown, so the commit() the run makes after an error does not raise the
        // same failure again.
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

    InventoryCopyResult &out_;
    documents::BatchedSaves batches_;
    const std::function<void()> &beforeCommit_;
    std::exception_ptr failure_;
};

// Thrown by the run's step function to leave the nested loops. It is raised between documents,
// never inside one, so no document is cut short by it.
struct Cancelled {};

}  // namespace

// A filled stopText means nothing was opened or copied. Otherwise the counters hold the committed
// documents, also when error or cancelled is set, and refused lists the sales numbers held by
// other invoices.
InventoryCopyResult ImportInventoryAccounting(const QString &dataFolder, const QString &otherFolder,
                                              const InventoryCopyOptions &o) {
    InventoryCopyResult out;
    // Canonical paths resolve links and relative parts, so the same folder written in two ways is
    // still recognised.
    if (QFileInfo(otherFolder).canonicalFilePath() == QFileInfo(dataFolder).canonicalFilePath()) {
        out.stopText = QStringLiteral("Negalima importuoti iš tos pačios duomenų bazės.");
        return out;
    }
    if (!core::journalClosedBefore(o.from).isEmpty() || !core::journalClosedBefore(o.to).isEmpty()) {
        // Code 1 tells the caller that stopText holds the closing date and not a message.
        out.stopCode = 1;
        out.stopText = core::journalClosingDate();
        return out;
    }
    if (o.goodsCode == kInventoryCodeNotSet || o.vatCode == kInventoryCodeNotSet) {
        out.stopText = QStringLiteral("Nesutvarkyti importo parametrai!");
        return out;
    }

    OtherTables other(otherFolder);
    OwnTables own(dataFolder);
    // A second cursor on the own purchase headers: this one stands on the supplier index, while
    // own.pirkim1 must stay on its primary index for ivFreeNumber.
    db::Table bySupplier(dataFolder, ivName(ddf::pirkim1::table_));
    bySupplier.open(db::OpenMode::ReadOnly);
    core::LedgerPosting posting(dataFolder);
    DocumentBatch batch(out, o);
    core::WorkProgressScope progress(o.progress, QStringLiteral("Atsargų buhalterijos importas"), 0);
    // Counts source records read, the skipped ones too, so progress and cancelling also work
    // through a stretch where nothing is copied.
    qint64 read = 0;
    const auto next = [&] {
        if (progress.stepAndCancelled(++read)) throw Cancelled{};
    };

    try {
        // 1. Purchase invoices of the purchase book.
        bySupplier.setIndex(QStringLiteral("TpKodas"));
        // Set before the range, whose bounds are values of the index in use.
        other.pirkim1.setIndex(QStringLiteral("FaktD"));
        other.pirkim1.setRange({o.from}, {o.to});
        for (other.pirkim1.first(); !other.pirkim1.eof(); other.pirkim1.next()) {
            db::Table &in = other.pirkim1;
            next();
            if (in.field(QStringLiteral("PKnyg")).asString() != u"T") continue;
            const QVariant supplier = ivValue(in, "TpKodas");
            const QVariant supplierNumber = ivValue(in, "TFaktNr");
            const QString date = in.field(QStringLiteral("FaktD")).asString();
            bool copied = false;
            // An earlier copy is sought by supplier, supplier's number and date, because its own
            // number may have changed: invoice 210 stored as 351 is still found. The same
            // supplier's number with another date does not count as a copy.
            bySupplier.setRange({supplier, supplierNumber}, {supplier, supplierNumber});
            for (bySupplier.first(); !bySupplier.eof() && !copied; bySupplier.next())
                copied = bySupplier.field(QStringLiteral("FaktD")).asString() == date;
            if (copied) continue;
            const double net = in.field(QStringLiteral("Suma")).asFloat();
            const double vat = in.field(QStringLiteral("PVMsu")).asFloat();
            const qint64 oldNumber = in.field(QStringLiteral("FaktNr")).asInteger();
            const qint64 oldBook = in.field(QStringLiteral("PKnyga")).asInteger();
            batch.write(DocumentBatch::Purchase, [&] {
                // The invoice and the purchase book are numbered apart, so either may keep its
                // number while the other moves. The old numbers are still needed below to find the
                // source's rows.
                const qint64 number = ivFreeNumber(own.pirkim1, oldNumber);
                const qint64 book = ivFreeNumber(own.pirknyg1, oldBook);
                copyRecordByName(in, own.pirkim1);
                ivSet(own.pirkim1, "FaktNr", number);
                ivSet(own.pirkim1, "PKnyga", book);
                // The source keeps net and VAT apart, while the copy holds the total with zero
                // VAT: 100 and 21 become 121 and 0. The split survives in the two reduced lines.
                ivSet(own.pirkim1, "Suma", std::round((net + vat) * 100) / 100);
                ivSet(own.pirkim1, "PVMsu", 0);
                own.pirkim1.post();
                addReducedLines(own.pirkim2, "PrKaina", number, ivValue(in, "FaktD"), ivValue(in, "TPoz"), o.goodsCode,
                                o.vatCode, net, vat);
                // The type 4 operation carries the book number, not the invoice number, and its
                // lines below must be posted under the same one.
                posting.WriteOperationHeader(4, int(book), date, date, comment(in), supplierNumber.toString());
                other.pirkim3.setRange({oldNumber}, {oldNumber});
                for (other.pirkim3.first(); !other.pirkim3.eof(); other.pirkim3.next()) {
                    // Each entry line is stored twice: as a row of the copied invoice and as a
                    // line of the ledger operation.
                    copyRecordByName(other.pirkim3, own.pirkim3);
                    ivSet(own.pirkim3, "Faktnr", number);
                    own.pirkim3.post();
                    postCurrentLine(posting, 4, int(book), other.pirkim3, date, false);
                }
                // The book record may be missing in the source; the invoice and the operation then
                // still carry the book number chosen above.
                if (other.pirknyg1.findKey({oldBook})) {
                    copyRecordByName(other.pirknyg1, own.pirknyg1);
                    ivSet(own.pirknyg1, "FaktNr", book);
                    own.pirknyg1.post();
                    other.pirknyg2.setRange({oldBook}, {oldBook});
                    for (other.pirknyg2.first(); !other.pirknyg2.eof(); other.pirknyg2.next()) {
                        copyRecordByName(other.pirknyg2, own.pirknyg2);
                        ivSet(own.pirknyg2, "Faktnr", book);
                        own.pirknyg2.post();
                    }
                }
            });
        }

        // 2. Sales invoices under their own numbers.
        other.pard1.setIndex(QStringLiteral("FaktD"));
        // Each pass sets the index and range of its own source table, as the first did.
        other.pard1.setRange({o.from}, {o.to});
        for (other.pard1.first(); !other.pard1.eof(); other.pard1.next()) {
            db::Table &in = other.pard1;
            next();
            const qint64 number = in.field(QStringLiteral("FaktNr")).asInteger();
            const QString date = in.field(QStringLiteral("FaktD")).asString();
            // Sales keep their numbers, so the number alone finds an earlier copy. When client or
            // date differ, the invoice is reported in refused; in both cases the stored one stays
            // untouched.
            if (own.pard1.findKey({number})) {
                // Copied before: the same client and date; else another invoice holds the number.
                if (own.pard1.field(QStringLiteral("TpKodas")).asInteger() != in.field(QStringLiteral("TpKodas")).asInteger() ||
                    own.pard1.field(QStringLiteral("FaktD")).asString() != date)
                    out.refused << QStringLiteral("Pardavimo faktūros numeris užimtas: %1").arg(number);
                continue;
            }
            const double vat = in.field(QStringLiteral("PVMSu")).asFloat();
            // Suma includes the VAT here, unlike in purchases, so net is the difference: 121 less
            // 21 gives 100. The header's Suma is therefore copied as it stands and only PVMSu is
            // cleared.
            const double net = std::round((in.field(QStringLiteral("Suma")).asFloat() - vat) * 100) / 100;
            batch.write(DocumentBatch::Sale, [&] {
                copyRecordByName(in, own.pard1);
                ivSet(own.pard1, "PVMSu", 0);
                own.pard1.post();
                addReducedLines(own.pard2, "Kaina", number, ivValue(in, "FaktD"), ivValue(in, "TPoz"), o.goodsCode, o.vatCode,
                                net, vat);
                posting.WriteOperationHeader(2, int(number), date, date, comment(in), QString::number(number));
                other.pard3.setRange({number}, {number});
                for (other.pard3.first(); !other.pard3.eof(); other.pard3.next()) {
                    copyRecordByName(other.pard3, own.pard3);
                    own.pard3.post();
                }
                // The ledger lines come from the source's own type 2 operation, with their texts,
                // whereas a purchase posts its invoice's entry rows.
                other.buh2.setRange({2, number}, {2, number});
                for (other.buh2.first(); !other.buh2.eof(); other.buh2.next())
                    postCurrentLine(posting, 2, int(number), other.buh2, date, true);
            });
        }

        // 3-4. Operations of types 8 and 9 as type 6, numbered on from the
        // highest type 6. The copies are type 6: their references are read
        // once over that type (the primary index), compared without regard to case.
        QSet<QString> references;
        {
            db::Table own1(dataFolder, ivName(ddf::Buh1::table_));
            own1.open(db::OpenMode::ReadOnly);
            // All dates are read, not just the range asked for, so a copy is recognised wherever
            // it was dated.
            own1.setRange({6}, {6});
            for (own1.first(); !own1.eof(); own1.next())
                references.insert(own1.field(QStringLiteral("Dokumentas")).asString().toLower());
        }
        // Numbered on the run's own cursor (an open per document cost more than the document).
        db::Table type6(dataFolder, ivName(ddf::Buh1::table_));
        type6.open(db::OpenMode::ReadOnly);
        other.buh1.setIndex(QStringLiteral("DtipRdata"));
        for (const int type : {8, 9}) {
            // The index has the type before the date, so each of the two types is a range of its
            // own.
            other.buh1.setRange({type, o.from}, {type, o.to});
            for (other.buh1.first(); !other.buh1.eof(); other.buh1.next()) {
                db::Table &h = other.buh1;
                next();
                const qint64 oldNumber = h.field(QStringLiteral("Dnum")).asInteger();
                // The prefix keeps equal numbers of the two types apart: number 15 gives Pps.15
                // for type 8 and Pv.15 for type 9. It is also the only mark by which a later run
                // knows the copy, so changing its form would copy the operations again.
                const QString reference = (type == 8 ? QStringLiteral("Pps.") : QStringLiteral("Pv.")) + QString::number(oldNumber);
                if (references.contains(reference.toLower())) continue;
                const QString rdata = h.field(QStringLiteral("Rdata")).asString();
                batch.write(DocumentBatch::Operation, [&] {
                    // Read anew for each operation, which relies on the previous header being
                    // stored already; otherwise two copies would get the same number.
                    const int number = int(documents::lastNumber(type6, {6}, QStringLiteral("Dnum")) + 1);
                    posting.WriteOperationHeader(6, number, rdata, rdata, h.field(QStringLiteral("Koment")).asString(),
                                                 reference);
                    // Lines are found by the source's type and number, then posted under type 6
                    // and the new number.
                    other.buh2.setRange({type, oldNumber}, {type, oldNumber});
                    for (other.buh2.first(); !other.buh2.eof(); other.buh2.next())
                        postCurrentLine(posting, 6, number, other.buh2, rdata, true);
                });
                // Reached only when write() did not throw, so a failed operation is not marked as
                // copied.
                references.insert(reference.toLower());
            }
        }
        // Inside the try block, so a failure of this last commit is reported like that of a
        // document.
        batch.commit();
    } catch (const db::DbError &e) {
        out.error = e.message();
    } catch (const Cancelled &) {
        out.cancelled = true;
    }
    // A document that failed is rolled back alone: the finished ones of its batch stay.
    if (!out.error.isEmpty() || out.cancelled) {
        try {
            // Commits the finished documents of the open batch after an error or a cancel. When
            // this fails too, its message goes on a new line after the first.
            batch.commit();
        } catch (const db::DbError &e) {
            out.error += (out.error.isEmpty() ? QString() : QStringLiteral("\n")) + e.message();
        }
    }
    // The counters hold committed documents only, so a run that stored nothing reports no table.
    // Otherwise the whole list is noted, even when just one kind of document was copied.
    if (out.purchases + out.sales + out.operations > 0) {
        for (const char *t : {ddf::pirkim1::table_, ddf::pirkim2::table_, ddf::pirkim3::table_, ddf::pirknyg1::table_,
                              ddf::pirknyg2::table_, ddf::pard1::table_, ddf::pard2::table_, ddf::pard3::table_,
                              ddf::Buh1::table_, ddf::buh2::table_, ddf::dkapm::table_})
            core::noteTableWritten(ivName(t));
    }
    return out;
}

}  // namespace exchange
