/*
 * Takes back what confirming a document left behind, with one step per document type, each
 * starting from the Dnum and data folder of the UndoContext. The simpler types only have a header
 * mark reset. Settlement acts also lower the paid amounts of the documents they covered, while
 * asset write-offs and transfers return quantities and sums to card lines and delete the movement
 * rows. The steps are private to this code and are reached through registerMarkUndoSteps, which
 * has to run first.
 */
#include "ledger/undo_marks.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "ledger/source_records.h"
#include "ledger/operation_deletion.h"
#include "platform/db/db.h"

namespace ledger {

namespace {

QString name(const char *table) { return QString::fromLatin1(table); }

// Clears the confirmation mark of the header found by its number; a header
// that no longer exists is left alone. Returns whether it was found.
bool clearHeaderMark(const UndoContext &c, const char *table, const char *key, const char *mark,
                     const char *posted = nullptr) {
    db::Table t(c.dataFolder, name(table));
    t.open();
    t.setIndexFields(QString::fromLatin1(key));
    if (!t.findKey({c.Dnum}))
        return false;
    holdSourceRecord(t);
    db::EditGuard e(t);
    t.field(QString::fromLatin1(mark)).clear();
    // Only price changes pass this second, boolean mark; for the other types posted stays null and
    // a single field of the header changes.
    if (posted)
        t.field(QString::fromLatin1(posted)).setAsBoolean(false);
    e.post();
    return true;
}

bool undoCashOrder(UndoContext &c) {
    // A missing header does not stop the undo, so the result is not looked at and the step still
    // succeeds.
    clearHeaderMark(c, ddf::KASA::table_, ddf::KASA::NR, ddf::KASA::Tpoz);
    return true;
}

bool undoAdvanceReport(UndoContext &c) {
    // Does not go through clearHeaderMark, because patvirt is set to false rather than cleared and
    // the row is found through the index the table opens with.
    db::Table t(c.dataFolder, name(ddf::AvansAp1::table_));
    t.open();
    if (t.findKey({c.Dnum})) {
        holdSourceRecord(t);
        db::EditGuard e(t);
        t.field(QString::fromLatin1(ddf::AvansAp1::patvirt)).setAsBoolean(false);
        e.post();
    }
    return true;
}

bool undoPriceChange(UndoContext &c) {
    clearHeaderMark(c, ddf::KainKeitimas1::table_, ddf::KainKeitimas1::Nr, ddf::KainKeitimas1::Tpoz,
                    ddf::KainKeitimas1::BuhPoz);
    return true;
}

bool undoPaymentRequest(UndoContext &c) {
    clearHeaderMark(c, ddf::Mparaiska1::table_, ddf::Mparaiska1::Nr, ddf::Mparaiska1::Tpoz);
    return true;
}

// One side of a settlement act: the covered amounts go back to the
// documents the act settled.
void giveBackCovered(const UndoContext &c, db::Table &lines, int side, const char *amountField,
                     const char *docTable) {
    db::Table docs(c.dataFolder, name(docTable));
    docs.open();
    const QVariantList key{c.Dnum, side};
    // The key holds the first two fields of the index the caller sets, Numeris and Tipas, so the
    // walk covers one side of one act and stops at the first line of another.
    for (lines.findNearest(key); !lines.eof() && lines.keyMatches(key); lines.next()) {
        const double base = lines.field(QString::fromLatin1(amountField)).asFloat();
        if (base == 0)
            continue;
        const db::Field cur = lines.field(QString::fromLatin1(ddf::Suder2::VApmSuma));
        // A line without a currency amount takes the base amount off both paid fields. A stored
        // zero is not null and takes nothing off Vapsuma.
        const double currency = cur.isNull() ? base : cur.asFloat();
        if (!docs.findKey({lines.field(QString::fromLatin1(ddf::Suder2::SaskNr)).asInteger()}))
            continue;
        holdSourceRecord(docs);
        db::EditGuard e(docs);
        // Same field names in the purchase book and the sales invoices.
        db::Field paid = docs.field(QString::fromLatin1(ddf::pirknyg1::ASuma));
        // With 150.00 paid and 50.00 covered by the act, ASuma goes back to 100.00; rounding keeps
        // binary remainders out of the stored sum.
        paid.setAsFloat(core::RoundToDecimals(2, paid.asFloat() - base));
        db::Field paidCurrency = docs.field(QString::fromLatin1(ddf::pirknyg1::Vapsuma));
        paidCurrency.setAsFloat(core::RoundToDecimals(2, paidCurrency.asFloat() - currency));
        docs.field(QString::fromLatin1(ddf::pirknyg1::APoz)).clear();
        e.post();
    }
}

bool undoSettlementAct(UndoContext &c) {
    // Without a header the lines are not read and no amounts are given back, yet the step
    // succeeds.
    if (!clearHeaderMark(c, ddf::Suder1::table_, ddf::Suder1::Numeris, ddf::Suder1::TPoz))
        return true;
    db::Table lines(c.dataFolder, name(ddf::Suder2::table_));
    lines.open(db::OpenMode::ReadOnly);
    lines.setIndexFields(QStringLiteral("Numeris;Tipas;FaktNr;SaskNr"));
    // Lines of Tipas 1 point into the purchase book and carry KApmSuma, those of Tipas 2 into the
    // sales invoices with DApmSuma. Table, side and amount field must stay matched, since SaskNr
    // alone does not tell which table it belongs to.
    giveBackCovered(c, lines, 1, ddf::Suder2::KApmSuma, ddf::pirknyg1::table_);
    giveBackCovered(c, lines, 2, ddf::Suder2::DApmSuma, ddf::pard1::table_);
    return true;
}

// Clears the mark of every line of the document.
void clearLineMarks(const UndoContext &c, const char *table) {
    db::Table t(c.dataFolder, name(table));
    t.open();
    t.setIndexFields(QStringLiteral("DokNr"));
    const QVariantList key{c.Dnum};
    for (t.findNearest(key); !t.eof() && t.keyMatches(key); t.next())
        clearSourceMark(t, "TPoz");
}

// Every movement row of the document gives its quantity and value back to
// the card line it was taken from, and goes.
void giveBackCardLines(const UndoContext &c, const char *movementTable) {
    const int decimals = core::companySettings().company.Pr_Kiek;
    db::Table cards(c.dataFolder, name(ddf::ttkort::table_));
    cards.open();
    cards.setIndexFields(QStringLiteral("KortNr;KortEil"));
    db::Table moves(c.dataFolder, name(movementTable));
    moves.open();
    moves.setIndexFields(QStringLiteral("DNum"));
    const QVariantList key{c.Dnum};
    moves.findNearest(key);
    // There is no next() here: each pass ends in remove(), which is relied on to leave the cursor
    // on the following row, so an added next() would skip rows.
    while (!moves.eof() && moves.keyMatches(key)) {
        if (cards.findKey({moves.field(QStringLiteral("KortNr")).asString(),
                           moves.field(QStringLiteral("KortEil")).asInteger()})) {
            holdSourceRecord(cards);
            db::EditGuard e(cards);
            cards.field(QString::fromLatin1(ddf::ttkort::PardPoz)).setAsBoolean(false);
            db::Field qty = cards.field(QString::fromLatin1(ddf::ttkort::PardKie));
            // A card line with PardKie 5 and a movement of 2 goes back to 3. Quantities round to
            // the company's Pr_Kiek decimals, sums to 2.
            qty.setAsFloat(core::RoundToDecimals(decimals, qty.asFloat() - moves.field(QStringLiteral("Kiekis")).asFloat()));
            db::Field sum = cards.field(QString::fromLatin1(ddf::ttkort::PardSum));
            sum.setAsFloat(core::RoundToDecimals(2, sum.asFloat() - moves.field(QStringLiteral("Suma")).asFloat()));
            e.post();
        }
        // The movement goes even when its card line was not found.
        holdSourceRecord(moves);
        moves.remove();
    }
}

bool undoAssetWriteOff(UndoContext &c) {
    clearHeaderMark(c, ddf::TTnur1::table_, ddf::TTnur1::DokNr, ddf::TTnur1::TPoz);
    clearLineMarks(c, ddf::TTnur2::table_);
    giveBackCardLines(c, ddf::TTnur4::table_);
    return true;
}

constexpr int kReceivedByTransfer = 2;

bool undoAssetTransfer(UndoContext &c) {
    clearHeaderMark(c, ddf::TTVid1::table_, ddf::TTVid1::DokNr, ddf::TTVid1::TPoz);
    db::Table lines(c.dataFolder, name(ddf::TTVid2::table_));
    lines.open();
    lines.setIndexFields(QStringLiteral("DokNr"));
    db::Table cards(c.dataFolder, name(ddf::ttkort::table_));
    cards.open();
    cards.setIndexFields(QStringLiteral("KortNr;KortEil"));
    const QVariantList key{c.Dnum};
    for (lines.findNearest(key); !lines.eof() && lines.keyMatches(key); lines.next()) {
        clearSourceMark(lines, ddf::TTVid2::TPoz);
        // The card lines this transfer received are taken away again, unless
        // something was already taken from them.
        const QVariantList card{lines.field(QString::fromLatin1(ddf::TTVid2::KortNr)).asString()};
        // Only KortNr is given, the first field of the index, so the walk passes through every
        // KortEil of the card.
        cards.findNearest(card);
        while (!cards.eof() && cards.keyMatches(card)) {
            // DTipas and DNum must both name this transfer; the number alone could also match a
            // document of another type.
            if (cards.field(QString::fromLatin1(ddf::ttkort::DTipas)).asInteger() != kReceivedByTransfer ||
                cards.field(QString::fromLatin1(ddf::ttkort::DNum)).asInteger() != c.Dnum) {
                cards.next();
                continue;
            }
            if (cards.field(QString::fromLatin1(ddf::ttkort::PardKie)).asFloat() > 0) {
                core::prompter().message(core::MessageKind::Plain, QStringLiteral("Rozarera"),
                                         QStringLiteral("Pašalinti negalima. Buvo judėjimas"));
                return false;
            }
            holdSourceRecord(cards);
            cards.remove();
        }
    }
    // Runs after the loop, so a refused transfer keeps its movement rows and the quantities they
    // took.
    giveBackCardLines(c, ddf::TTVid4::table_);
    return true;
}

}  // namespace

// Each number is an operation type. Of these steps only the asset transfer can return false; the
// others return true even when nothing was found.
void registerMarkUndoSteps() {
    registerUndoStep(7, undoCashOrder);
    registerUndoStep(12, undoSettlementAct);
    registerUndoStep(16, undoAdvanceReport);
    registerUndoStep(17, undoAssetTransfer);
    registerUndoStep(18, undoAssetWriteOff);
    registerUndoStep(19, undoPriceChange);
    registerUndoStep(20, undoPaymentRequest);
}

}  // namespace ledger
