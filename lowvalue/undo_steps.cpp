/*
 * Reverses in the tables what a transfer or a write-off did, found by the document number in the
 * undo context. Each step clears the marks of the header and the lines, then giveBackCardLines
 * returns the moved quantities and removes the movement rows. A transfer also has to remove the
 * card lines it created, and refuses with false when one of them has been used. That can happen
 * after some changes are made, so they are taken back only if the surrounding transaction is
 * rolled back.
 */
#include "lowvalue/undo_steps.h"

#include "core/company_settings.h"
#include "core/ledger/source_records.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/table.h"

namespace lowvalue {

namespace {

QString lvUndoName(const char *table) { return QString::fromLatin1(table); }

// Clears the mark of every line of the document.
void clearLineMarks(const core::UndoContext &c, const char *table) {
    db::Table t(c.dataFolder, lvUndoName(table));
    t.open();
    // With this index the rows of one document stand together, so the walk can stop at the first
    // row with another number. Clearing the mark leaves the index field alone and does not disturb
    // the walk.
    t.setIndexFields(QStringLiteral("DokNr"));
    const QVariantList key{c.Dnum};
    for (t.findNearest(key); !t.eof() && t.keyMatches(key); t.next())
        core::clearSourceMark(t, "TPoz");
}

// Every movement row of the document gives its quantity and value back to
// the card line it was taken from, and goes.
void giveBackCardLines(const core::UndoContext &c, const char *movementTable) {
    // Quantities are rounded to the decimals set for the company, values to two.
    const int decimals = core::companySettings().company.Pr_Kiek;
    db::Table cards(c.dataFolder, lvUndoName(ddf::ttkort::table_));
    cards.open();
    cards.setIndexFields(QStringLiteral("KortNr;KortEil"));
    db::Table moves(c.dataFolder, lvUndoName(movementTable));
    moves.open();
    moves.setIndexFields(QStringLiteral("DNum"));
    const QVariantList key{c.Dnum};
    moves.findNearest(key);
    // There is no next() here: removing a row brings the following one under the cursor. An added
    // next() would skip every second row.
    while (!moves.eof() && moves.keyMatches(key)) {
        // A movement whose card line no longer exists has nothing to give back to, but its row is
        // removed all the same.
        if (cards.findKey({moves.field(QStringLiteral("KortNr")).asString(),
                           moves.field(QStringLiteral("KortEil")).asInteger()})) {
            core::holdSourceRecord(cards);
            db::EditGuard e(cards);
            cards.field(QString::fromLatin1(ddf::ttkort::PardPoz)).setAsBoolean(false);
            db::Field qty = cards.field(QString::fromLatin1(ddf::ttkort::PardKie));
            // With 5 taken and a movement of 2, PardKie becomes 3. Rounding clears binary
            // remainders: at two decimals 0.3 - 0.1 is stored as 0.2, not 0.19999999999999998.
            // undoAssetTransfer tests this field against zero, so a tiny remainder would count as
            // a quantity taken.
            qty.setAsFloat(core::RoundToDecimals(decimals, qty.asFloat() - moves.field(QStringLiteral("Kiekis")).asFloat()));
            db::Field sum = cards.field(QString::fromLatin1(ddf::ttkort::PardSum));
            sum.setAsFloat(core::RoundToDecimals(2, sum.asFloat() - moves.field(QStringLiteral("Suma")).asFloat()));
            e.post();
        }
        core::holdSourceRecord(moves);
        moves.remove();
    }
}

bool undoAssetWriteOff(core::UndoContext &c) {
    core::clearHeaderMark(c.dataFolder, c.Dnum, ddf::TTnur1::table_, ddf::TTnur1::DokNr, ddf::TTnur1::TPoz);
    clearLineMarks(c, ddf::TTnur2::table_);
    giveBackCardLines(c, ddf::TTnur4::table_);
    return true;
}

constexpr int kReceivedByTransfer = 2;

// The received lines are handled first and the source lines get their quantities back last, so a
// refusal comes before any of the give-back.
bool undoAssetTransfer(core::UndoContext &c) {
    core::clearHeaderMark(c.dataFolder, c.Dnum, ddf::TTVid1::table_, ddf::TTVid1::DokNr, ddf::TTVid1::TPoz);
    db::Table lines(c.dataFolder, lvUndoName(ddf::TTVid2::table_));
    lines.open();
    lines.setIndexFields(QStringLiteral("DokNr"));
    db::Table cards(c.dataFolder, lvUndoName(ddf::ttkort::table_));
    cards.open();
    cards.setIndexFields(QStringLiteral("KortNr;KortEil"));
    const QVariantList key{c.Dnum};
    for (lines.findNearest(key); !lines.eof() && lines.keyMatches(key); lines.next()) {
        core::clearSourceMark(lines, ddf::TTVid2::TPoz);
        // The card lines this transfer received are taken away again, unless
        // something was already taken from them.
        const QVariantList card{lines.field(QString::fromLatin1(ddf::TTVid2::KortNr)).asString()};
        // The key holds only the first of the two index fields, so the walk covers all lines of
        // the card. A card named on two document lines is walked twice, and the second walk finds
        // nothing more of this transfer.
        cards.findNearest(card);
        while (!cards.eof() && cards.keyMatches(card)) {
            // Both the type and the number must match, since lines of other origin on the same
            // card have to stay.
            if (cards.field(QString::fromLatin1(ddf::ttkort::DTipas)).asInteger() != kReceivedByTransfer ||
                cards.field(QString::fromLatin1(ddf::ttkort::DNum)).asInteger() != c.Dnum) {
                cards.next();
                continue;
            }
            // Something was taken from the received line, so removing it would leave that later
            // movement without its source.
            if (cards.field(QString::fromLatin1(ddf::ttkort::PardKie)).asFloat() > 0) {
                core::prompter().message(core::MessageKind::Plain, QStringLiteral("Rozarera"),
                                         QStringLiteral("Pašalinti negalima. Buvo judėjimas"));
                return false;
            }
            core::holdSourceRecord(cards);
            cards.remove();
        }
    }
    giveBackCardLines(c, ddf::TTVid4::table_);
    return true;
}

}  // namespace

void registerAssetUndoSteps() {
    // The number decides which tables are touched, so each must stay with its own step.
    core::registerUndoStep(17, undoAssetTransfer);
    core::registerUndoStep(18, undoAssetWriteOff);
}

}  // namespace lowvalue
