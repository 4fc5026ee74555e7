/*
 * Takes stock documents back, either when they are un-confirmed or when their ledger operation is
 * deleted. A document is found by number, its confirmation mark is tested and cleared, and its
 * lines then hand quantity and cost back through the lot engine. Where a document also received
 * lots, these are removed first, because that step can refuse and nothing has been written here by
 * then. The mark is the shared state: once it is cleared, a second call finds nothing to undo, so
 * stock is not given back twice. Production combines both sides, a receipt and the write-off of
 * its materials.
 */
#include "stock/undo_steps.h"

#include "core/ledger/source_records.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "stock/lot_engine.h"

#include <memory>
#include <optional>

namespace stock {

namespace {

using namespace ddf;

QString stTable(const char *table) { return QString::fromLatin1(table); }

// A document line's lot reference counts when it names a document.
bool hasLotReference(db::Table &t, const char *field) { return t.field(field).asInteger() != 0; }

// The fields of an issue document's lines (write-offs atsnur2, movements
// pvid2), which each spells its own way.
struct IssueLineFields {
    // Field names, not values, read by giveBackIssueLines. The two tables below fill them by
    // position, and as they share one type, a swapped pair would still compile.
    const char *goods, *quantity, *sum, *lotKind, *lotDocument, *lotLine, *price, *mark;
};

const IssueLineFields kWriteOffLine{atsnur2::Prkodas, atsnur2::Prkiekis, atsnur2::PrSuma, atsnur2::Dtipas,
                                    atsnur2::FaktNr,  atsnur2::FaktEilNr, atsnur2::PrKaina, atsnur2::Tpoz};
const IssueLineFields kMovementLine{pvid2::Prkodas, pvid2::Prkiekis, pvid2::Prsuma, pvid2::Dtipas,
                                    pvid2::FaktNr,  pvid2::FaktEilnr, pvid2::Kaina,  pvid2::Tpoz};

// Gives back what the lines of the range took, from the current line on: to
// the lots they name when the first line names one, else (with a known
// issuing department) to the department's lots whose cost reads as the
// line's price. Every line's mark is cleared.
void giveBackIssueLines(LotEngine &lots, db::Table &lines, const IssueLineFields &f, std::optional<int> department,
                        PriceGiveBack how) {
    // The callers have already done first() and left on an empty range, so the cursor stands on
    // the first line here. The answer is taken before the loop moves on and holds for the whole
    // range.
    const bool referenced = hasLotReference(lines, f.lotDocument);
    for (; !lines.eof(); lines.next()) {
        const int goods = int(lines.field(f.goods).asInteger());
        const double q = lines.field(f.quantity).asFloat();
        const double s = lines.field(f.sum).asFloat();
        if (referenced)
            lots.giveBack({int(lines.field(f.lotKind).asInteger()), int(lines.field(f.lotDocument).asInteger()),
                           int(lines.field(f.lotLine).asInteger()), goods},
                          0, q, s, GiveBack::OverLotsOfKey);
        else if (department)
            lots.giveBackByPrice(*department, goods, lines.field(f.price).asFloat(), q, s, how);
        core::clearSourceMark(lines, f.mark);
    }
}

bool confirmedMark(db::Table &head, const char *field) {
    return head.field(field).asString().trimmed() == QLatin1String("T");
}

}  // namespace

// The header's mark goes before the lines are touched. A confirmed write-off without lines just
// loses its mark and needs no lot engine.
void UnconfirmWriteOff(const QString &folder, qint64 number) {
    db::Table head(folder, stTable(Atsnur1::table_));
    head.open();
    // Its issue counts exactly while the header is confirmed.
    if (!head.findKey({number}) || !confirmedMark(head, Atsnur1::Tpoz))
        return;
    // The department's lots take the quantities back by price when the lines name no lot.
    const int department = int(head.field(Atsnur1::Pkodas).asInteger());
    core::clearSourceMark(head, Atsnur1::Tpoz);
    db::Table lines(folder, stTable(atsnur2::table_));
    lines.open();
    lines.setRange({number}, {number});
    lines.first();
    if (lines.eof())
        return;
    LotEngine lots(folder, Formats::company());
    giveBackIssueLines(lots, lines, kWriteOffLine, department, PriceGiveBack::WriteOff);
}

// True also when the movement is missing or not confirmed: there is nothing to undo, so the caller
// may go on. False comes solely from removeReceipt, which therefore runs before the marks of
// header and lines are cleared.
bool UnconfirmMovement(const QString &folder, qint64 number) {
    db::Table head(folder, stTable(Pvid1::table_));
    head.open();
    if (!head.findKey({number}) || !confirmedMark(head, Pvid1::Tpoz))
        return true;
    const int sender = int(head.field(Pvid1::Siuntejas).asInteger());
    LotEngine lots(folder, Formats::company());
    if (!lots.removeReceipt(kMovementLots, int(number), true))
        return false;
    core::clearSourceMark(head, Pvid1::Tpoz);
    db::Table lines(folder, stTable(pvid2::table_));
    lines.open();
    // The range below gives a value for Nr alone, the first field of this index, so it holds the
    // movement's lines in the order of their line numbers.
    lines.setIndexFields(QStringLiteral("Nr;Eilnr;Prkodas"));
    lines.setRange({number}, {number});
    lines.first();
    if (lines.eof())
        return true;
    giveBackIssueLines(lots, lines, kMovementLine, sender, PriceGiveBack::Movement);
    return true;
}

namespace {

void undoWriteOffDocument(const QString &folder, qint64 number) { UnconfirmWriteOff(folder, number); }

}  // namespace

// Both fields are cleared in one edit and one post, so the header is not stored with half of its
// confirmation gone.
void UnconfirmReceipt(db::Table &receipts) {
    core::holdSourceRecord(receipts);
    db::EditGuard edit(receipts);
    receipts.field(pirkim1::TPoz).clear();
    receipts.field(pirkim1::PKnyg).clear();
    edit.post();
}

// The lines are looked up by number, but the header is taken from where the cursor stands: the
// caller must have found this same receipt in it.
void UnconfirmReceiptLines(const QString &folder, db::Table &receipts, qint64 receipt) {
    db::Table lines(folder, stTable(pirkim2::table_));
    lines.open();
    lines.setRange({receipt}, {receipt});
    for (lines.first(); !lines.eof(); lines.next()) core::clearSourceMark(lines, pirkim2::TPoz);
    UnconfirmReceipt(receipts);
}

bool UndoStockWriteOff(core::UndoContext &ctx) {
    undoWriteOffDocument(ctx.dataFolder, ctx.Dnum);
    return true;
}

// Production is stored as a receipt under Dnum and a write-off of the materials. Removing the
// received lots comes first and can end the undo with false; the marks, the account lines and the
// materials' write-off follow.
bool UndoProduction(core::UndoContext &ctx) {
    const QString &folder = ctx.dataFolder;
    qint64 consumed = 0;
    db::Table receipts(folder, stTable(pirkim1::table_));
    receipts.open();
    if (receipts.findKey({ctx.Dnum})) {
        // PFaktNr links the receipt to the write-off of its materials. It is read while the cursor
        // stands on the header and used at the very end.
        consumed = core::sourceNumber(receipts.field(pirkim1::PFaktNr).asString(), 0);
        if (!LotEngine(folder, Formats::company()).removeReceipt(kProductionLots, ctx.Dnum, false))
            return false;
        UnconfirmReceiptLines(folder, receipts, ctx.Dnum);
    }
    db::Table accountLines(folder, stTable(pirkim3::table_));
    accountLines.open();
    accountLines.setRange({ctx.Dnum}, {ctx.Dnum});
    core::removeSourceRange(accountLines);
    undoWriteOffDocument(folder, consumed);
    return true;
}

bool UndoStockMovement(core::UndoContext &ctx) { return UnconfirmMovement(ctx.dataFolder, ctx.Dnum); }

void registerStockUndoSteps() {
    core::registerUndoStep(8, UndoStockWriteOff);
    core::registerUndoStep(9, UndoStockMovement);
    core::registerUndoStep(11, UndoProduction);
}

}  // namespace stock
