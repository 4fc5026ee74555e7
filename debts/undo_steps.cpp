#include "debts/undo_steps.h"

#include "core/ledger/source_records.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/db.h"

namespace debts {

namespace {

QString dbName(const char *table) { return QString::fromLatin1(table); }

// One side of a settlement act: the covered amounts go back to the
// documents the act settled.
void giveBackCovered(const core::UndoContext &c, db::Table &lines, int side, const char *amountField,
                     const char *docTable) {
    db::Table docs(c.dataFolder, dbName(docTable));
    docs.open();
    const QVariantList key{c.Dnum, side};
    for (lines.findNearest(key); !lines.eof() && lines.keyMatches(key); lines.next()) {
        const double base = lines.field(QString::fromLatin1(amountField)).asFloat();
        if (base == 0)
            continue;
        const db::Field cur = lines.field(QString::fromLatin1(ddf::Suder2::VApmSuma));
        const double currency = cur.isNull() ? base : cur.asFloat();
        if (!docs.findKey({lines.field(QString::fromLatin1(ddf::Suder2::SaskNr)).asInteger()}))
            continue;
        core::holdSourceRecord(docs);
        db::EditGuard e(docs);
        // Same field names in the purchase book and the sales invoices.
        db::Field paid = docs.field(QString::fromLatin1(ddf::pirknyg1::ASuma));
        paid.setAsFloat(core::RoundToDecimals(2, paid.asFloat() - base));
        db::Field paidCurrency = docs.field(QString::fromLatin1(ddf::pirknyg1::Vapsuma));
        paidCurrency.setAsFloat(core::RoundToDecimals(2, paidCurrency.asFloat() - currency));
        docs.field(QString::fromLatin1(ddf::pirknyg1::APoz)).clear();
        e.post();
    }
}

}  // namespace

bool UndoSettlementAct(core::UndoContext &c) {
    if (!core::clearHeaderMark(c.dataFolder, c.Dnum, ddf::Suder1::table_, ddf::Suder1::Numeris, ddf::Suder1::TPoz))
        return true;
    db::Table lines(c.dataFolder, dbName(ddf::Suder2::table_));
    lines.open(db::OpenMode::ReadOnly);
    lines.setIndexFields(QStringLiteral("Numeris;Tipas;FaktNr;SaskNr"));
    giveBackCovered(c, lines, 1, ddf::Suder2::KApmSuma, ddf::pirknyg1::table_);
    giveBackCovered(c, lines, 2, ddf::Suder2::DApmSuma, ddf::pard1::table_);
    return true;
}

void registerDebtUndoSteps() { core::registerUndoStep(12, UndoSettlementAct); }

}  // namespace debts
